#include "module/settings/wheel_settings.h"

#include <stddef.h>

#include "module/settings/key_table_check.h"

const char SettingsSection[] = "Config";
const char* const ModifierNames[4] = {"None", "Shift", "Ctrl", "Alt"};
const char* const WheelOverNames[3] = {"Any", "View", "Main"};
const char* const StepsNames[2] = {"One", "Each"};

// The simulator's own control events: forward slow, forward fast, back slow,
// back fast. The flaps move from detent to detent; the table has no gear
// lever, whose events would be detented too.
const LeverInfo Levers[LeverCount] = {
    {"Throttle", {65600, 65598, 66634, 65602}, PILOT_WORDS("more power (the main route's default)"), false},
    {"Throttle1", {65965, 65964, 66635, 65966}, PILOT_WORDS("engine 1 only"), false},
    {"Throttle2", {65970, 65969, 66636, 65971}, PILOT_WORDS("engine 2 only"), false},
    {"Throttle3", {65975, 65974, 66637, 65976}, PILOT_WORDS("engine 3 only"), false},
    {"Throttle4", {65980, 65979, 66638, 65981}, PILOT_WORDS("engine 4 only"), false},
    {"Propeller", {65770, 65769, 66639, 65771}, PILOT_WORDS("more RPM"), false},
    {"Mixture", {65776, 65775, 66644, 65777}, PILOT_WORDS("richer"), false},
    {"ElevatorTrim", {65607, 65607, 65615, 65615}, PILOT_WORDS("nose down, as a trim wheel rolled forward"), false},
    {"AileronTrim", {66277, 66277, 66276, 66276}, PILOT_WORDS("right"), false},
    {"RudderTrim", {66279, 66279, 66278, 66278}, PILOT_WORDS("right"), false},
    {"Flaps", {65759, 65759, 65758, 65758}, PILOT_WORDS("retract, as a flap lever pushed up; back extends"), true},
    {"HeadingBug", {65879, 65879, 65880, 65880}, PILOT_WORDS("clockwise"), false},
    {"Altimeter", {65883, 65883, 65884, 65884}, PILOT_WORDS("higher pressure setting"), false},
    {"Zoom", {65754, 65655, 65755, 65656}, PILOT_WORDS("zoom in (fine steps slow, coarse fast)"), false},
    {"None", {0, 0, 0, 0}, PILOT_WORDS("nothing either way: the wheel zooms the view there"), false},
};

namespace {

#define MODULE_FIELD(field) uint16_t(offsetof(WheelSettings, field)), uint16_t(sizeof(WheelSettings::field))
#define CLASS_FIELD(n)                                                                 \
    uint16_t(offsetof(WheelSettings, IgnoreClass) + (n) * sizeof(WheelSettings::IgnoreClass[0])), \
        uint16_t(sizeof(WheelSettings::IgnoreClass[0]))
#define ROUTE_FIELD(field) uint16_t(offsetof(RouteSettings, field)), uint16_t(sizeof(RouteSettings::field))
#define EVENT_FIELD(turn)                                                                  \
    uint16_t(offsetof(RouteSettings, Events) + (turn) * sizeof(uint32_t)), uint16_t(sizeof(uint32_t))

const char AnotherClass[] = "Another window class the wheel leaves alone, with View or Main.";

}  // namespace

// Each row: the key's name, where it stands, its kind, its default rule and
// fallback, its range (numbers of WordKind only), its field, its choices, its
// turn (event keys only) and its words for pilots.
constexpr SettingsKeyInfo SettingsKeys[SettingsKeyCount] = {
    {"Sensitivity", ModuleKey, WordKind, FixedDefault, 120, 0, 65535, MODULE_FIELD(Sensitivity), nullptr,
     0, 0,
     PILOT_WORDS("Turn size above which a wheel message sends a fast throttle event (120 = one notch).")},
    {"SetControlActive", ModuleKey, EventKind, FixedDefault, 71680, 0, 0, MODULE_FIELD(SetControlActive),
     nullptr, 0, 0,
     PILOT_WORDS("Simulator event number that switches the wheel control on.")},
    {"SetControlInactive", ModuleKey, EventKind, FixedDefault, 71681, 0, 0,
     MODULE_FIELD(SetControlInactive), nullptr, 0, 0,
     PILOT_WORDS("Simulator event number that switches the wheel control off.")},
    {"ToggleControl", ModuleKey, EventKind, FixedDefault, 71682, 0, 0, MODULE_FIELD(ToggleControl),
     nullptr, 0, 0,
     PILOT_WORDS("Simulator event number that switches the wheel control over (on to off, off to on).")},
    {"ReloadSettings", ModuleKey, EventKind, FixedDefault, 71683, 0, 0, MODULE_FIELD(ReloadSettings),
     nullptr, 0, 0,
     PILOT_WORDS("Simulator event number that reads this file again, so an edit takes effect in flight (0 = none).")},
    {"SwitchSound", ModuleKey, FlagKind, FixedDefault, 0, 0, 0, MODULE_FIELD(SwitchSound), nullptr, 0, 0,
     PILOT_WORDS("1 plays a short system sound at each switching event: one for on, one for off, one after a reload.")},
    {"Modifier", ModuleKey, ChoiceKind, FixedDefault, NoModifier, 0, 0, MODULE_FIELD(Modifier),
     ModifierNames, 4, 0,
     PILOT_WORDS("Key that must be held for the wheel to move the throttle: None, Shift, Ctrl or Alt.")},
    {"Notch", ModuleKey, WordKind, FixedDefault, 0, 0, 65535, MODULE_FIELD(Notch), nullptr, 0, 0,
     PILOT_WORDS("Touchpads and smooth wheels: 120 adds up their small steps into whole notches (0 = every message counts).")},
    {"FastWithin", ModuleKey, WordKind, FixedDefault, 0, 0, 65535, MODULE_FIELD(FastWithin), nullptr, 0, 0,
     PILOT_WORDS("Milliseconds: a turn this soon after the last one the same way is fast too (60 or so; 0 = off).")},
    {"MaxSteps", ModuleKey, WordKind, FixedDefault, 8, 1, 64, MODULE_FIELD(MaxSteps), nullptr, 0, 0,
     PILOT_WORDS("The most events one wheel message sends, 1 to 64; any beyond are dropped, so the lever stops when the hand does.")},
    {"ReverseGuard", ModuleKey, WordKind, FixedDefault, 0, 0, 1000, MODULE_FIELD(ReverseGuard), nullptr, 0,
     0,
     PILOT_WORDS("Milliseconds: a lone tick the other way this soon after a turn waits for a second one to confirm it (80 or so; 0 = off).")},
    {"WheelOver", ModuleKey, ChoiceKind, FixedDefault, OverAnyWindow, 0, 0, MODULE_FIELD(WheelOver),
     WheelOverNames, 3, 0,
     PILOT_WORDS("Where the wheel moves the lever: Any window (the default); View, not over dialogs, lists and menus; Main, nor over floating panels.")},
    {"IgnoreClass1", ModuleKey, ClassKind, FixedDefault, 0, 0, 0, CLASS_FIELD(0), nullptr, 0, 0,
     PILOT_WORDS("A window class the wheel leaves alone too, with View or Main (WheelThrottleHost.exe --windows lists them).")},
    {"IgnoreClass2", ModuleKey, ClassKind, FixedDefault, 0, 0, 0, CLASS_FIELD(1), nullptr, 0, 0,
     PILOT_WORDS(AnotherClass)},
    {"IgnoreClass3", ModuleKey, ClassKind, FixedDefault, 0, 0, 0, CLASS_FIELD(2), nullptr, 0, 0,
     PILOT_WORDS(AnotherClass)},
    {"IgnoreClass4", ModuleKey, ClassKind, FixedDefault, 0, 0, 0, CLASS_FIELD(3), nullptr, 0, 0,
     PILOT_WORDS(AnotherClass)},
    {"ReloadOnSave", ModuleKey, FlagKind, FixedDefault, 0, 0, 0, MODULE_FIELD(ReloadOnSave), nullptr, 0, 0,
     PILOT_WORDS("1 reads this file again once it is saved, within half a second of the next wheel turn, with no key to press.")},
    {"Lever", RouteKey, LeverKind, FixedDefault, uint32_t(NoLever), 0, 0, ROUTE_FIELD(Lever), nullptr, 0, 0,
     PILOT_WORDS("The lever the wheel moves (the throttle unless you name another: see WheelThrottleHost.exe --levers).")},
    {"Forward", RouteKey, EventKind, LeverEvent, 0, 0, 0, EVENT_FIELD(ForwardSlowTurn), nullptr, 0,
     ForwardSlowTurn,
     PILOT_WORDS("Event number a slow turn forward sends, in place of the lever's (0 = none).")},
    {"Back", RouteKey, EventKind, LeverEvent, 0, 0, 0, EVENT_FIELD(BackSlowTurn), nullptr, 0, BackSlowTurn,
     PILOT_WORDS("Event number a slow turn back sends, in place of the lever's (0 = none).")},
    {"ForwardFast", RouteKey, EventKind, LeverEvent, 0, 0, 0, EVENT_FIELD(ForwardFastTurn), nullptr, 0,
     ForwardFastTurn,
     PILOT_WORDS("Event number a fast turn forward sends, in place of the lever's (0 = none).")},
    {"BackFast", RouteKey, EventKind, LeverEvent, 0, 0, 0, EVENT_FIELD(BackFastTurn), nullptr, 0,
     BackFastTurn,
     PILOT_WORDS("Event number a fast turn back sends, in place of the lever's (0 = none).")},
    {"Invert", RouteKey, FlagKind, FixedDefault, 0, 0, 0, ROUTE_FIELD(Invert), nullptr, 0, 0,
     PILOT_WORDS("Non-zero reverses the wheel: a forward turn then sends the back events.")},
    {"PassOn", RouteKey, FlagKind, MainRouteOnly, 1, 0, 0, ROUTE_FIELD(PassOn), nullptr, 0, 0,
     PILOT_WORDS("0 keeps the simulator from also acting on a wheel turn that moved the lever.")},
    {"Steps", RouteKey, ChoiceKind, FixedDefault, OneStep, 0, 0, ROUTE_FIELD(Steps), StepsNames, 2, 0,
     PILOT_WORDS("One: a wheel message sends one event however far it turns; Each: one event for each whole notch.")},
    {"Accelerate", RouteKey, WordKind, FixedDefault, 0, 0, 16, ROUTE_FIELD(Accelerate), nullptr, 0, 0,
     PILOT_WORDS("With FastWithin: from the third quick turn in a row, each turn sends this many times the events (2 to 16; 0 = off).")},
    {"Where", AreaKey, WhereKind, FixedDefault, 0, 0, 0, ROUTE_FIELD(Where), nullptr, 0, 0,
     PILOT_WORDS("An area's place, Left,Top,Right,Bottom in percent of the simulator's window (0,0,30,100 = its left third).")},
};
static_assert(key_table_check::RowsFrom<0>(), "each row of SettingsKeys stands where its key does");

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

bool IsBlank(WCHAR c) { return c == ' ' || c == '\t'; }
bool EndsAWord(WCHAR c) { return IsBlank(c) || c == ';'; }

// A value as the profile reader gives it (up to the buffer's size less one).
void ReadValue(const WCHAR* section, const WCHAR* key, const WCHAR* path, WCHAR* value, DWORD size) {
    value[0] = 0;
    if (path)
        GetPrivateProfileStringW(section, key, L"", value, size, path);
}

// The first word of a value, so that a comment after it does no harm.
void ReadFirstWideWord(const WCHAR* section, const WCHAR* key, const WCHAR* path, WCHAR* word,
                       DWORD size) {
    ReadValue(section, key, path, word, size);
    for (DWORD i = 0; i < size && word[i]; ++i)
        if (EndsAWord(word[i]))
            word[i] = 0;
}

void ReadClassName(const WCHAR* section, const WCHAR* key, const WCHAR* path, WCHAR* name,
                   DWORD size) {
    ReadValue(section, key, path, name, size);
    ClassNameOfValue(name, size);
}

// A name of a table (a choice, a lever), by the table's name of each index;
// -1 for none. The tables' names are ASCII, so a name with any other
// character is none of them.
template <typename NameOf>
int ReadName(const WCHAR* section, const WCHAR* key, const WCHAR* path, int count, NameOf nameOf) {
    WCHAR read[24];
    ReadFirstWideWord(section, key, path, read, 24);
    for (int n = 0; n < count; ++n)
        if (SameName(read, nameOf(n)))
            return n;
    return -1;
}

void Store(void* field, uint16_t size, uint32_t value) {
    switch (size) {
    case 1: *static_cast<uint8_t*>(field) = uint8_t(value); break;
    case 2: *static_cast<uint16_t*>(field) = uint16_t(value); break;
    default: *static_cast<uint32_t*>(field) = value; break;
    }
}

uint32_t Load(const void* field, uint16_t size) {
    switch (size) {
    case 1: return *static_cast<const uint8_t*>(field);
    case 2: return *static_cast<const uint16_t*>(field);
    default: return *static_cast<const uint32_t*>(field);
    }
}

// One key of one section, read by its kind and stored in its field.
void ReadKey(const SettingsKeyInfo& key, const WCHAR* section, const WCHAR* path, char* base,
             uint32_t fallback) {
    WideName name(key.name);
    void* field = base + key.offset;
    switch (key.kind) {
    case WordKind:
    case EventKind:
    case FlagKind: {
        UINT value = path ? GetPrivateProfileIntW(section, name.text, fallback, path) : fallback;
        // Past its range a number counts as the nearer end rather than
        // wrapping round to a small one (for Sensitivity, a much more
        // sensitive one); a flag is 0 or 1.
        if (key.kind == WordKind)
            value = value < key.least ? key.least : value > key.most ? key.most : value;
        if (key.kind == FlagKind)
            value = value != 0;
        Store(field, key.size, value);
        return;
    }
    case ChoiceKind: {
        int choice = ReadName(section, name.text, path, key.choiceCount, [&](int n) { return key.choices[n]; });
        Store(field, key.size, choice < 0 ? fallback : uint32_t(choice));
        return;
    }
    case LeverKind:
        Store(field, key.size,
              uint32_t(ReadName(section, name.text, path, LeverCount, [](int n) { return Levers[n].name; })));
        return;
    case ClassKind:
        ReadClassName(section, name.text, path, static_cast<WCHAR*>(field), key.size / sizeof(WCHAR));
        return;
    case WhereKind: {
        WCHAR text[48];
        ReadValue(section, name.text, path, text, 48);
        uint8_t* where = static_cast<uint8_t*>(field);
        where[0] = where[1] = where[2] = where[3] = 0;
        ReadWhere(text, where);
        return;
    }
    }
}

// The keys a section holds, as the reader lists them, so that only those are
// asked for: each question to the reader opens and reads the file again.
// Where the list may not be whole (it filled the buffer) or holds a name the
// reader might match otherwise than by ASCII letters without case, every key
// is asked for.
// One list serves every section in turn, so that a reading's frame holds one
// (the module is built without stack probes: no frame may reach a page).
class SectionKeys {
public:
    void Read(const WCHAR* section, const WCHAR* path) {
        length_ = path ? GetPrivateProfileStringW(section, nullptr, L"", names_, Capacity, path) : 0;
        askAll_ = length_ + 2 >= Capacity;
        for (DWORD i = 0; i < length_ && !askAll_; ++i)
            askAll_ = names_[i] > 0x7F;
    }
    // The file to ask for the key: null for one the section does not hold.
    const WCHAR* PathFor(const char* key, const WCHAR* path) const {
        if (askAll_)
            return path;
        for (DWORD i = 0; i < length_; ++i) {
            if (SameName(names_ + i, key))
                return path;
            while (names_[i])
                ++i;
        }
        return nullptr;
    }

private:
    static constexpr DWORD Capacity = 1024;
    WCHAR names_[Capacity];
    DWORD length_;
    bool askAll_;
};

// A route's keys: its lever first, as the events' defaults come from it,
// then the slow events, before the fast ones whose default they may be, and
// an area's Where. A held route exists once it names a lever or has a
// Forward or a Back, an area once it does and has a valid Where; one with
// neither lever nor events keeps nothing of an earlier reading in the record.
void ReadRoute(int route, const WCHAR* section, const SectionKeys& held, const WCHAR* path,
               RouteSettings& settings) {
    const RouteSettings none = {false, NoLever, false, false, {}, OneStep, 0, {}};
    settings = none;
    for (int k = LeverKey; k < SettingsKeyCount; ++k)
        if (SettingsKeys[k].place == RouteKey || IsArea(route))
            ReadKey(SettingsKeys[k], section, held.PathFor(SettingsKeys[k].name, path),
                    reinterpret_cast<char*>(&settings), KeyDefaultValue(SettingsKey(k), route, settings));
    bool routed = route == MainRoute || settings.Lever != NoLever || settings.Events[ForwardSlowTurn] ||
                  settings.Events[BackSlowTurn];
    if (!routed)
        settings = none;
    // An area with no valid Where (all 0) keeps what it read, for the check
    // to say, and does not exist.
    settings.Exists = routed && !(IsArea(route) && settings.Where[0] >= settings.Where[2]);
}

}  // namespace

void ClassNameOfValue(WCHAR* name, DWORD size) {
    DWORD end = 0;
    for (DWORD i = 0; i < size && name[i]; ++i) {
        if (name[i] == ';' && (i == 0 || IsBlank(name[i - 1])))
            break;
        end = i + 1;
    }
    while (end > 0 && IsBlank(name[end - 1]))
        --end;
    DWORD start = 0;
    while (start < end && IsBlank(name[start]))
        ++start;
    for (DWORD i = start; i < end; ++i)
        name[i - start] = name[i];
    name[end - start] = 0;
}

SettingsKey EventKeyOf(int turn) {
    for (int k = LeverKey; k < SettingsKeyCount; ++k)
        if (SettingsKeys[k].kind == EventKind && SettingsKeys[k].turn == turn)
            return SettingsKey(k);
    return SettingsKeyCount;
}

uint32_t KeyValue(const WheelSettings& settings, SettingsKey key, int route) {
    const SettingsKeyInfo& info = SettingsKeys[key];
    if (info.kind == ClassKind)
        return 0;
    const char* base = info.place == ModuleKey ? reinterpret_cast<const char*>(&settings)
                                               : reinterpret_cast<const char*>(&settings.Routes[route]);
    if (info.kind == WhereKind) {
        const uint8_t* where = settings.Routes[route].Where;
        return uint32_t(where[0]) << 24 | uint32_t(where[1]) << 16 | uint32_t(where[2]) << 8 | where[3];
    }
    return Load(base + info.offset, info.size);
}

uint32_t KeyDefaultValue(SettingsKey key, int route, const RouteSettings& readSoFar) {
    const SettingsKeyInfo& info = SettingsKeys[key];
    switch (info.rule) {
    case FixedDefault: return info.fallback;
    case MainRouteOnly: return route == MainRoute ? info.fallback : 0;
    case LeverEvent: break;
    }
    int lever = RouteLever(route, readSoFar);
    if (lever != NoLever)
        return Levers[lever].events[info.turn];
    // A held route that names only Forward and Back sends those for every turn.
    bool fast = info.turn == ForwardFastTurn || info.turn == BackFastTurn;
    return fast ? readSoFar.Events[info.turn == ForwardFastTurn ? ForwardSlowTurn : BackSlowTurn] : 0;
}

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
    WideName section(SettingsSection);
    SectionKeys held;
    held.Read(section.text, path);
    for (int k = 0; k < LeverKey; ++k)
        ReadKey(SettingsKeys[k], section.text, held.PathFor(SettingsKeys[k].name, path),
                reinterpret_cast<char*>(&settings), SettingsKeys[k].fallback);
    ReadRoute(MainRoute, section.text, held, path, settings.Routes[MainRoute]);
    for (int route = MainRoute + 1; route < EveryRouteCount; ++route) {
        WideName routeSection(SectionOf(route));
        held.Read(routeSection.text, path);
        ReadRoute(route, routeSection.text, held, path, settings.Routes[route]);
    }
}

namespace {

bool StampOf(const WCHAR* path, FileStamp& stamp) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data))
        return false;
    stamp = {data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime};
    return true;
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

// What a look at the file finds: SettingsRead for one the reader can read now.
SettingsReading LookAt(const WCHAR* path, FileStamp& stamp) {
    return !StampOf(path, stamp)                         ? SettingsFileMissing
           : stamp.attributes & FILE_ATTRIBUTE_DIRECTORY ? SettingsFileUnreadable
           : !stamp.sizeHigh && !stamp.sizeLow           ? SettingsFileEmpty
           : !CanOpen(path)                              ? SettingsFileUnreadable
                                                         : SettingsRead;
}

// A reading of a file found readable with this stamp, and whether the file
// stayed the same throughout.
SettingsReading ReadSince(const WCHAR* path, const FileStamp& before, WheelSettings& settings) {
    FileStamp after;
    ReadWheelSettings(path, settings);
    bool same = StampOf(path, after) && SameStamp(before, after) && CanOpen(path);
    return same ? SettingsRead : SettingsFileKeptChanging;
}

// A file that is missing, empty or held is looked at again this soon.
constexpr DWORD LookAgainAfter = 10;

uint64_t Ticks(const FILETIME& time) { return uint64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime; }

// Milliseconds from a write time to the clock's time; 0 for one ahead of it.
// Past seven minutes it says seven minutes: the division stays in 32 bits.
DWORD AgeOf(const FILETIME& written) {
    FILETIME clock;
    GetSystemTimeAsFileTime(&clock);
    uint64_t now = Ticks(clock), then = Ticks(written);
    if (then >= now)
        return 0;
    uint64_t age = now - then;  // in 100 ns
    return DWORD(age > 0xFFFFFFFFu ? 0xFFFFFFFFu : age) / 10000;
}

FileReading ReadOnceQuiet(const WCHAR* path, WheelSettings& settings, ReadingAt at) {
    const DWORD began = GetTickCount();
    FileStamp seen = {};
    DWORD seenSince = began;
    FileReading reading = {SettingsFileMissing, false, false, {}};
    for (bool first = true;; first = false) {
        FileStamp stamp;
        SettingsReading look = LookAt(path, stamp);
        if (first && at == AtStart && look == SettingsFileMissing)
            break;
        DWORD now = GetTickCount();
        DWORD wait = LookAgainAfter;
        if (look == SettingsRead) {
            if (reading.found != SettingsFileKeptChanging || !SameStamp(stamp, seen)) {
                seen = stamp;
                seenSince = now;
            }
            // A write time that lies ahead of the clock says nothing of how
            // long ago the file was saved; its stamp unchanged since this
            // reading first saw it must do.
            DWORD age = AgeOf(stamp.written);
            DWORD quiet = age ? age : now - seenSince;
            if (quiet >= QuietFor) {
                if (ReadSince(path, stamp, settings) == SettingsRead)
                    return {SettingsRead, false, false, stamp};
                seenSince = GetTickCount();  // saved again while it was read
                wait = 0;
            } else {
                wait = QuietFor - quiet;
            }
            reading.found = SettingsFileKeptChanging;
        } else {
            reading.found = look;
        }
        DWORD waited = GetTickCount() - began;
        if (waited >= QuietWithin) {
            // Not taken, but asked whether it wants the switch sounds, for
            // the error sound that says so.
            reading.gaveUp = true;
            if (reading.found == SettingsFileKeptChanging) {
                ReadWheelSettings(path, settings);
                reading.soundAsked = settings.SwitchSound;
            }
            break;
        }
        Sleep(wait < QuietWithin - waited ? wait : QuietWithin - waited);
    }
    ReadWheelSettings(nullptr, settings);
    return reading;
}

}  // namespace

FileReading ReadSettingsFileWhole(const WCHAR* path, WheelSettings& settings, ReadingAt at) {
    if (!path) {
        ReadWheelSettings(nullptr, settings);
        return {NoSettingsFileNamed, false, false, {}};
    }
    return ReadOnceQuiet(path, settings, at);
}

FileReading ReadModuleSettings(HMODULE module, WheelSettings& settings, ReadingAt at) {
    WCHAR modulePath[PathCapacity];
    WCHAR settingsPath[PathCapacity];
    DWORD length = GetModuleFileNameW(module, modulePath, PathCapacity);
    bool named = NameSettingsFile(modulePath, length, settingsPath);
    return ReadSettingsFileWhole(named ? settingsPath : nullptr, settings, at);
}

SaveLook LookForASave(HMODULE module, const FileStamp& inUse, FileStamp& lastLook, WheelSettings& settings) {
    WCHAR modulePath[PathCapacity];
    WCHAR path[PathCapacity];
    DWORD length = GetModuleFileNameW(module, modulePath, PathCapacity);
    if (!NameSettingsFile(modulePath, length, path))
        return NoSaveSince;
    return LookForASaveAt(path, inUse, lastLook, settings);
}

SaveLook LookForASaveAt(const WCHAR* path, const FileStamp& inUse, FileStamp& lastLook,
                        WheelSettings& settings) {
    FileStamp stamp = {};
    SettingsReading look = LookAt(path, stamp);
    const FileStamp before = lastLook;
    lastLook = stamp;
    if (look == SettingsRead && SameStamp(stamp, inUse))
        return NoSaveSince;
    if (look != SettingsRead)
        return SaveNotYet;
    DWORD age = AgeOf(stamp.written);
    if (age ? age < QuietFor : !SameStamp(stamp, before))
        return SaveNotYet;
    return ReadSince(path, stamp, settings) == SettingsRead ? SaveRead : SaveNotYet;
}
