// The module under the stand-in host: loaded from a path and started either
// by name or as a gauge module, the two ways the simulator uses.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace standin {

enum class LoadWay { ByName, AsGauge };

// The settings as the module reads them from the file beside it.
struct Settings {
    std::string path;  // empty when the module path leaves no room for it
    bool found = false;
    uint32_t sensitivity = 120;
    uint32_t setControlActive = 71680;
    uint32_t setControlInactive = 71681;
    uint32_t toggleControl = 71682;
    uint32_t invert = 0;
    std::string modifier = "None";  // as the module understands it
    uint32_t passOn = 1;
};

class Module {
public:
    // Loads the DLL and hands it the service table; false with a reason on failure.
    bool Load(const std::string& path, LoadWay way, std::string& error);
    ~Module();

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
    Settings ReadSettings() const;

private:
    FARPROC Find(const char* name) const { return GetProcAddress(module_, name); }

    HMODULE module_ = nullptr;
    std::string path_;
    LoadWay way_ = LoadWay::ByName;
    bool started_ = false;
    typedef void(__stdcall* Routine)();
    typedef int32_t(__stdcall* Query)();
    Routine start_ = nullptr, stop_ = nullptr;
    Routine setControlActive_ = nullptr, setControlInactive_ = nullptr;
    Query toggleControl_ = nullptr, isControlActive_ = nullptr;
};

// "on" or "off".
const char* StateName(int32_t state);

}  // namespace standin
