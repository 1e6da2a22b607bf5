// The settings file: which file a module reads, which sections and keys it
// holds, and how each value is read and bounded. Every key is one row of
// SettingsKeys below, and every program and test takes its keys from there.
// Compiled into the module and into the stand-in host, so that both read a
// file the same way. Uses nothing but the system's profile reader, in its
// wide-character form, so that a folder name in any language names the file.
#pragma once

#include <windows.h>
#include <stdint.h>

constexpr DWORD PathCapacity = 260;  // characters, including the terminating zero

// The tables' words for pilots (what a key means, what a lever does) are
// compiled into the stand-in host and the tests, which say them; the module,
// which says nothing, carries none of them.
#ifdef WHEEL_SETTINGS_WORDS
#define PILOT_WORDS(text) text
#else
#define PILOT_WORDS(text) nullptr
#endif

// Two names compared as the module compares every name it reads (keys'
// choices, levers, window classes): ASCII letters without case, any other
// character as it is, whatever the system's locale.
template <typename A, typename B>
inline bool SameName(const A* a, const B* b) {
    for (;; ++a, ++b) {
        uint32_t x = sizeof(A) == 1 ? uint8_t(*a) : uint32_t(*a);
        uint32_t y = sizeof(B) == 1 ? uint8_t(*b) : uint32_t(*b);
        x += x >= 'A' && x <= 'Z' ? 'a' - 'A' : 0;
        y += y >= 'A' && y <= 'Z' ? 'a' - 'A' : 0;
        if (x != y)
            return false;
        if (!x)
            return true;
    }
}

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
// order of RouteTable below). RouteCount counts those, RouteTable's rows; the
// areas come after them, [Area1] to [Area4], chosen by where the pointer is,
// the first by number that holds it.
enum WheelRoute {
    MainRoute,
    CtrlRoute,
    ShiftRoute,
    AltRoute,
    RightButtonRoute,
    MiddleButtonRoute,
    XButton1Route,
    XButton2Route,
    RouteCount,
    Area1Route = RouteCount,
    Area2Route,
    Area3Route,
    Area4Route,
    EveryRouteCount
};
constexpr int AreaCount = EveryRouteCount - Area1Route;
inline constexpr const char* AreaSections[AreaCount] = {"Area1", "Area2", "Area3", "Area4"};
inline constexpr bool IsArea(int route) { return route >= Area1Route; }

// A route's four events, indexed by the kind of turn; 0 sends nothing.
enum TurnKind { ForwardSlowTurn, ForwardFastTurn, BackSlowTurn, BackFastTurn, TurnKinds };

// Each route: its section in the file, the key-state flag of the wheel
// message that picks it (Alt has none and is asked of the keyboard; the main
// route needs no key), the key or button as reports name it, and as the
// stand-in host's scripts name it.
struct RouteInfo {
    const char* section;
    WORD keyFlag;
    const char* keyName;
    const char* scriptWord;
};
inline constexpr RouteInfo RouteTable[RouteCount] = {
    {"Config", 0, "none", ""},
    {"Ctrl", MK_CONTROL, "Ctrl", "ctrl"},
    {"Shift", MK_SHIFT, "Shift", "shift"},
    {"Alt", 0, "Alt", "alt"},
    {"RightButton", MK_RBUTTON, "right button", "rbutton"},
    {"MiddleButton", MK_MBUTTON, "middle button", "mbutton"},
    {"XButton1", MK_XBUTTON1, "X button 1", "xbutton1"},
    {"XButton2", MK_XBUTTON2, "X button 2", "xbutton2"},
};

// A route's section in the file.
inline const char* SectionOf(int route) {
    return IsArea(route) ? AreaSections[route - Area1Route] : RouteTable[route].section;
}

// The held route whose key is each Modifier's (none for None): the key
// that, held, also picks that route if it exists.
inline constexpr WheelRoute ModifierKeyRoute[4] = {MainRoute, ShiftRoute, CtrlRoute, AltRoute};

// The simulator's levers by name: each gives a route its four events, by kind
// of turn. Forward is a turn away from the pilot. The first row, the throttle,
// is the main route's when it names no lever; the last, None, sends nothing
// either way, so that a route or an area with it takes the wheel and leaves
// it to the simulator.
struct LeverInfo {
    const char* name;
    uint32_t events[TurnKinds];
    const char* forwardMeans;  // what a turn forward does, in a pilot's words
    // A lever that moves from detent to detent: each event is one detent,
    // so it wants one event a message, however many notches it carries.
    bool detented;
};
constexpr int LeverCount = 15;
extern const LeverInfo Levers[LeverCount];
constexpr int NoLever = -1;
constexpr int ThrottleLever = 0;

// How many events a turn sends (Steps): one, however big it is, or one for
// each whole notch it holds.
enum StepsRule : uint8_t { OneStep, StepEachNotch };

// Each field bears the name of its key in the file.
struct RouteSettings {
    bool Exists;  // the main route always; a held route with a lever, a Forward or a Back
    int Lever;    // the lever it names, or NoLever
    bool Invert;
    bool PassOn;  // false: a wheel message the route acted on becomes WM_NULL
    uint32_t Events[TurnKinds];  // Forward, ForwardFast, Back, BackFast
    StepsRule Steps;
    uint8_t Accelerate;  // 0 or 1: off; N: a quick turn after two quick ones sends N times the events
    // An area's rectangle (Where), percent of the main window's client area:
    // left, top, right, bottom; all 0 for any other route, or a Where that
    // is not valid.
    uint8_t Where[4];
};

// Where=Left,Top,Right,Bottom: four whole decimal numbers, each with white
// space (spaces, tabs) around it allowed, separated by commas, and after
// them a ';' comment after white space, or nothing. Valid when each is 0 to
// 100, Left < Right and Top < Bottom.
enum WhereReading { WhereValid, WhereMissing, WhereNotFourNumbers, WhereOutOfRange, WhereEmpty };
template <typename Char>
WhereReading ReadWhere(const Char* text, uint8_t where[4]) {
    auto blank = [](uint32_t c) { return c == ' ' || c == '\t'; };
    uint32_t n[4];
    const Char* p = text;
    while (blank(uint32_t(*p)))
        ++p;
    if (!*p)
        return WhereMissing;
    bool past = false, comment = false;
    for (int i = 0; i < 4; ++i) {
        if (i) {
            if (*p != ',')
                return WhereNotFourNumbers;
            ++p;
        }
        while (blank(uint32_t(*p)))
            ++p;
        if (*p < '0' || *p > '9')
            return WhereNotFourNumbers;
        n[i] = 0;
        for (; *p >= '0' && *p <= '9'; ++p)
            n[i] = n[i] > 100 ? 101 : n[i] * 10 + uint32_t(*p - '0');
        past = past || n[i] > 100;
        const Char* before = p;
        while (blank(uint32_t(*p)))
            ++p;
        comment = *p == ';' && p != before;
    }
    if (*p && !comment)
        return WhereNotFourNumbers;
    if (past)
        return WhereOutOfRange;
    if (n[0] >= n[2] || n[1] >= n[3])
        return WhereEmpty;
    for (int i = 0; i < 4; ++i)
        where[i] = uint8_t(n[i]);
    return WhereValid;
}

struct WheelSettings {
    uint16_t Sensitivity;  // a turn bigger than this is fast
    uint16_t Notch;        // 0: every message is a turn; N: whole notches of N
    uint16_t FastWithin;   // 0: off; T: a turn within T ms of the last one that way is fast
    uint8_t MaxSteps;      // the most events one turn sends, 1 to 64
    uint16_t ReverseGuard; // 0: off; T: a lone turn the other way within T ms is held
    uint32_t SetControlActive, SetControlInactive, ToggleControl;
    uint32_t ReloadSettings;  // 0: no event reads the file again
    bool SwitchSound;         // a sound at each switching event the handler receives
    WheelModifier Modifier;
    WheelOverRule WheelOver;
    WCHAR IgnoreClass[IgnoreClassCount][ClassNameCapacity];  // empty: none
    bool ReloadOnSave;        // the file is read again when it has been saved
    RouteSettings Routes[EveryRouteCount];  // the main route, the held routes, the areas
};

// Whether the settings have an area: where none exists, no message is
// measured against a window.
inline bool AnyArea(const WheelSettings& settings) {
    for (int route = Area1Route; route < EveryRouteCount; ++route)
        if (settings.Routes[route].Exists)
            return true;
    return false;
}

// Accelerate multiplies the events of quick turns, and only FastWithin makes
// a turn quick: a route accelerates with Accelerate 2 or more and FastWithin
// set.
inline bool Accelerates(const WheelSettings& settings, const RouteSettings& route) {
    return route.Accelerate > 1 && settings.FastWithin;
}

// Every key the file may hold, in the order of SettingsKeys: the module's
// own keys, under [Config] alone, then each route's, under [Config] for the
// main route and under a held route's or an area's own section, then the
// areas' own.
enum SettingsKey {
    SensitivityKey,
    SetControlActiveKey,
    SetControlInactiveKey,
    ToggleControlKey,
    ReloadSettingsKey,
    SwitchSoundKey,
    ModifierKey,
    NotchKey,
    FastWithinKey,
    MaxStepsKey,
    ReverseGuardKey,
    WheelOverKey,
    IgnoreClass1Key,
    IgnoreClass2Key,
    IgnoreClass3Key,
    IgnoreClass4Key,
    ReloadOnSaveKey,
    LeverKey,
    ForwardKey,
    BackKey,
    ForwardFastKey,
    BackFastKey,
    InvertKey,
    PassOnKey,
    StepsKey,
    AccelerateKey,
    WhereKey,
    SettingsKeyCount
};

// Where a key may stand.
enum KeyPlace {
    ModuleKey,  // [Config] alone: a field of WheelSettings
    RouteKey,   // every route's section, [Config] for the main route: a field of RouteSettings
    AreaKey,    // [Area1] to [Area4] alone: a field of RouteSettings
};

// How a key's value is read, and what the module does past its range.
enum KeyKind {
    WordKind,    // a number of 16 bits at most, within the key's least and most: past them, the nearer
    EventKind,   // an event number, 32 bits, as the profile reader yields it
    FlagKind,    // 0 is off, any other number on
    ChoiceKind,  // one of the key's names, its first word, any case; another counts as the first
    LeverKind,   // the name of a lever, its first word, any case; another names none
    ClassKind,   // the name of a window class, its whole value up to a comment (a ';' at the
                 // start or after white space), trimmed, up to ClassNameCapacity - 1
    WhereKind,   // an area's rectangle, by ReadWhere: four bytes, all 0 where it is not valid
};

// A key's default, where the file does not set it.
enum KeyDefault {
    FixedDefault,    // the key's fallback, on every route
    MainRouteOnly,   // the fallback on the main route, 0 on a held one (PassOn)
    LeverEvent,      // the lever's event of the key's turn; without one, the throttle's on
                     // the main route and, on a held one, 0 for a slow turn and the same
                     // direction's slow event for a fast one
};

struct SettingsKeyInfo {
    const char* name;
    KeyPlace place;
    KeyKind kind;
    KeyDefault rule;
    uint32_t fallback;          // a number, or the index of a choice; NoLever for none
    uint16_t least, most;       // WordKind: the range a number is brought within
    uint16_t offset;            // of the key's field in WheelSettings or RouteSettings
    uint16_t size;              // of that field, in bytes
    const char* const* choices; // ChoiceKind: the names, the one at index 0 first
    uint8_t choiceCount;
    uint8_t turn;               // a route's event keys: the TurnKind it sends for
    const char* meaning;        // one line for the pilot, as the sample file says it
};

extern const char SettingsSection[];  // "Config"
extern const SettingsKeyInfo SettingsKeys[SettingsKeyCount];
extern const char* const ModifierNames[4];   // "None", "Shift", "Ctrl", "Alt"
extern const char* const WheelOverNames[3];  // "Any", "View", "Main"
extern const char* const StepsNames[2];      // "One", "Each"

// A window class's name from a class key's value, in place: names may hold
// spaces ("Shell Embedding"), so it is the whole value up to a comment (a
// ';' at its start or after white space), without white space at either end.
void ClassNameOfValue(WCHAR* name, DWORD size);

// The key of a route's event for a kind of turn.
SettingsKey EventKeyOf(int turn);

// A key's stored value as a number: a word, an event, a flag as 0 or 1, a
// choice's index, a lever (or NoLever), a Where's four bytes from Left in
// the highest; 0 for a window class. route is the
// route of a RouteKey.
uint32_t KeyValue(const WheelSettings& settings, SettingsKey key, int route = MainRoute);

// The lever a route's events come from where its event keys do not set
// them: the one it names; else the throttle on the main route, and no lever
// (NoLever) on a held one.
inline int RouteLever(int route, const RouteSettings& settings) {
    return settings.Lever != NoLever ? settings.Lever : route == MainRoute ? ThrottleLever : NoLever;
}

// What a key of a route is when the file does not set it, given what the
// route has read so far (its lever, and its slow events for a fast one).
uint32_t KeyDefaultValue(SettingsKey key, int route, const RouteSettings& readSoFar);

// The switching roles: the events that throw the control's switch and read
// the settings again, in the order the handler tests them, each with its key,
// its word in the stand-in host's scripts and the live window's key for it.
enum SwitchRole { OnRole, OffRole, ToggleRole, ReloadRole, RoleCount };
struct SwitchRoleInfo {
    SettingsKey key;
    const char* word;
    char liveKey;
};
inline constexpr SwitchRoleInfo SwitchRoles[RoleCount] = {
    {SetControlActiveKey, "on", '1'},
    {SetControlInactiveKey, "off", '2'},
    {ToggleControlKey, "toggle", '3'},
    {ReloadSettingsKey, "reload", '4'},
};
inline uint32_t RoleEvent(const WheelSettings& settings, int role) {
    return KeyValue(settings, SwitchRoles[role].key);
}

// The roles an event plays, a bit (RoleBit) for each: one event may play
// several. A switch's event may be any number, 0 too; the reload's 0 is
// none, as ReloadSettings=0 means no event reads the file again.
constexpr unsigned RoleBit(int role) { return 1u << role; }
constexpr unsigned SwitchBits = RoleBit(OnRole) | RoleBit(OffRole) | RoleBit(ToggleRole);
inline unsigned RolesOf(const WheelSettings& settings, uint32_t event) {
    unsigned roles = 0;
    for (int role = OnRole; role < RoleCount; ++role)
        if (event == RoleEvent(settings, role) && (event || role != ReloadRole))
            roles |= RoleBit(role);
    return roles;
}

// The control's switch after an event that plays these roles, from the
// switch before it: each role in the order of SwitchRoles, on, off, then
// over, so that an event that is both on and off leaves it off; the reload
// leaves the switch as it is.
inline int32_t SwitchedState(unsigned roles, int32_t before) {
    int32_t after = before;
    for (int role = OnRole; role < ReloadRole; ++role)
        if (roles & RoleBit(role))
            after = role == OnRole ? 1 : role == OffRole ? 0 : !after;
    return after;
}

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
    SettingsFileKeptChanging,  // saved again during every reading, or never quiet for long enough
};
constexpr int SettingsReadingCount = SettingsFileKeptChanging + 1;

// A reload puts in use only settings it read from a file; after any other
// reading it keeps the settings in use, sums and all.
inline bool ReloadKeepsSettings(SettingsReading found) { return found != SettingsRead; }

// When a file is read: at a start or at a reload. Both read it by one rule,
// as it follows a save within moments: once it is quiet, its stamp
// (attributes, size, last write) unchanged for QuietFor and its write time
// at least that old (where the write time lies ahead of the clock, the
// unchanged stamp alone), and whole: a reading during which the stamp
// changed is not taken, so the settings never mix two files. A file that
// is empty or cannot be opened is not quiet: an editor may empty it or
// hold it before it puts the new one in place. The wait lasts QuietWithin
// at most, on the caller's thread. The one difference: a missing file at a
// start is read at once as the defaults (no settings file is the common
// case), where a reload waits for one to be put in place.
enum ReadingAt { AtStart, AtReload };
constexpr DWORD QuietFor = 100;      // milliseconds
constexpr DWORD QuietWithin = 500;   // milliseconds

// A file's stamp: its attributes, size and last write. A save changes it.
struct FileStamp {
    DWORD attributes, sizeHigh, sizeLow;
    FILETIME written;
};
inline bool SameStamp(const FileStamp& a, const FileStamp& b) {
    return a.attributes == b.attributes && a.sizeHigh == b.sizeHigh && a.sizeLow == b.sizeLow &&
           a.written.dwLowDateTime == b.written.dwLowDateTime &&
           a.written.dwHighDateTime == b.written.dwHighDateTime;
}

// What a reading found; for one that waited out QuietWithin, that it gave
// up, and whether the file as it then stood, not taken, asked for the
// switch sounds (SwitchSound=1); for one that read a file, its stamp (else
// all 0).
struct FileReading {
    SettingsReading found;
    bool gaveUp;
    bool soundAsked;
    FileStamp stamp;
};

// Reads the file by that rule. Unless a file was read, the settings are
// the defaults.
FileReading ReadSettingsFileWhole(const WCHAR* settingsPath, WheelSettings& settings,
                                  ReadingAt at = AtStart);

// The settings of a loaded module: its file name asked of the system, the
// settings file named from it and read whole.
FileReading ReadModuleSettings(HMODULE module, WheelSettings& settings, ReadingAt at = AtStart);

// ReloadOnSave's look at the file, which never waits: one look at its
// stamp, and a reading at once of a file saved since the settings in use
// were read (inUse) that is quiet: its write time at least QuietFor old,
// or, for one ahead of the clock, its stamp the same as at the last look
// (lastLook, which this look then replaces). A file that changes while it
// is read is not taken.
// The looks' times: LookEvery from the last look or reading, or
// LookSoonAfter from a look that found a save it could not read yet.
constexpr DWORD LookEvery = 500;      // milliseconds
constexpr DWORD LookSoonAfter = 100;  // milliseconds
enum SaveLook {
    NoSaveSince,  // the stamp is the one of the settings in use
    SaveNotYet,   // changed, and not readable yet: not quiet, missing, empty, held, or changing
    SaveRead,     // read whole into settings; its stamp is lastLook
};
SaveLook LookForASave(HMODULE module, const FileStamp& inUse, FileStamp& lastLook, WheelSettings& settings);
// The same look at the settings file of that path, for a host that follows
// the module.
SaveLook LookForASaveAt(const WCHAR* settingsPath, const FileStamp& inUse, FileStamp& lastLook,
                        WheelSettings& settings);
