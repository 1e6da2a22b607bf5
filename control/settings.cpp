#include "control/settings.h"

#include <stdint.h>

#include "control/control_state.h"
#include "control/wheel_hook.h"

namespace {

constexpr DWORD PathCapacity = 260;  // characters, including the terminating zero
constexpr char SettingsSection[] = "Config";
constexpr char SettingsExtension[] = ".ini";

constexpr uint32_t DefaultSetControlActiveEvent = 71680;    // 0x11800
constexpr uint32_t DefaultSetControlInactiveEvent = 71681;  // 0x11801
constexpr uint32_t DefaultToggleControlEvent = 71682;       // 0x11802

char ModulePath[PathCapacity];
char SettingsPath[PathCapacity];

// Builds SettingsPath from ModulePath: the extension of the file name (only a
// dot after the last separator counts) becomes ".ini", or ".ini" is appended.
// False when the module path was cut or the result would not fit, since a cut
// path names some other file.
bool NameSettingsFile(HINSTANCE module) {
    DWORD length = GetModuleFileNameA(module, ModulePath, PathCapacity);
    if (length == 0 || length >= PathCapacity)
        return false;
    DWORD stem = length;
    for (DWORD i = length; i > 0; --i) {
        char c = ModulePath[i - 1];
        if (c == '\\' || c == '/')
            break;
        if (c == '.') {
            stem = i - 1;
            break;
        }
    }
    if (stem + sizeof SettingsExtension > PathCapacity)
        return false;
    for (DWORD i = 0; i < stem; ++i)
        SettingsPath[i] = ModulePath[i];
    for (DWORD i = 0; i < sizeof SettingsExtension; ++i)
        SettingsPath[stem + i] = SettingsExtension[i];
    return true;
}

UINT ReadKey(const char* key, UINT fallback) {
    return GetPrivateProfileIntA(SettingsSection, key, fallback, SettingsPath);
}

// ASCII only, whatever the system's locale.
bool SameWordIgnoringCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        char x = *a >= 'A' && *a <= 'Z' ? char(*a - 'A' + 'a') : *a;
        char y = *b >= 'A' && *b <= 'Z' ? char(*b - 'A' + 'a') : *b;
        if (x != y)
            return false;
        if (!x)
            return true;
    }
}

// An unknown name counts as none.
WheelModifier ReadModifier() {
    char name[16];
    GetPrivateProfileStringA(SettingsSection, "Modifier", "None", name, sizeof name, SettingsPath);
    if (SameWordIgnoringCase(name, "shift"))
        return ShiftModifier;
    if (SameWordIgnoringCase(name, "ctrl"))
        return CtrlModifier;
    if (SameWordIgnoringCase(name, "alt"))
        return AltModifier;
    return NoModifier;
}

}  // namespace

void ReadSettings(HINSTANCE module) {
    if (!NameSettingsFile(module)) {
        SetWheelOptions(DefaultWheelOptions);
        SetSwitchingEvents(DefaultSetControlActiveEvent, DefaultSetControlInactiveEvent,
                           DefaultToggleControlEvent);
        return;
    }
    WheelOptions options = DefaultWheelOptions;
    // A value past the 16-bit range saturates rather than wrapping round to a
    // small, much more sensitive one.
    UINT sensitivity = ReadKey("Sensitivity", DefaultWheelOptions.sensitivity);
    options.sensitivity = sensitivity > 0xFFFF ? 0xFFFF : uint16_t(sensitivity);
    UINT activate = ReadKey("SetControlActive", DefaultSetControlActiveEvent);
    UINT deactivate = ReadKey("SetControlInactive", DefaultSetControlInactiveEvent);
    UINT toggle = ReadKey("ToggleControl", DefaultToggleControlEvent);
    SetSwitchingEvents(activate, deactivate, toggle);
    options.invert = ReadKey("Invert", 0) != 0;
    options.modifier = ReadModifier();
    options.passOn = ReadKey("PassOn", 1) != 0;
    SetWheelOptions(options);
}
