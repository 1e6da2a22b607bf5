// The module under the stand-in host: loaded from a path and started either
// by name or as a gauge module, the two ways the simulator uses. The host
// reads the module's settings file with the module's own rule, once at every
// start, as the module does, and follows each wheel message with the module's
// own turn rule so that it can say why a message sent what it sent.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "hostkit/exports.h"
#include "module/settings/wheel_settings.h"
#include "module/wheel/wheel_turn.h"
#include "standin/settings_file.h"

namespace standin {

using LoadWay = hostkit::StartWay;

class Module {
public:
    // Loads the DLL and hands it the service table; false with a reason in
    // the pilot's words on failure.
    bool Load(const std::string& path, LoadWay way, std::string& error);
    ~Module();

    // Start reads the settings afresh, as the module does.
    void Start();
    void Stop();
    bool Started() const { return started_; }

    void SetControlActive();
    void SetControlInactive();
    int32_t ToggleControl();
    int32_t IsControlActive();
    // Calls routine 1 to 7 of the gauge the module offers.
    bool CallGaugeRoutine(int routine, uint32_t value);

    const std::string& Path() const { return path_; }
    LoadWay Way() const { return way_; }
    // As read at the last start, or at load before the first one.
    const SettingsFile& Settings() const { return settings_; }
    // True when the file has changed since the module last looked at it: at
    // its last start, or at the last reload, even one that kept the settings
    // in use (reading the same file again would keep them again).
    bool SettingsChanged() const;

    // What the module's rule makes of a wheel message while the control is
    // on, with Alt as the keyboard has it; a message only peeked at changes
    // nothing, as in the module.
    Turn Decide(WPARAM wParam, DWORD time, bool altHeld, bool removed);
    // An event the host has just dispatched to the module's handler.
    void Dispatched(uint32_t event);

    // The running sum of notch mode, after the last message decided.
    int32_t NotchSum() const { return turns_.notchSum; }

private:
    // A reading of the file, whether its settings were taken or kept out.
    void Looked(const SettingsFile& read) {
        lookedFound_ = read.found;
        lookedWritten_ = read.written;
    }

    HMODULE module_ = nullptr;
    std::string path_;
    LoadWay way_ = LoadWay::ByName;
    bool started_ = false;
    SettingsFile settings_;
    bool lookedFound_ = false;  // the file as the last reading found it
    FILETIME lookedWritten_ = {};
    TurnState turns_ = {};
    hostkit::Exports exports_;
    hostkit::Routine start_ = nullptr, stop_ = nullptr;
};

// "on" or "off".
const char* StateName(int32_t state);

}  // namespace standin
