// A seeded random walk through everything the host, the user and other code
// can do, checked after every step against a small reference model of the
// module written here, apart from the module's code.
//
// The seed is fixed, so a failure comes back on every run; WHEEL_MODEL_SEED=N
// walks other paths (each walk uses N plus its index). A failure reads in
// one screen: the walk, the step and its action, the command that replays
// it, what differed, the steps before it and the settings file in use; a
// run's later failing walks say only their first line.
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <memory>
#include <random>
#include <regex>
#include <sstream>
#include <utility>

#include "module/settings/wheel_settings.h"
#include "tests/support/module_clock.h"
#include "tests/support/module_test.h"

namespace fake {
namespace {

// Many short walks rather than a few long ones, so that the test runner
// takes them side by side and none comes near its time limit.
const int WalkCount = 50;
const int StepsPerWalk = 2000;  // 100,000 steps in all

// The sections of the file are the route table's, in the order in which a
// held route is chosen when several of its keys are held, then the areas';
// its keys are the settings table's. What each key does is this model's own
// knowledge.
const int SectionCount = EveryRouteCount, AltSection = AltRoute, HeldEnd = RouteCount,
          FirstArea = Area1Route;

bool Allowed(int section, int key) {
    switch (SettingsKeys[key].place) {
    case ModuleKey: return section == MainRoute;
    case RouteKey: return true;
    case AreaKey: return section >= FirstArea;
    }
    return false;
}

// What the settings file holds: for each section and key, whether it is
// written, and its number or its text.
struct FileSettings {
    bool exists = false;
    int serial = 0;  // one more at each save: no two saves have one stamp
    bool has[SectionCount][SettingsKeyCount] = {};
    uint32_t value[SectionCount][SettingsKeyCount] = {};
    std::string text[SectionCount][SettingsKeyCount];  // the name-valued keys
};

// The keys the model knows the meaning of; a key of the table that is not
// here fails KnowsEveryKeyOfTheTable, as the walks would then miss it.
const SettingsKey ModelKeys[] = {
    SensitivityKey, SetControlActiveKey, SetControlInactiveKey, ToggleControlKey, ReloadSettingsKey,
    SwitchSoundKey, ModifierKey, NotchKey, FastWithinKey, WheelOverKey, IgnoreClass1Key,
    IgnoreClass2Key, IgnoreClass3Key, IgnoreClass4Key, LeverKey, ForwardKey, BackKey,
    ForwardFastKey, BackFastKey, InvertKey, PassOnKey, StepsKey, AccelerateKey, MaxStepsKey,
    ReverseGuardKey, WhereKey, ReloadOnSaveKey,
};

// The windows a wheel message may be for: none, the view (a class of the
// walk's own), a list box in it, a panel of a class a pilot may name, and a
// window the view owns.
enum Target { NoWindow, TheView, AList, APanel, AnOwnedWindow, TargetCount };
const char PanelClass[] = "Wheel Model Panel";  // a class name with spaces, as shell windows have

std::string Lower(const std::string& text) {
    std::string lower;
    for (char c : text)
        lower += char(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

std::string FirstWord(const std::string& text) { return text.substr(0, text.find_first_of(" \t;")); }

// An area's rectangle: four whole numbers, white space around each, commas
// between, then a comment after white space or nothing; each 0 to 100, with
// room inside. False for any other text.
bool AreaRectangle(const std::string& text, int where[4]) {
    static const std::regex rule(
        "[ \t]*([0-9]+)[ \t]*,[ \t]*([0-9]+)[ \t]*,[ \t]*([0-9]+)[ \t]*,[ \t]*([0-9]+)([ \t]+;.*)?[ \t]*");
    std::smatch match;
    if (!std::regex_match(text, match, rule))
        return false;
    for (int n = 0; n < 4; ++n) {
        std::string digits = match[n + 1].str();
        digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
        where[n] = digits.size() > 3 ? 1000 : std::stoi(digits);
        if (where[n] > 100)
            return false;
    }
    return where[0] < where[2] && where[1] < where[3];
}

// The walk's main window: its client area's place on the screen, across the
// primary monitor's top left corner, so that points left of and above it
// are negative, and its size.
const int ViewLeft = -120, ViewTop = -40, ViewWidth = 200, ViewHeight = 100;

// A window class's name: all of the value before a ';' that starts it or
// follows white space, without white space at either end.
std::string ClassName(const std::string& text) {
    size_t end = text.size();
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == ';' && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '\t')) {
            end = i;
            break;
        }
    std::string name = text.substr(0, end);
    size_t first = name.find_first_not_of(" \t"), last = name.find_last_not_of(" \t");
    return first == std::string::npos ? "" : name.substr(first, last - first + 1);
}

// The module as the rules describe it.
struct Model {
    struct Route {
        bool exists, invert, passOn;
        uint32_t events[4];  // forward slow, forward fast, back slow, back fast
        bool eachNotch;      // Steps=Each
        uint32_t accelerate; // 0 or 1: off
        int where[4];        // an area's rectangle, percent
    };
    bool started = false;
    int32_t active = 1;
    // The table the module goes by: the last one the host handed through
    // Panels at a start (the module's own copy in ImportTable gives way to
    // it); and the one its handler is registered through, or -1.
    int table = PrimaryTable;
    int registeredWith = -1;
    uint32_t sensitivity = 120, on = DefaultOn, off = DefaultOff, toggle = DefaultToggle;
    uint32_t reload = DefaultReload;
    bool switchSound = false;
    uint32_t notch = 0, fastWithin = 0, maxSteps = 8, reverseGuard = 0;
    int modifier = 0;  // 0 none, 1 shift, 2 ctrl, 3 alt
    int wheelOver = 0;  // 0 any, 1 view, 2 main
    // ReloadOnSave: the module's clock now, the time of the next look, and
    // the save the settings in use were read from (0: none).
    bool reloadOnSave = false;
    DWORD now = 0, nextLook = 0;
    int readSerial = 0;
    std::string ignoreClass[4];  // lower case; empty: none
    Route routes[SectionCount] = {};
    // Kept from message to message: the notch sum and the route it belongs
    // to, each route's last turn that sent an event, the run of quick turns
    // and its route, each route's last message counted, and the one message
    // ReverseGuard holds.
    struct Kept {
        int32_t sum = 0;
        int sumRoute = 0;
        bool seen[SectionCount] = {};
        bool forward[SectionCount] = {};
        DWORD time[SectionCount] = {};
        int quickRun = 0, runRoute = -1;
        bool counted[SectionCount] = {};
        bool countedForward[SectionCount] = {};
        DWORD countedTime[SectionCount] = {};
        bool keptBack = false;  // ReverseGuard's message kept back
        int keptRoute = 0;
        int64_t keptDelta = 0;
        DWORD keptTime = 0;
    } kept;

    // The host's calls a start makes: the last start's registration undone
    // through its table, a new one made through the table in use.
    std::vector<std::pair<int, int>> Start(const FileSettings& f) {
        std::vector<std::pair<int, int>> calls = Stop();
        started = true;
        Read(f);
        calls.push_back({RegisterEventHandlerEntry, table});
        registeredWith = table;
        return calls;
    }
    std::vector<std::pair<int, int>> Stop() {
        std::vector<std::pair<int, int>> calls;
        if (registeredWith >= 0)
            calls.push_back({UnregisterEventHandlerEntry, registeredWith});
        started = false;
        registeredWith = -1;
        return calls;
    }

    // Every key of the file, as a start or a reload reads it; no sums, no
    // last turns.
    void Read(const FileSettings& f) {
        auto value = [&](int section, int key, uint32_t fallback) {
            return f.exists && f.has[section][key] ? f.value[section][key] : fallback;
        };
        auto word = [&](int key, uint32_t fallback) {
            uint32_t v = value(0, key, fallback);
            return v > 65535 ? 65535u : v;
        };
        sensitivity = word(SensitivityKey, 120);
        notch = word(NotchKey, 0);
        fastWithin = word(FastWithinKey, 0);
        maxSteps = std::min(std::max(value(0, MaxStepsKey, 8), 1u), 64u);
        reverseGuard = std::min(value(0, ReverseGuardKey, 0), 1000u);
        on = value(0, SetControlActiveKey, DefaultOn);
        off = value(0, SetControlInactiveKey, DefaultOff);
        toggle = value(0, ToggleControlKey, DefaultToggle);
        reload = value(0, ReloadSettingsKey, DefaultReload);
        reloadOnSave = value(0, ReloadOnSaveKey, 0) != 0;
        nextLook = now + 500;
        readSerial = f.exists ? f.serial : 0;
        switchSound = value(0, SwitchSoundKey, 0) != 0;
        auto name = [&](int section, int key) {
            return f.exists && f.has[section][key] ? Lower(FirstWord(f.text[section][key])) : std::string();
        };
        std::string m = name(0, ModifierKey);
        modifier = m == "shift" ? 1 : m == "ctrl" ? 2 : m == "alt" ? 3 : 0;
        std::string rule = name(0, WheelOverKey);
        wheelOver = rule == "view" ? 1 : rule == "main" ? 2 : 0;
        for (int n = 0; n < 4; ++n)
            ignoreClass[n] = f.exists && f.has[0][IgnoreClass1Key + n] ? Lower(ClassName(f.text[0][IgnoreClass1Key + n])) : "";
        const uint32_t mainEvents[4] = {ForwardSlow, ForwardFast, BackSlow, BackFast};
        for (int r = 0; r < SectionCount; ++r) {
            Route& route = routes[r];
            bool held = r != 0;
            // A known lever's events, each replaced by its key where there is one.
            const uint32_t* lever = nullptr;
            for (const LeverInfo& l : Levers)
                if (!name(r, LeverKey).empty() && name(r, LeverKey) == Lower(l.name))
                    lever = l.events;
            const uint32_t* base = lever ? lever : held ? nullptr : mainEvents;
            route.events[0] = value(r, ForwardKey, base ? base[0] : 0);
            route.events[2] = value(r, BackKey, base ? base[2] : 0);
            route.events[1] = value(r, ForwardFastKey, base ? base[1] : route.events[0]);
            route.events[3] = value(r, BackFastKey, base ? base[3] : route.events[2]);
            route.exists = !held || lever || route.events[0] || route.events[2];
            if (r >= FirstArea)
                route.exists = route.exists && f.exists && f.has[r][WhereKey] &&
                               AreaRectangle(f.text[r][WhereKey], route.where);
            route.invert = value(r, InvertKey, 0) != 0;
            route.passOn = value(r, PassOnKey, held ? 0 : 1) != 0;
            route.eachNotch = name(r, StepsKey) == "each";
            route.accelerate = std::min(value(r, AccelerateKey, 0), 16u);
        }
        kept = Kept();
    }

    // ReloadOnSave's look, at a removed wheel message or an event heard:
    // twice a second at most, ten times while a save cannot be read; a
    // save is read at once, with the reload's sound.
    void Look(const FileSettings& file, std::vector<UINT>& sounds) {
        if (!started || !reloadOnSave || int32_t(now - nextLook) < 0)
            return;
        if (!file.exists) {
            nextLook = now + 100;
        } else if (file.serial == readSerial) {
            nextLook = now + 500;
        } else {
            Read(file);
            if (switchSound)
                sounds.push_back(MB_OK);
        }
    }

    // What the handler does, and the sounds it asks for.
    std::vector<UINT> HostEvent(uint32_t event, const FileSettings& file) {
        std::vector<UINT> sounds;
        if (!started)  // no handler is registered
            return sounds;
        Look(file, sounds);
        bool switched = event == on || event == off || event == toggle;
        active = SwitchedBy(event, active, on, off, toggle);
        bool reloaded = reload && event == reload;
        // A reload that finds no file keeps what is in use, sums and all.
        bool kept = reloaded && !file.exists;
        if (reloaded && !kept)
            Read(file);
        if ((switched || reloaded) && switchSound)
            sounds.push_back(kept       ? MB_ICONHAND
                             : reloaded ? MB_OK
                             : active   ? MB_ICONASTERISK
                                        : MB_ICONEXCLAMATION);
        return sounds;
    }

    // over: whether the message is for a window, whose root owner is the
    // walk's main window; x, y: the screen point it carries.
    int RouteFor(WORD keys, bool alt, bool over, int x, int y) const {
        for (int r = 1; r < HeldEnd; ++r)
            if (routes[r].exists && (r == AltSection ? alt : (keys & RouteTable[r].keyFlag) != 0))
                return r;
        if ((modifier == 1 && !(keys & MK_SHIFT)) || (modifier == 2 && !(keys & MK_CONTROL)) ||
            (modifier == 3 && !alt))
            return -1;
        // In percent of the client area, the left and top edges in, the
        // right and bottom ones out.
        double px = 100.0 * (x - ViewLeft) / ViewWidth, py = 100.0 * (y - ViewTop) / ViewHeight;
        for (int r = FirstArea; r < SectionCount && over; ++r) {
            const int* w = routes[r].where;
            if (routes[r].exists && px >= w[0] && px < w[2] && py >= w[1] && py < w[3])
                return r;
        }
        return 0;
    }

    struct Outcome {
        std::vector<uint32_t> events;
        bool withheld = false;
    };

    // Whether WheelOver leaves a message for the window alone.
    bool LeftAlone(Target target) const {
        if (!wheelOver)
            return false;
        if (target == AList)
            return true;
        if (target == AnOwnedWindow)
            return wheelOver == 2;
        if (target == APanel)
            for (const std::string& name : ignoreClass)
                if (name == Lower(PanelClass))
                    return true;
        return false;
    }

    // A turn's event: fast when bigger than Sensitivity, or quick, within
    // FastWithin of the route's last turn, which went the same way.
    uint32_t EventOf(int r, bool forward, int64_t size, DWORD time, bool& quick) const {
        quick = fastWithin && kept.seen[r] && kept.forward[r] == forward &&
                DWORD(time - kept.time[r]) <= fastWithin;
        return routes[r].events[(forward ? 0 : 2) + (size > int64_t(sensitivity) || quick)];
    }

    // A message the module counts: it adds to the notch sum, and a whole turn
    // sends its events, one or one a notch, times Accelerate from the third
    // quick turn in a row, at most MaxSteps.
    void Count(int r, int64_t delta, DWORD time, std::vector<uint32_t>& sent) {
        bool forward = delta >= 0;
        int64_t size = delta < 0 ? -delta : delta;
        if (notch) {
            if (kept.sumRoute != r || (kept.sum > 0) != (delta > 0))
                kept.sum = 0;
            kept.sumRoute = r;
            kept.sum += int32_t(delta);
            int64_t whole = (kept.sum < 0 ? -int64_t(kept.sum) : kept.sum) / notch * notch;
            if (whole == 0)
                return;
            kept.sum -= int32_t(kept.sum < 0 ? -whole : whole);
            size = whole;
        }
        bool quick;
        uint32_t event = EventOf(r, forward, size, time, quick);
        if (!event) {
            // A turn the other way on the streak's route ends it, though it sends nothing.
            if (r == kept.runRoute && kept.seen[r] && kept.forward[r] != forward)
                kept.quickRun = 0;
            return;
        }
        kept.seen[r] = true;
        kept.forward[r] = forward;
        kept.time[r] = time;
        kept.quickRun = !quick ? 0 : kept.runRoute == r ? kept.quickRun + 1 : 1;
        kept.runRoute = r;
        int64_t count = 1;
        if (routes[r].eachNotch)
            count = std::max<int64_t>(1, size / (notch ? notch : 120));
        if (routes[r].accelerate >= 2 && kept.quickRun >= 3)
            count *= routes[r].accelerate;
        sent.insert(sent.end(), size_t(std::min<int64_t>(count, maxSteps)), event);
    }

    // What a wheel message does when it is removed; a peek asks the same of
    // a copy of the model, and keeps nothing.
    Outcome Wheel(int16_t rawDelta, WORD keys, bool alt, DWORD time, Target target, LPARAM position) {
        Outcome out;
        int x = int16_t(position & 0xFFFF), y = int16_t((position >> 16) & 0xFFFF);
        int r = started && active && !LeftAlone(target) ? RouteFor(keys, alt, target != NoWindow, x, y) : -1;
        if (r < 0)
            return out;
        const Route& route = routes[r];
        int64_t delta = route.invert ? -int64_t(rawDelta) : int64_t(rawDelta);
        bool forward = delta >= 0;
        const uint32_t* events = route.events + (forward ? 0 : 2);
        if (notch && (delta == 0 || (events[0] == 0 && events[1] == 0))) {
            // No turn, but one the other way on the streak's route ends it.
            if (delta && r == kept.runRoute && kept.seen[r] && kept.forward[r] != forward)
                kept.quickRun = 0;
            return out;
        }
        // Counted: in notch mode every message that gets here, else one that
        // sends an event.
        bool quick;
        bool counted = notch || EventOf(r, forward, delta < 0 ? -delta : delta, time, quick);
        if (reverseGuard && counted) {
            bool confirms = kept.keptBack && kept.keptRoute == r && (kept.keptDelta >= 0) == forward &&
                            DWORD(time - kept.keptTime) <= reverseGuard;
            kept.keptBack = false;
            if (confirms) {
                Count(r, kept.keptDelta, kept.keptTime, out.events);
            } else if (kept.counted[r] && kept.countedForward[r] != forward &&
                       DWORD(time - kept.countedTime[r]) <= reverseGuard) {
                kept.keptBack = true;
                kept.keptRoute = r;
                kept.keptDelta = delta;
                kept.keptTime = time;
                out.withheld = !route.passOn;
                return out;
            }
            kept.counted[r] = true;
            kept.countedForward[r] = forward;
            kept.countedTime[r] = time;
        }
        Count(r, delta, time, out.events);
        out.withheld = !route.passOn && (notch || !out.events.empty());
        return out;
    }
};

const unsigned DefaultSeed = 20261218;

std::string Indented(std::string text) {
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 5))
        text.replace(at, 1, "\n    ");
    return text;
}

unsigned BaseSeed() {
    static unsigned seed = [] {
        const char* given = std::getenv("WHEEL_MODEL_SEED");
        return given ? unsigned(std::strtoul(given, nullptr, 10)) : DefaultSeed;
    }();
    return seed;
}

class ModelTest : public ModuleTest, public ::testing::WithParamInterface<int> {
protected:
    std::mt19937 random_;

    uint32_t Pick(std::initializer_list<uint32_t> values) {
        return values.begin()[random_() % values.size()];
    }
    bool Chance(int percent) { return int(random_() % 100) < percent; }

    int16_t RandomDelta() {
        switch (random_() % 8) {
        case 0: return int16_t(Pick({0, 1, 0xFFFF}));
        case 1: return int16_t(int(random_() % 119) + 1);  // smooth wheels, touchpads
        case 2: return int16_t(-int(random_() % 119) - 1);
        case 3: return int16_t(120 * (int(random_() % 9) - 4));
        case 4: return int16_t(Pick({119, 120, 121, 0xFF88, 0xFF87, 0xFF89}));
        case 5: return int16_t(Pick({32767, 0x8000, 32766, 0x8001}));
        default: return int16_t(random_());
        }
    }

    uint32_t RandomIdentifier() {
        return Pick({DefaultOn, DefaultOff, DefaultToggle, 100, 101, 102, ForwardSlow, BackSlow, 0,
                     0xFFFFFFFF, uint32_t(random_())});
    }

    // A number for a key, by what the key is; the walk tries the edges of
    // each kind's range, and values past them.
    uint32_t RandomValue(int key) {
        switch (SettingsKeys[key].kind) {
        case WordKind:
            if (key == MaxStepsKey)
                return Pick({0, 1, 2, 3, 8, 8, 64, 65, 1000, 4294967295u});
            if (key == AccelerateKey)
                return Pick({0, 1, 2, 3, 16, 17, 4294967295u, uint32_t(random_() % 20)});
            if (key == ReverseGuardKey)
                return Pick({0, 0, 30, 80, 100, 1000, 1001, 70000});
            if (key == SensitivityKey)
                return Pick({0, 1, 60, 119, 120, 121, 240, 32767, 32768, 65535, 65536, 65656,
                             4294967295u, uint32_t(random_() % 70000)});
            if (key == NotchKey)
                return Pick({0, 0, 1, 40, 120, 120, 121, 65535, 65536, uint32_t(random_() % 500)});
            return Pick({0, 0, 30, 100, 65535, 70000, uint32_t(random_() % 300)});
        case FlagKind:
            return Pick({0, 1, uint32_t(-1), 2, 7});
        case EventKind:
            if (SettingsKeys[key].place == ModuleKey)
                return RandomIdentifier();
            return Pick({0, 0, 7, 8, 9, ForwardSlow, BackFast, DefaultToggle, uint32_t(random_())});
        case ChoiceKind:
        case LeverKind:
        case ClassKind:
        case WhereKind:
            return 0;
        }
        return 0;
    }

    // An area's Where: mostly four numbers, at and past the range's ends,
    // with white space and a comment now and then; else three or five, a
    // letter, a comment without white space before it.
    std::string RandomWhere() {
        int count = Chance(90) ? 4 : Pick({3, 5});
        std::string text = Chance(10) ? " " : "";
        uint32_t v[5];
        for (uint32_t& n : v)
            n = Pick({0, 10, 25, 30, 50, 50, 60, 75, 99, 100, 101, uint32_t(random_() % 101)});
        for (int n : {0, 1})  // mostly a rectangle with room in it
            if (Chance(75) && v[n] < 100 && v[n + 2] <= v[n])
                v[n + 2] = std::min<uint32_t>(100, v[n] + Pick({1, 15, 25, 50, 100}));
        for (int n = 0; n < count; ++n) {
            if (n)
                text += Pick({0, 0, 0, 1, 2}) == 0 ? "," : Pick({0, 1}) ? " , " : ",\t";
            text += Chance(3) ? "0" + std::to_string(v[n]) : std::to_string(v[n]);
        }
        switch (random_() % 16) {
        case 0: return text + " ; an area";
        case 1: return text + ";x";
        case 2: return text + " x";
        case 3: return "a" + text;
        default: return text;
        }
    }

    // A text for a name-valued key: its names in any case, with a comment
    // after, misspelt, or none of them.
    std::string RandomText(int key) {
        switch (SettingsKeys[key].kind) {
        case ChoiceKind: {
            const SettingsKeyInfo& info = SettingsKeys[key];
            std::string name = info.choices[random_() % info.choiceCount];
            switch (random_() % 5) {
            case 0: return Lower(name);
            case 1: return name + " ; a comment";
            case 2: return "bogus";
            default: return name;
            }
        }
        case LeverKind: {
            const char* const names[] = {"Propeller", "ELEVATORTRIM", "zoom ; the view", "Throttle",
                                         "Propellor", "", "None"};
            return names[random_() % 7];
        }
        case ClassKind: {
            const char* const classes[] = {"Wheel Model Panel", "wheel model PANEL ; the map",
                                           "  Wheel Model Panel\t", "Wheel Model Panel;2", "Wheel",
                                           "ListBox", "Wheel Model Pane", "; Wheel Model Panel"};
            return classes[random_() % 8];
        }
        case WhereKind:
            return RandomWhere();
        case WordKind:
        case EventKind:
        case FlagKind:
            return "";
        }
        return "";
    }

    FileSettings RandomSettings() {
        FileSettings f;
        f.exists = Chance(85);
        for (int section = 0; section < SectionCount; ++section) {
            bool used = section == 0 || Chance(section >= FirstArea ? 50 : 35);
            for (int key = 0; key < SettingsKeyCount; ++key) {
                bool event = SettingsKeys[key].rule == LeverEvent;
                f.has[section][key] = used && Allowed(section, key) &&
                                      Chance(section == 0 && event ? 25 : key == WhereKey ? 90 : 55);
                f.value[section][key] = RandomValue(key);
                f.text[section][key] = RandomText(key);
            }
        }
        return f;
    }

    void Write(FileSettings& f) {
        f.serial = ++saves_;
        if (!f.exists) {
            module().RemoveFile("WheelThrottle.ini");
            return;
        }
        module().WriteFile("WheelThrottle.ini", Text(f));
        // As a pilot saves the file and raises the reload a while later: a
        // reload right after a save waits for the file to be quiet, which
        // tests of its own cover, and the walk does not wait with it. Each
        // save's write time is its own, a millisecond after the last.
        module().SetWriteTime("WheelThrottle.ini", clock_->SystemTimeAt(int64_t(clock_->Now()) - 100000 + saves_));
    }

    static std::string Text(const FileSettings& f) {
        std::ostringstream text;
        for (int section = 0; section < SectionCount; ++section) {
            text << "[" << SectionOf(section) << "]\n";
            for (int key = 0; key < SettingsKeyCount; ++key) {
                if (!f.has[section][key])
                    continue;
                text << SettingsKeys[key].name << "=";
                KeyKind kind = SettingsKeys[key].kind;
                if (kind == ChoiceKind || kind == LeverKind || kind == ClassKind || kind == WhereKind)
                    text << f.text[section][key] << "\n";
                else
                    text << f.value[section][key] << "\n";
            }
        }
        return text.str();
    }
    int saves_ = 0;

    // Messages are stamped with the walk's own clock by a hook that comes
    // before the module's in the chain; each start puts the module's first,
    // so the stamper is put back after it.
    void Restamp() {
        stamper_.reset();
        stamper_ = std::make_unique<TestHook>();
        stamper_->stampTime = true;
    }

    void TearDown() override {
        clock_.reset();
        stamper_.reset();
        if (windows_[TheView])
            DestroyWindow(windows_[TheView]);  // the others with it
        ModuleTest::TearDown();
    }

    void MakeWindows() {
        for (const char* name : {"WheelModelView", PanelClass}) {
            WNDCLASSA windowClass = {};
            windowClass.lpfnWndProc = DefWindowProcA;
            windowClass.hInstance = GetModuleHandleA(nullptr);
            windowClass.lpszClassName = name;
            RegisterClassA(&windowClass);
        }
        auto make = [](const char* name, DWORD style, HWND parent) {
            return CreateWindowA(name, "", style, 0, 0, 50, 50, parent, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
        };
        windows_[TheView] = make("WheelModelView", WS_POPUP, nullptr);
        // The main window the areas are measured on: a popup's client area
        // is the whole window.
        MoveWindow(windows_[TheView], ViewLeft, ViewTop, ViewWidth, ViewHeight, FALSE);
        RECT client;
        POINT corner = {0, 0};
        GetClientRect(windows_[TheView], &client);
        ClientToScreen(windows_[TheView], &corner);
        ASSERT_EQ(corner.x, ViewLeft);
        ASSERT_EQ(corner.y, ViewTop);
        ASSERT_EQ(client.right, ViewWidth);
        ASSERT_EQ(client.bottom, ViewHeight);
        windows_[AList] = make("ListBox", WS_CHILD, windows_[TheView]);
        windows_[APanel] = make(PanelClass, WS_CHILD, windows_[TheView]);
        windows_[AnOwnedWindow] = make("WheelModelView", WS_POPUP, windows_[TheView]);
        for (int t = TheView; t < TargetCount; ++t)
            ASSERT_NE(windows_[t], nullptr) << "window " << t;
    }

    std::unique_ptr<TestHook> stamper_;
    std::unique_ptr<ModuleClock> clock_;
    HWND windows_[TargetCount] = {};
};

TEST_P(ModelTest, RandomStepsMatchTheReferenceModel) {
    const unsigned seed = BaseSeed() + unsigned(GetParam());
    std::cout << "model walk seed " << seed << " (replay: WHEEL_MODEL_SEED=" << BaseSeed()
              << ")" << std::endl;
    random_.seed(seed);

    MakeWindows();
    Model model;
    FileSettings file = RandomSettings();
    ModuleCopy& copy = Load();
    // A reload that finds no readable file waits half a second for one; on
    // the module's own clock that wait costs the walk nothing.
    clock_ = std::make_unique<ModuleClock>(copy);
    Write(file);
    copy.SupplyThroughPanels(PrimaryTable);
    copy.Start();
    Restamp();
    model.Start(file);
    DWORD clock = 0xFFFFF000u - (random_() % 1000);  // the millisecond counter wraps early on

    const UINT others[] = {WM_NULL, WM_MOUSEHWHEEL, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_KEYDOWN,
                           WM_TIMER, WM_USER, WM_MOUSEWHEEL - 1, WM_MOUSEWHEEL + 1};
    std::deque<std::string> recent;  // the last few steps, for a failure
    for (int step = 0; step < StepsPerWalk; ++step) {
        std::ostringstream action;
        std::vector<uint32_t> expected;
        int32_t returned = -1, expectedReturn = -1;
        UINT handedOn = 0, expectedHandedOn = 0;
        std::string peekMismatch;
        std::vector<UINT> expectedSounds;
        size_t soundsBefore = SoundsPlayed().size();
        size_t callsBefore = HostCalls().size();
        std::vector<std::pair<int, int>> expectedRegistrations;
        unsigned roll = random_() % 1000;
        // Time passes on the module's clock between the host's calls.
        if (roll < 450 || (roll >= 750 && roll < 960))
            clock_->Advance(Pick({0, 0, 0, 50, 99, 100, 400, 499, 500, 1000}));
        model.now = clock_->Now();
        if (roll < 450) {
            int16_t delta = RandomDelta();
            const WORD flags = MK_SHIFT | MK_CONTROL | MK_LBUTTON | MK_RBUTTON | MK_MBUTTON |
                               MK_XBUTTON1 | MK_XBUTTON2;
            WORD keys = WORD(random_() & random_() & flags);  // each held a quarter of the time
            bool alt = Chance(25);
            bool peekFirst = Chance(15);
            // Mostly on or beside a whole percent of the main window's
            // client area, its edges included; now and then anywhere.
            LPARAM position = LPARAM(random_());
            if (Chance(80)) {
                // Half the time at one of the percentages areas are made of.
                auto percent = [&] {
                    return Chance(50) ? int(Pick({0, 10, 25, 30, 50, 60, 75, 99, 100}))
                                      : int(random_() % 121) - 10;
                };
                int x = ViewLeft + ViewWidth * percent() / 100 + int(Pick({0, 0, 0, 1})) - int(Pick({0, 0, 0, 1}));
                int y = ViewTop + ViewHeight * percent() / 100 + int(Pick({0, 0, 1})) - int(Pick({0, 0, 1}));
                position = MAKELPARAM(WORD(int16_t(x)), WORD(int16_t(y)));
            }
            clock += Pick({0, 1, 10, 29, 30, 31, 99, 100, 101, 1000, 65535, 65536,
                           uint32_t(random_())});
            stamper_->time = clock;
            Target target = Target(random_() % TargetCount);
            action << "wheel " << delta << " keys " << keys << (alt ? " alt" : "") << " at "
                   << clock << " for window " << target << " pointer " << int16_t(position & 0xFFFF) << ","
                   << int16_t((position >> 16) & 0xFFFF) << (peekFirst ? ", peeked first" : "");
            Model peekedModel = model;  // a peek keeps nothing, and does not look at the file
            bool peekWithheld = peekedModel.Wheel(delta, keys, alt, clock, target, position).withheld;
            model.Look(file, expectedSounds);
            Model::Outcome outcome = model.Wheel(delta, keys, alt, clock, target, position);
            HoldAlt(alt);
            if (target == NoWindow)
                PostThreadMessageA(GetCurrentThreadId(), WM_MOUSEWHEEL, WheelWParam(delta, keys),
                                   position);
            else
                PostMessageA(windows_[target], WM_MOUSEWHEEL, WheelWParam(delta, keys), position);
            MSG msg = {};
            if (peekFirst) {
                PeekMessageA(&msg, nullptr, WM_MOUSEWHEEL, WM_MOUSEWHEEL, PM_NOREMOVE);
                if (msg.message != (peekWithheld ? UINT(WM_NULL) : UINT(WM_MOUSEWHEEL)))
                    peekMismatch = "the peek handed on " + std::to_string(msg.message);
            }
            PeekMessageA(&msg, nullptr, WM_MOUSEWHEEL, WM_MOUSEWHEEL, PM_REMOVE);
            handedOn = msg.message;
            HoldAlt(false);
            expected = outcome.events;
            expectedHandedOn = outcome.withheld ? WM_NULL : WM_MOUSEWHEEL;
        } else if (roll < 550) {
            UINT message = others[random_() % (sizeof others / sizeof others[0])];
            action << "message " << message;
            handedOn = PostAndPeek(message, WheelWParam(RandomDelta()), 0).message;
            expectedHandedOn = message;
        } else if (roll < 600) {
            action << "SetControlActive";
            copy.SetControlActive();
            model.active = 1;
        } else if (roll < 650) {
            action << "SetControlInactive";
            copy.SetControlInactive();
            model.active = 0;
        } else if (roll < 720) {
            action << "ToggleControl";
            returned = copy.ToggleControl();
            model.active = !model.active;
            expectedReturn = model.active;
        } else if (roll < 750) {
            action << "IsControlActive";
            returned = copy.IsControlActive();
            expectedReturn = model.active;
        } else if (roll < 960) {
            uint32_t event = Chance(70) ? Pick({model.on, model.off, model.toggle, model.reload})
                                        : RandomIdentifier();
            action << "host event " << event;
            DispatchHostEvent(event, uint32_t(random_()));
            expectedSounds = model.HostEvent(event, file);
        } else if (roll < 980) {
            file = RandomSettings();
            bool reload = Chance(50);
            action << "settings rewritten" << (reload ? ", reload event" : "");
            Write(file);
            if (reload) {
                DispatchHostEvent(model.reload);
                expectedSounds = model.HostEvent(model.reload, file);
            }
        } else if (roll < 988) {
            file = RandomSettings();
            action << "settings rewritten, stop, start";
            Write(file);
            copy.Stop();
            copy.Start();
            Restamp();
            expectedRegistrations = model.Stop();
            for (auto call : model.Start(file))
                expectedRegistrations.push_back(call);
        } else if (roll < 994) {
            // Now and then with the other table handed through Panels.
            if (Chance(30)) {
                model.table = model.table == PrimaryTable ? OtherTable : PrimaryTable;
                copy.SupplyThroughPanels(Table(model.table));
            }
            action << "start, Panels holding table " << model.table;
            copy.Start();
            Restamp();
            expectedRegistrations = model.Start(file);
        } else {
            action << "stop";
            copy.Stop();
            expectedRegistrations = model.Stop();
        }

        std::vector<uint32_t> sent = TakeEvents();
        // The host's calls of the step, by entry and table: every event sent
        // through the table in use, each registration through its own.
        std::vector<Call> calls = HostCalls();
        std::vector<std::pair<int, int>> registrations;
        std::string calledThrough;
        for (size_t c = callsBefore; c < calls.size(); ++c) {
            if (calls[c].entry == SendEventEntry && calls[c].table != model.table)
                calledThrough = "an event sent through table " + std::to_string(calls[c].table);
            if (calls[c].entry == RegisterEventHandlerEntry || calls[c].entry == UnregisterEventHandlerEntry)
                registrations.push_back({calls[c].entry, calls[c].table});
        }
        if (registrations != expectedRegistrations)
            calledThrough += " registrations " + ::testing::PrintToString(registrations) + ", expected " +
                             ::testing::PrintToString(expectedRegistrations);
        std::vector<UINT> allSounds = SoundsPlayed();
        std::vector<UINT> sounds(allSounds.begin() + long(soundsBefore), allSounds.end());
        int32_t state = copy.IsControlActive();
        if (sent != expected || state != model.active || returned != expectedReturn ||
            handedOn != expectedHandedOn || !peekMismatch.empty() || sounds != expectedSounds ||
            !calledThrough.empty() || !HostFaults().empty()) {
            // One screen: the first failing walk of the run in full, those
            // after it in one line each.
            std::ostringstream said;
            said << "walk " << GetParam() << " differs at step " << step << ": " << action.str()
                 << " (replay: WHEEL_MODEL_SEED=" << BaseSeed()
                 << " --gtest_filter=Walks/ModelTest.RandomStepsMatchTheReferenceModel/" << GetParam()
                 << ")";
            static bool oneSaidInFull = false;
            if (!std::exchange(oneSaidInFull, true)) {
                auto differs = [&](const char* what, const std::string& got, const std::string& want) {
                    if (got != want)
                        said << "\n  " << what << " " << got << ", expected " << want;
                };
                using ::testing::PrintToString;
                differs("events", PrintToString(sent), PrintToString(expected));
                differs("state", std::to_string(state), std::to_string(model.active));
                differs("returned", std::to_string(returned), std::to_string(expectedReturn));
                differs("handed on", std::to_string(handedOn), std::to_string(expectedHandedOn));
                differs("sounds", PrintToString(sounds), PrintToString(expectedSounds));
                for (const std::string& more : {peekMismatch, calledThrough})
                    if (!more.empty())
                        said << "\n  " << more;
                if (!HostFaults().empty())
                    said << "\n  faults " << PrintToString(HostFaults());
                said << "\n  the steps before:";
                for (const std::string& before : recent)
                    said << "\n    " << before;
                said << "\n  the settings file:"
                     << (file.exists ? "\n    " + Indented(Text(file)) : std::string(" none"));
            }
            ADD_FAILURE() << said.str();
            return;
        }
        recent.push_back("step " + std::to_string(step) + ": " + action.str());
        if (recent.size() > 4)
            recent.pop_front();
    }
}

INSTANTIATE_TEST_SUITE_P(Walks, ModelTest, ::testing::Range(0, WalkCount));

// The walks write every key of the settings table; the model must know what
// each one does.
TEST(ModelKeys, KnowsEveryKeyOfTheTable) {
    for (int key = 0; key < SettingsKeyCount; ++key)
        EXPECT_NE(std::find(std::begin(ModelKeys), std::end(ModelKeys), SettingsKey(key)), std::end(ModelKeys))
            << "the model does not know " << SettingsKeys[key].name;
}

}  // namespace
}  // namespace fake
