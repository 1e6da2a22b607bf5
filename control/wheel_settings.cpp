#include "control/wheel_settings.h"

const char SettingsSection[] = "Config";
const SettingsKeyInfo SettingsKeys[SettingsKeyCount] = {
    {"Sensitivity", WordValue, false},
    {"SetControlActive", EventValue, false},
    {"SetControlInactive", EventValue, false},
    {"ToggleControl", EventValue, false},
    {"ReloadSettings", EventValue, false},
    {"SwitchSound", FlagValue, false},
    {"Invert", FlagValue, true},
    {"Modifier", ModifierValue, false},
    {"Lever", LeverValue, true},
    {"PassOn", FlagValue, true},
    {"Notch", WordValue, false},
    {"FastWithin", WordValue, false},
    {"WheelOver", WheelOverValue, false},
    {"IgnoreClass1", ClassValue, false},
    {"IgnoreClass2", ClassValue, false},
    {"IgnoreClass3", ClassValue, false},
    {"IgnoreClass4", ClassValue, false},
    {"Forward", EventValue, true},
    {"ForwardFast", EventValue, true},
    {"Back", EventValue, true},
    {"BackFast", EventValue, true},
};
const char* const ModifierNames[4] = {"None", "Shift", "Ctrl", "Alt"};
const char* const WheelOverNames[3] = {"Any", "View", "Main"};
// The simulator's own control events: forward slow, forward fast, back slow,
// back fast.
const LeverInfo Levers[LeverCount] = {
    {"Throttle", {65600, 65598, 66634, 65602}, "more power (the main route's default)"},
    {"Throttle1", {65965, 65964, 66635, 65966}, "engine 1 only"},
    {"Throttle2", {65970, 65969, 66636, 65971}, "engine 2 only"},
    {"Throttle3", {65975, 65974, 66637, 65976}, "engine 3 only"},
    {"Throttle4", {65980, 65979, 66638, 65981}, "engine 4 only"},
    {"Propeller", {65770, 65769, 66639, 65771}, "more RPM"},
    {"Mixture", {65776, 65775, 66644, 65777}, "richer"},
    {"ElevatorTrim", {65607, 65607, 65615, 65615}, "nose down, as a trim wheel rolled forward"},
    {"AileronTrim", {66277, 66277, 66276, 66276}, "right"},
    {"RudderTrim", {66279, 66279, 66278, 66278}, "right"},
    {"Flaps", {65759, 65759, 65758, 65758}, "retract, as a flap lever pushed up; back extends"},
    {"HeadingBug", {65879, 65879, 65880, 65880}, "clockwise"},
    {"Altimeter", {65883, 65883, 65884, 65884}, "higher pressure setting"},
    {"Zoom", {65754, 65655, 65755, 65656}, "zoom in (fine steps slow, coarse fast)"},
};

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

bool EndsAWord(WCHAR c) { return c == ' ' || c == '\t' || c == ';'; }

// The first word of a value, as the profile reader gives it (up to the
// buffer's size less one), so that a comment after it does no harm.
template <DWORD Size>
void ReadFirstWideWord(const char* section, SettingsKey key, const WCHAR* path, WCHAR (&word)[Size]) {
    word[0] = 0;
    if (path)
        GetPrivateProfileStringW(WideName(section).text, WideName(SettingsKeys[key].name).text,
                                 L"", word, Size, path);
    for (DWORD i = 0; i < Size && word[i]; ++i)
        if (EndsAWord(word[i]))
            word[i] = 0;
}

// Of a name-valued key; only ASCII names are known, so any other character
// makes the name unknown.
void ReadFirstWord(const char* section, SettingsKey key, const WCHAR* path, char (&name)[24]) {
    WCHAR read[24];
    ReadFirstWideWord(section, key, path, read);
    for (DWORD i = 0; i < sizeof name; ++i) {
        WCHAR c = read[i];
        name[i] = c < 0x80 ? char(c) : '\x7F';
        if (!name[i])
            break;
    }
    name[sizeof name - 1] = '\0';
}

// An unknown name counts as none.
WheelModifier ReadModifier(const WCHAR* path) {
    char name[24];
    ReadFirstWord(SettingsSection, ModifierKey, path, name);
    for (int m = ShiftModifier; m <= AltModifier; ++m)
        if (SameWordIgnoringCase(name, ModifierNames[m]))
            return WheelModifier(m);
    return NoModifier;
}

// An unknown name counts as Any, the wheel as without the key.
WheelOverRule ReadWheelOver(const WCHAR* path) {
    char name[24];
    ReadFirstWord(SettingsSection, WheelOverKey, path, name);
    for (int rule = OverTheView; rule <= OverTheMainWindow; ++rule)
        if (SameWordIgnoringCase(name, WheelOverNames[rule]))
            return WheelOverRule(rule);
    return OverAnyWindow;
}

int ReadLever(const char* section, const WCHAR* path) {
    char name[24];
    ReadFirstWord(section, LeverKey, path, name);
    for (int lever = 0; lever < LeverCount; ++lever)
        if (SameWordIgnoringCase(name, Levers[lever].name))
            return lever;
    return NoLever;
}

// A route's events come from its lever, if it names one, and each key that
// is there overrides its one event. Without a lever the main route has the
// throttle's, and a held route's fast events default to its slow ones, so a
// route that names only Forward and Back sends those for every turn.
void ReadRoute(WheelRoute route, const WCHAR* path, RouteSettings& settings) {
    const char* section = RouteTable[route].section;
    bool held = route != MainRoute;
    int lever = ReadLever(section, path);
    const uint32_t* base = lever != NoLever ? Levers[lever].events : held ? nullptr : DefaultMainEvents;
    auto event = [&](SettingsKey key, TurnKind kind, uint32_t fallback) {
        return ReadNumber(section, key, base ? base[kind] : fallback, path);
    };
    uint32_t forward = event(ForwardKey, ForwardSlowTurn, 0);
    uint32_t back = event(BackKey, BackSlowTurn, 0);
    // The record may hold an earlier reading: a route that is not there
    // keeps nothing of it.
    settings = RouteSettings{};
    settings.Lever = lever;
    settings.Exists = !held || lever != NoLever || forward || back;
    if (!settings.Exists)
        return;
    settings.Events[ForwardSlowTurn] = forward;
    settings.Events[BackSlowTurn] = back;
    settings.Events[ForwardFastTurn] = event(ForwardFastKey, ForwardFastTurn, forward);
    settings.Events[BackFastTurn] = event(BackFastKey, BackFastTurn, back);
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
    settings.ReloadSettings =
        ReadNumber(SettingsSection, ReloadSettingsKey, DefaultReloadSettings, path);
    settings.SwitchSound = ReadNumber(SettingsSection, SwitchSoundKey, 0, path) != 0;
    settings.Notch = ReadWord(NotchKey, 0, path);
    settings.FastWithin = ReadWord(FastWithinKey, 0, path);
    settings.Modifier = ReadModifier(path);
    settings.WheelOver = ReadWheelOver(path);
    for (int n = 0; n < IgnoreClassCount; ++n)
        ReadFirstWideWord(SettingsSection, SettingsKey(IgnoreClass1Key + n), path,
                          settings.IgnoreClass[n]);
    for (int route = MainRoute; route < RouteCount; ++route)
        ReadRoute(WheelRoute(route), path, settings.Routes[route]);
}

namespace {

struct FileStamp {
    DWORD attributes, sizeHigh, sizeLow;
    FILETIME written;
};

bool StampOf(const WCHAR* path, FileStamp& stamp) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data))
        return false;
    stamp = {data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime};
    return true;
}

bool SameStamp(const FileStamp& a, const FileStamp& b) {
    return a.attributes == b.attributes && a.sizeHigh == b.sizeHigh && a.sizeLow == b.sizeLow &&
           a.written.dwLowDateTime == b.written.dwLowDateTime &&
           a.written.dwHighDateTime == b.written.dwHighDateTime;
}

// Whether the reader can open it now: not while another program holds it
// without sharing it for reading.
bool CanOpen(const WCHAR* path) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

SettingsReading ReadOnce(const WCHAR* path, WheelSettings& settings) {
    FileStamp before, after;
    SettingsReading found = !StampOf(path, before)                          ? SettingsFileMissing
                            : before.attributes & FILE_ATTRIBUTE_DIRECTORY ? SettingsFileUnreadable
                            : !before.sizeHigh && !before.sizeLow          ? SettingsFileEmpty
                            : !CanOpen(path)                               ? SettingsFileUnreadable
                                                                           : SettingsRead;
    if (found != SettingsRead) {
        ReadWheelSettings(nullptr, settings);
        return found;
    }
    ReadWheelSettings(path, settings);
    bool same = StampOf(path, after) && SameStamp(before, after) && CanOpen(path);
    return same ? SettingsRead : SettingsFileKeptChanging;
}

// A save takes an editor a few milliseconds; four readings 20 ms apart let
// one finish.
constexpr int Readings = 4;
constexpr DWORD PauseBetweenReadings = 20;

}  // namespace

SettingsReading ReadSettingsFileWhole(const WCHAR* path, WheelSettings& settings) {
    if (!path) {
        ReadWheelSettings(nullptr, settings);
        return NoSettingsFileNamed;
    }
    for (int reading = 1;; ++reading) {
        SettingsReading found = ReadOnce(path, settings);
        if (found != SettingsFileKeptChanging || reading == Readings)
            return found;
        Sleep(PauseBetweenReadings);
    }
}

SettingsReading ReadModuleSettings(HMODULE module, WheelSettings& settings) {
    WCHAR modulePath[PathCapacity];
    WCHAR settingsPath[PathCapacity];
    DWORD length = GetModuleFileNameW(module, modulePath, PathCapacity);
    bool named = NameSettingsFile(modulePath, length, settingsPath);
    return ReadSettingsFileWhole(named ? settingsPath : nullptr, settings);
}
