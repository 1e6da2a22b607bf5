// The common fixture: a fresh copy of the module, a clean fake host, an empty
// message queue, and at the end a check that the module called nothing it
// must not and raised no processor fault.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "module/settings/wheel_settings.h"
#include "tests/support/call_recorder.h"
#include "tests/support/module_copy.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/messages.h"

namespace fake {

// The four wheel events and the default switching events.
const uint32_t ForwardFast = 65598;
const uint32_t ForwardSlow = 65600;
const uint32_t BackFast = 65602;
const uint32_t BackSlow = 66634;
const uint32_t DefaultOn = 71680;
const uint32_t DefaultOff = 71681;
const uint32_t DefaultToggle = 71682;

const uint32_t DefaultReload = SettingsKeys[ReloadSettingsKey].fallback;

// The control's switch after an event, from the switch before it, by the
// switching rule (SwitchedState), for these switching events and no reload.
inline int32_t SwitchedBy(uint32_t event, int32_t before, uint32_t on, uint32_t off, uint32_t toggle) {
    WheelSettings settings = {};
    settings.SetControlActive = on;
    settings.SetControlInactive = off;
    settings.ToggleControl = toggle;
    return SwitchedState(RolesOf(settings, event), before);
}

class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallFaultCounter();
        ResetHooks();
        ResetHost();
        DrainMessages();
    }

    void TearDown() override {
        HoldAlt(false);  // a test that held Alt lets it go, whatever happened
        module_.reset();
        EXPECT_THAT(HostFaults(), ::testing::IsEmpty());
        EXPECT_EQ(LiveHookCount(), 0u) << "a hook left behind";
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

    // Sensitivity is seen only through the events: a delta equal to it is
    // slow, one more is fast; past 32767 no delta is fast.
    void ExpectSensitivity(uint32_t sensitivity) {
        using ::testing::ElementsAre;
        module().SetControlActive();
        TakeEvents();
        if (sensitivity == 0) {
            TurnWheel(0);
            TurnWheel(1);
            TurnWheel(-1);
            EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow, ForwardFast, BackFast));
        } else if (sensitivity < 32767) {
            TurnWheel(int16_t(sensitivity));
            TurnWheel(int16_t(sensitivity + 1));
            TurnWheel(int16_t(-int32_t(sensitivity)));
            TurnWheel(int16_t(-int32_t(sensitivity) - 1));
            EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow, ForwardFast, BackSlow, BackFast))
                << "sensitivity " << sensitivity;
        } else {
            TurnWheel(32767);
            TurnWheel(-32768);
            EXPECT_THAT(TakeEvents(),
                        ElementsAre(ForwardSlow, sensitivity >= 32768 ? BackSlow : BackFast))
                << "sensitivity " << sensitivity;
        }
    }

    // Each configured identifier, from either state, does what the three
    // independent tests make of it (an identifier may serve several switches),
    // and a default identifier that is no longer configured does nothing.
    void ExpectSwitching(uint32_t on, uint32_t off, uint32_t toggle) {
        for (uint32_t event : {on, off, toggle, DefaultOn, DefaultOff, DefaultToggle}) {
            for (int32_t before : {0, 1}) {
                int32_t after = SwitchedBy(event, before, on, off, toggle);
                if (before)
                    module().SetControlActive();
                else
                    module().SetControlInactive();
                DispatchHostEvent(event);
                EXPECT_EQ(module().IsControlActive(), after)
                    << "event " << event << " from " << before << " (on " << on << ", off " << off
                    << ", toggle " << toggle << ")";
            }
        }
    }

    // Events sent since the last call.
    std::vector<uint32_t> TakeEvents() { return SentEventsSince(taken_); }

private:
    std::unique_ptr<ModuleCopy> module_;
    size_t taken_ = 0;  // host calls read by TakeEvents
};

}  // namespace fake
