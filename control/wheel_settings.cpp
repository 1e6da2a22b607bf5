#include "control/wheel_settings.h"

const char SettingsSection[] = "Config";
const SettingsKeyInfo SettingsKeys[SettingsKeyCount] = {
    {"Sensitivity", WordValue, false},
    {"SetControlActive", EventValue, false},
    {"SetControlInactive", EventValue, false},
    {"ToggleControl", EventValue, false},
    {"Invert", FlagValue, true},
    {"Modifier", ModifierValue, false},
    {"PassOn", FlagValue, true},
    {"Notch", WordValue, false},
    {"FastWithin", WordValue, false},
    {"Forward", EventValue, true},
    {"ForwardFast", EventValue, true},
    {"Back", EventValue, true},
    {"BackFast", EventValue, true},
};
const char* const ModifierNames[4] = {"None", "Shift", "Ctrl", "Alt"};

namespace {

constexpr WCHAR SettingsExtension[] = L".ini";

// The file's names are ASCII; the wide reader takes them widened.
struct WideName {
    WCHAR text[24];
    explicit WideName(const char* name) {
        DWORD i = 0;
        for (; name[i] && i + 1 < sizeof text / sizeof text[0]; ++i)
            text[i] = WCHAR(name[i]);
        text[i] = 0;
    }
};

UINT ReadNumber(const char* section, SettingsKey key, UINT fallback, const WCHAR* path) {
    return path ? GetPrivateProfileIntW(WideName(section).text, WideName(SettingsKeys[key].name).text,
                                        fallback, path)
                : fallback;
}

// A value past the 16-bit range saturates rather than wrapping round to a
// small one (for Sensitivity, a much more sensitive one).
uint16_t ReadWord(SettingsKey key, UINT fallback, const WCHAR* path) {
    UINT value = ReadNumber(SettingsSection, key, fallback, path);
    return value > 0xFFFF ? 0xFFFF : uint16_t(value);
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

// The first word counts, so a comment after it does no harm; an unknown name
// counts as none.
WheelModifier ReadModifier(const WCHAR* path) {
    WCHAR read[16] = L"None";
    if (path)
        GetPrivateProfileStringW(WideName(SettingsSection).text,
                                 WideName(SettingsKeys[ModifierKey].name).text, L"None", read,
                                 sizeof read / sizeof read[0], path);
    // Only ASCII names are known: any other character makes the name unknown.
    char name[16];
    for (DWORD i = 0; i < sizeof name; ++i) {
        WCHAR c = read[i];
        name[i] = c == ' ' || c == '\t' || c == ';' ? '\0' : c < 0x80 ? char(c) : '\x7F';
        if (!name[i])
            break;
    }
    name[sizeof name - 1] = '\0';
    for (int m = ShiftModifier; m <= AltModifier; ++m)
        if (SameWordIgnoringCase(name, ModifierNames[m]))
            return WheelModifier(m);
    return NoModifier;
}

// A held route's fast events default to its slow ones, so a route that names
// only Forward and Back sends those for every turn.
void ReadRoute(WheelRoute route, const WCHAR* path, RouteSettings& settings) {
    const char* section = RouteTable[route].section;
    bool held = route != MainRoute;
    uint32_t forward =
        ReadNumber(section, ForwardKey, held ? 0 : DefaultMainEvents[ForwardSlowTurn], path);
    uint32_t back = ReadNumber(section, BackKey, held ? 0 : DefaultMainEvents[BackSlowTurn], path);
    settings.Exists = !held || forward || back;
    if (!settings.Exists)
        return;
    settings.Events[ForwardSlowTurn] = forward;
    settings.Events[BackSlowTurn] = back;
    settings.Events[ForwardFastTurn] = ReadNumber(
        section, ForwardFastKey, held ? forward : DefaultMainEvents[ForwardFastTurn], path);
    settings.Events[BackFastTurn] =
        ReadNumber(section, BackFastKey, held ? back : DefaultMainEvents[BackFastTurn], path);
    settings.Invert = ReadNumber(section, InvertKey, 0, path) != 0;
    settings.PassOn = ReadNumber(section, PassOnKey, held ? 0 : 1, path) != 0;
}

}  // namespace

bool NameSettingsFile(const WCHAR* modulePath, DWORD length, WCHAR* settingsPath) {
    if (length == 0 || length >= PathCapacity)
        return false;
    DWORD stem = length;
    for (DWORD i = length; i > 0; --i) {
        WCHAR c = modulePath[i - 1];
        if (c == '\\' || c == '/')
            break;
        if (c == '.') {
            stem = i - 1;
            break;
        }
    }
    constexpr DWORD extension = sizeof SettingsExtension / sizeof SettingsExtension[0];
    if (stem + extension > PathCapacity)
        return false;
    for (DWORD i = 0; i < stem; ++i)
        settingsPath[i] = modulePath[i];
    for (DWORD i = 0; i < extension; ++i)
        settingsPath[stem + i] = SettingsExtension[i];
    return true;
}

void ReadWheelSettings(const WCHAR* path, WheelSettings& settings) {
    settings.Sensitivity = ReadWord(SensitivityKey, DefaultSensitivity, path);
    settings.SetControlActive =
        ReadNumber(SettingsSection, SetControlActiveKey, DefaultSetControlActive, path);
    settings.SetControlInactive =
        ReadNumber(SettingsSection, SetControlInactiveKey, DefaultSetControlInactive, path);
    settings.ToggleControl =
        ReadNumber(SettingsSection, ToggleControlKey, DefaultToggleControl, path);
    settings.Notch = ReadWord(NotchKey, 0, path);
    settings.FastWithin = ReadWord(FastWithinKey, 0, path);
    settings.Modifier = ReadModifier(path);
    for (int route = MainRoute; route < RouteCount; ++route)
        ReadRoute(WheelRoute(route), path, settings.Routes[route]);
}

void ReadModuleSettings(HMODULE module, WheelSettings& settings) {
    WCHAR modulePath[PathCapacity];
    WCHAR settingsPath[PathCapacity];
    DWORD length = GetModuleFileNameW(module, modulePath, PathCapacity);
    bool named = NameSettingsFile(modulePath, length, settingsPath);
    ReadWheelSettings(named ? settingsPath : nullptr, settings);
}
