// The settings file: which file a module reads, which sections and keys it
// holds, and how each value is read and bounded. Compiled into the module and
// into the stand-in host, so that both read a file the same way. Uses nothing
// but the system's profile reader, in its wide-character form, so that a
// folder name in any language names the file.
#pragma once

#include <windows.h>
#include <stdint.h>

constexpr DWORD PathCapacity = 260;  // characters, including the terminating zero

// The key that must be held for the main route to act.
enum WheelModifier { NoModifier, ShiftModifier, CtrlModifier, AltModifier };

// Which wheel messages move a lever (WheelOver): every one; only those over
// the simulator's own windows, not its dialogs, lists and menus; and of
// those, only the ones over a window no other window owns.
enum WheelOverRule { OverAnyWindow, OverTheView, OverTheMainWindow };

// Window classes the pilot names for the wheel to leave alone: IgnoreClass1
// to IgnoreClass4, each read up to ClassNameCapacity - 1 characters.
constexpr int IgnoreClassCount = 4;
constexpr DWORD ClassNameCapacity = 64;

// The main route is section "Config"; the held routes follow in the order in
// which they are chosen when several keys or buttons are held at once (the
// order of RouteTable below).
enum WheelRoute {
    MainRoute,
    CtrlRoute,
    ShiftRoute,
    AltRoute,
    RightButtonRoute,
    MiddleButtonRoute,
    XButton1Route,
    XButton2Route,
    RouteCount
};

// A route's four events, indexed by the kind of turn; 0 sends nothing.
enum TurnKind { ForwardSlowTurn, ForwardFastTurn, BackSlowTurn, BackFastTurn, TurnKinds };

// Each route: its section in the file, the key-state flag of the wheel
// message that picks it (Alt has none and is asked of the keyboard; the main
// route needs no key), and the key or button as reports name it.
struct RouteInfo {
    const char* section;
    WORD keyFlag;
    const char* keyName;
};
constexpr RouteInfo RouteTable[RouteCount] = {
    {"Config", 0, "none"},
    {"Ctrl", MK_CONTROL, "Ctrl"},
    {"Shift", MK_SHIFT, "Shift"},
    {"Alt", 0, "Alt"},
    {"RightButton", MK_RBUTTON, "right button"},
    {"MiddleButton", MK_MBUTTON, "middle button"},
    {"XButton1", MK_XBUTTON1, "X button 1"},
    {"XButton2", MK_XBUTTON2, "X button 2"},
};

// The defaults: the host's own throttle events on the main route, by kind of
// turn, and the three switching events.
constexpr uint32_t DefaultMainEvents[TurnKinds] = {
    65600,  // 0x10040, forward slow
    65598,  // 0x1003E, forward fast
    66634,  // 0x1044A, back slow: outside the run of the other three
    65602,  // 0x10042, back fast
};
constexpr uint32_t DefaultSetControlActive = 71680;    // 0x11800
constexpr uint32_t DefaultSetControlInactive = 71681;  // 0x11801
constexpr uint32_t DefaultToggleControl = 71682;       // 0x11802
constexpr uint32_t DefaultReloadSettings = 71683;      // 0x11803
constexpr uint32_t DefaultSensitivity = 120;

// The simulator's levers by name: each gives a route its four events, by kind
// of turn. Forward is a turn away from the pilot.
struct LeverInfo {
    const char* name;
    uint32_t events[TurnKinds];
    const char* forwardMeans;  // what a turn forward does, in a pilot's words
};
constexpr int LeverCount = 14;
extern const LeverInfo Levers[LeverCount];
constexpr int NoLever = -1;

// Each field bears the name of its key in the file.
struct RouteSettings {
    bool Exists;  // the main route always; a held route with a lever, a Forward or a Back
    int Lever;    // the lever it names, or NoLever
    bool Invert;
    bool PassOn;  // false: a wheel message the route acted on becomes WM_NULL
    uint32_t Events[TurnKinds];  // Forward, ForwardFast, Back, BackFast
};

struct WheelSettings {
    uint16_t Sensitivity;  // a turn bigger than this is fast
    uint16_t Notch;        // 0: every message is a turn; N: whole notches of N
    uint16_t FastWithin;   // 0: off; T: a turn within T ms of the last one that way is fast
    uint32_t SetControlActive, SetControlInactive, ToggleControl;
    uint32_t ReloadSettings;  // 0: no event reads the file again
    bool SwitchSound;         // a sound at each switching event the handler receives
    WheelModifier Modifier;
    WheelOverRule WheelOver;
    WCHAR IgnoreClass[IgnoreClassCount][ClassNameCapacity];  // empty: none
    RouteSettings Routes[RouteCount];
};

// Every key the file may hold; a route's event keys in the order of TurnKind.
enum SettingsKey {
    SensitivityKey,
    SetControlActiveKey,
    SetControlInactiveKey,
    ToggleControlKey,
    ReloadSettingsKey,
    SwitchSoundKey,
    InvertKey,
    ModifierKey,
    LeverKey,
    PassOnKey,
    NotchKey,
    FastWithinKey,
    WheelOverKey,
    IgnoreClass1Key,
    IgnoreClass2Key,
    IgnoreClass3Key,
    IgnoreClass4Key,
    ForwardKey,
    ForwardFastKey,
    BackKey,
    BackFastKey,
    SettingsKeyCount
};

// How a key's value is read.
enum KeyValue {
    WordValue,      // a number, 0 to 65535; more saturates
    EventValue,     // an event number, 32 bits as the profile reader yields them
    FlagValue,      // 0 is off, any other number on
    ModifierValue,  // the name of a key
    LeverValue,     // the name of a lever
    WheelOverValue, // Any, View or Main
    ClassValue,     // the name of a window class
};

struct SettingsKeyInfo {
    const char* name;
    KeyValue value;
    bool inHeldRoutes;  // also a key of the held routes' sections
};

// The names in the file.
extern const char SettingsSection[];                 // "Config"
extern const SettingsKeyInfo SettingsKeys[SettingsKeyCount];
extern const char* const ModifierNames[4];           // "None", "Shift", "Ctrl", "Alt"
extern const char* const WheelOverNames[3];          // "Any", "View", "Main"

// The settings file of a module: the file name's extension (only a dot after
// the last separator counts) becomes ".ini", or ".ini" is appended. False when
// the result would not fit in PathCapacity, since a cut path names some other
// file.
bool NameSettingsFile(const WCHAR* modulePath, DWORD length, WCHAR* settingsPath);

// Every key from the file; a missing file, section or key gives its default,
// and a null path gives the defaults throughout.
void ReadWheelSettings(const WCHAR* settingsPath, WheelSettings& settings);

// What a reading of the settings file found.
enum SettingsReading {
    SettingsRead,              // one file, the same from the first key read to the last
    NoSettingsFileNamed,       // the module's path leaves no room for the file's name
    SettingsFileMissing,
    SettingsFileEmpty,
    SettingsFileUnreadable,    // a folder, or held by a program that shares it with none
    SettingsFileKeptChanging,  // saved again during every reading
};
constexpr int SettingsReadingCount = SettingsFileKeptChanging + 1;

// Reads the file as one: its size and last write time are noted before and
// after, and a reading during which they changed (an editor saving) starts
// again, a few times. Unless a file was read, the settings are the defaults
// (for a file that kept changing, its last reading).
SettingsReading ReadSettingsFileWhole(const WCHAR* settingsPath, WheelSettings& settings);

// The settings of a loaded module: its file name asked of the system, the
// settings file named from it and read whole.
SettingsReading ReadModuleSettings(HMODULE module, WheelSettings& settings);
