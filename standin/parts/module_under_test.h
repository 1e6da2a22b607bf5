// The module under the stand-in host: loaded from a path through the host
// kit and started either by name or as a gauge module, the two ways the
// simulator uses, with the host's services table; the host's calls into it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "hostkit/exports.h"

namespace standin {

class ModuleUnderTest {
public:
    // Loads the DLL and hands it the service table; false with a reason in
    // the pilot's words on failure.
    bool Load(const std::string& path, hostkit::StartWay way, std::string& error);
    // Called just before the module is freed: what holds on to it (the
    // host's hook, which calls its query) lets go first.
    void BeforeFree(void (*letGo)()) { beforeFree_ = letGo; }
    // Stops the module if it is started, and frees it.
    void Free();
    ModuleUnderTest() = default;
    ModuleUnderTest(const ModuleUnderTest&) = delete;
    ModuleUnderTest& operator=(const ModuleUnderTest&) = delete;
    ~ModuleUnderTest() { Free(); }

    // The host's actions start and stop it, and tell the follower
    // (host_actions.h).
    void Start();
    void Stop();
    bool Started() const { return started_; }

    void SetControlActive();
    void SetControlInactive();
    int32_t ToggleControl();
    int32_t IsControlActive();
    // The module's own query, for the host's hook to ask.
    hostkit::Query ControlQuery() const { return exports_.isControlActive; }
    // Calls routine 1 to 7 of the gauge the module offers.
    bool CallGaugeRoutine(int routine, uint32_t value);

    // The path as loaded, or as given when it would not load.
    const std::string& Path() const { return path_; }
    hostkit::StartWay Way() const { return way_; }

private:
    HMODULE module_ = nullptr;
    std::string path_;
    hostkit::StartWay way_ = hostkit::StartWay::ByName;
    bool started_ = false;
    hostkit::Exports exports_;
    hostkit::Routine start_ = nullptr, stop_ = nullptr;
    void (*beforeFree_)() = nullptr;
};

}  // namespace standin
