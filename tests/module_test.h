// The common fixture: a fresh copy of the module, a clean fake host, an empty
// message queue, and at the end a check that the module called nothing it
// must not and raised no processor fault.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "tests/fake_host.h"
#include "tests/messages.h"

namespace fake {

// The four wheel events and the default switching events.
const uint32_t ForwardFast = 65598;
const uint32_t ForwardSlow = 65600;
const uint32_t BackFast = 65602;
const uint32_t BackSlow = 66634;
const uint32_t DefaultOn = 71680;
const uint32_t DefaultOff = 71681;
const uint32_t DefaultToggle = 71682;

class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallFaultCounter();
        ResetHost();
        DrainMessages();
    }

    void TearDown() override {
        module_.reset();
        EXPECT_THAT(HostFaults(), ::testing::IsEmpty());
        DrainMessages();
    }

    // A fresh copy under the given name and folder, loaded but not started.
    ModuleCopy& Load(const std::string& fileName = "WheelThrottle.dll",
                     const std::string& folder = "Modules", size_t pathLength = 0) {
        module_.reset();
        module_ = std::make_unique<ModuleCopy>(fileName, folder, pathLength);
        module_->Load();
        return *module_;
    }

    // As the host starts a module by name: table through Panels, then DLLStart.
    ModuleCopy& StartByName(const std::string& settings = "") {
        ModuleCopy& copy = Load();
        if (!settings.empty())
            copy.WriteFile("WheelThrottle.ini", settings);
        copy.SupplyThroughPanels();
        copy.Start();
        return copy;
    }

    ModuleCopy& module() { return *module_; }

    // Events sent since the last call.
    std::vector<uint32_t> TakeEvents() {
        std::vector<uint32_t> events = SentEvents();
        std::vector<uint32_t> fresh(events.begin() + taken_, events.end());
        taken_ = events.size();
        return fresh;
    }

private:
    std::unique_ptr<ModuleCopy> module_;
    size_t taken_ = 0;
};

}  // namespace fake
