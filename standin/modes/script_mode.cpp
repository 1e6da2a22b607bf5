// Script mode: one action of the host a line, the script checked whole
// before any line runs; and the built-in demonstration, a script of its own.
#include <windows.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "hostkit/module_files.h"
#include "module/host/host_interface.h"
#include "module/wheel/wheel_turn.h"
#include "standin/modes/modes.h"
#include "standin/parts/follower.h"
#include "standin/parts/host_actions.h"
#include "standin/parts/report.h"
#include "standin/parts/settings_check.h"
#include "standin/parts/settings_file.h"
#include "standin/parts/settings_parse.h"
#include "standin/parts/text.h"

namespace standin {
namespace {

enum class LineKind {
    Wheel,
    Peek,  // a wheel message peeked at, then removed
    Wait,
    Event,
    SetControlActive,
    SetControlInactive,
    ToggleControl,
    IsControlActive,
    Start,
    Stop,
    Gauge,
    Save,     // the settings file saved, a key of it set first where the line names one
    Comment,  // a whole-line comment, shown in the log as it stands
};

// An event line names a number, or a switching role (SwitchRoles).
constexpr int NoRole = -1;

struct ScriptLine {
    LineKind kind = LineKind::Comment;
    int lineNumber = 0;
    int32_t delta = 0;  // wheel
    WORD keys = 0;      // wheel: MK_SHIFT, MK_CONTROL
    bool alt = false;   // wheel: Alt held on the keyboard
    bool at = false;    // wheel: the pointer placed, at x, y percent of the view
    int x = 50, y = 50;  // wheel: else at the view's centre
    int role = NoRole;    // event: the switching role it raises, or NoRole for a number
    uint32_t number = 0;  // event id, gauge routine, or milliseconds to wait
    uint32_t value = 0;   // gauge routine argument
    std::string text;     // comment; save: the key's section
    std::string line;     // save: Key=Value, or empty to save the file as it stands
};

// The words a line may begin with.
const char LineWords[] =
    "wheel, peek, wait, event, reload, start, stop, SetControlActive, SetControlInactive, "
    "ToggleControl, IsControlActive, gauge, save";

// A whole decimal number within [low, high].
bool ParseNumber(const std::string& word, long long low, long long high, long long& out) {
    if (word.empty() || word.size() > 12)
        return false;
    char* end = nullptr;
    long long value = std::strtoll(word.c_str(), &end, 10);
    if (*end != '\0' || value < low || value > high)
        return false;
    out = value;
    return true;
}

// Cut to a readable length: a line may hold anything.
std::string Quoted(const std::string& word) {
    const size_t most = 40;
    return "\"" + (word.size() > most ? word.substr(0, most) + "...\" (" + std::to_string(word.size()) +
                                            " characters)"
                                      : word + "\"");
}

// "ctrl, shift, alt, rbutton, mbutton, xbutton1 and xbutton2".
std::string HeldWords() {
    std::vector<std::string> words;
    for (int route = CtrlRoute; route < RouteCount; ++route)
        words.push_back(RouteTable[route].scriptWord);
    return JoinWords(words, "and");
}

// "2 and 5": the gauge routines that take a value.
std::string ValueRoutines() {
    std::vector<std::string> numbers;
    for (int routine = 1; routine <= GaugeRoutineCount; ++routine)
        if (GaugeRoutineTakesValue(routine))
            numbers.push_back(std::to_string(routine));
    return JoinWords(numbers, "and");
}

// "on, off, toggle or reload".
std::string RoleWords() {
    std::vector<std::string> words;
    for (const SwitchRoleInfo& role : SwitchRoles)
        words.push_back(role.word);
    return JoinWords(words, "or");
}

// "25,80": the pointer at 25% of the view's width from its left, 80% of its
// height from its top.
bool ParsePoint(const std::string& word, ScriptLine& line) {
    size_t comma = word.find(',');
    long long x = 0, y = 0;
    if (comma == std::string::npos || !ParseNumber(word.substr(0, comma), 0, 100, x) ||
        !ParseNumber(word.substr(comma + 1), 0, 100, y))
        return false;
    line.at = true;
    line.x = int(x);
    line.y = int(y);
    return true;
}

bool ParseLine(std::vector<std::string> words, ScriptLine& line, std::string& why) {
    std::string name = Lower(words[0]);
    size_t arguments = words.size() - 1;
    long long number = 0;
    if (name == "wait") {
        line.kind = LineKind::Wait;
        if (arguments != 1 || !ParseNumber(words[1], 0, 60000, number)) {
            why = "wait needs a time in milliseconds, a whole number from 0 to 60000";
            return false;
        }
        line.number = uint32_t(number);
        return true;
    }
    if (name == "wheel" || name == "peek") {
        line.kind = name == "wheel" ? LineKind::Wheel : LineKind::Peek;
        if (arguments < 1 || !ParseNumber(words[1], -32768, 32767, number)) {
            why = name + " needs a delta, a whole number from -32768 to 32767";
            if (arguments >= 1)
                why += ", not " + Quoted(words[1]);
            return false;
        }
        line.delta = int32_t(number);
        for (size_t i = 2; i < words.size(); ++i) {
            std::string key = Lower(words[i]);
            if (key == "at") {
                if (!ParsePoint(i + 1 < words.size() ? words[i + 1] : "", line)) {
                    why = name + " at needs where the pointer is, in percent of the view's width and "
                                 "height, two whole numbers from 0 to 100: at 25,80";
                    if (i + 1 < words.size())
                        why += ", not " + Quoted(words[i + 1]);
                    return false;
                }
                ++i;
                continue;
            }
            int route = CtrlRoute;
            while (route < RouteCount && key != RouteTable[route].scriptWord)
                ++route;
            if (route == AltRoute) {
                line.alt = true;
            } else if (route < RouteCount) {
                line.keys |= RouteTable[route].keyFlag;
            } else {
                why = name + " takes the held keys and buttons " + HeldWords() +
                      ", and where the pointer is (at X,Y), after its delta, not " + Quoted(words[i]);
                return false;
            }
        }
        return true;
    }
    if (name == "event") {
        line.kind = LineKind::Event;
        std::string word = arguments == 1 ? Lower(words[1]) : "";
        for (int role = OnRole; role < RoleCount; ++role)
            if (word == SwitchRoles[role].word)
                line.role = role;
        if (line.role == NoRole) {
            if (arguments == 1 && ParseNumber(words[1], 0, 4294967295LL, number)) {
                line.number = uint32_t(number);
            } else {
                why = "event needs one event number from 0 to 4294967295, or " + RoleWords();
                return false;
            }
        }
        return true;
    }
    if (name == "reload") {
        line.kind = LineKind::Event;
        line.role = ReloadRole;
        if (arguments) {
            why = "reload takes nothing after it, not " + Quoted(words[1]);
            return false;
        }
        return true;
    }
    if (name == "save") {
        line.kind = LineKind::Save;
        if (arguments == 0)
            return true;
        std::string section = words[1];
        if (section.size() > 2 && section.front() == '[' && section.back() == ']')
            section = section.substr(1, section.size() - 2);
        for (size_t i = 2; i < words.size(); ++i)
            line.line += (i > 2 ? " " : "") + words[i];
        size_t equals = line.line.find('=');
        if (section.empty() || section.find_first_of("[]") != std::string::npos || equals == 0 ||
            equals == std::string::npos) {
            why = "save takes nothing, or a section and a line to set in it first: save Config "
                  "Sensitivity=240";
            return false;
        }
        line.text = section;
        return true;
    }
    if (name == "gauge") {
        line.kind = LineKind::Gauge;
        if (arguments < 1 || arguments > 2 || !ParseNumber(words[1], 1, GaugeRoutineCount, number)) {
            why = "gauge needs a routine number from 1 to " + std::to_string(GaugeRoutineCount) +
                  ", and a value for routines " + ValueRoutines();
            return false;
        }
        line.number = uint32_t(number);
        bool takesValue = GaugeRoutineTakesValue(int(number));
        if (takesValue != (arguments == 2) ||
            (takesValue && !ParseNumber(words[2], 0, 4294967295LL, number))) {
            why = takesValue ? "gauge routine " + words[1] + " needs a value from 0 to 4294967295"
                             : "gauge routine " + words[1] + " takes no value";
            return false;
        }
        line.value = uint32_t(number);
        return true;
    }
    const struct {
        const char* word;
        LineKind kind;
    } plain[] = {
        {"start", LineKind::Start},
        {"stop", LineKind::Stop},
        {"setcontrolactive", LineKind::SetControlActive},
        {"setcontrolinactive", LineKind::SetControlInactive},
        {"togglecontrol", LineKind::ToggleControl},
        {"iscontrolactive", LineKind::IsControlActive},
    };
    for (const auto& p : plain) {
        if (name == p.word) {
            line.kind = p.kind;
            if (arguments) {
                why = words[0] + " takes nothing after it, not " + Quoted(words[1]);
                return false;
            }
            return true;
        }
    }
    why = "unknown step " + Quoted(words[0]) + " (steps: " + LineWords + ")";
    return false;
}

// The switching events the module listens for: those of its last start.
uint32_t EventFor(const ScriptLine& line) {
    return line.role == NoRole ? line.number : RoleEvent(SettingsInEffect().values, line.role);
}

// Parses the whole script; on the first bad line, false and "source:line: why",
// and false too for a script with no line to run or one that is not plain text. A
// UTF-8 byte-order mark is skipped.
bool ParseScript(const std::string& file, const std::string& source, std::vector<ScriptLine>& lines,
                 std::string& error) {
    if (file.compare(0, 2, "\xFF\xFE") == 0 || file.compare(0, 2, "\xFE\xFF") == 0 ||
        file.find('\0') != std::string::npos) {
        error = source + ": the script is saved as UTF-16 or holds NUL bytes; save it as plain "
                         "text (ANSI or UTF-8) and try again";
        return false;
    }
    std::string text = file.compare(0, 3, "\xEF\xBB\xBF") == 0 ? file.substr(3) : file;
    std::vector<std::string> texts = SplitLines(text);
    for (int number = 1; number <= int(texts.size()); ++number) {
        std::string written = texts[number - 1];
        size_t first = written.find_first_not_of(" \t");
        if (first != std::string::npos && written[first] == '#') {
            ScriptLine comment;
            comment.lineNumber = number;
            comment.text = written.substr(first);
            lines.push_back(comment);
            continue;
        }
        written = written.substr(0, written.find('#'));
        std::vector<std::string> words = SplitWords(written);
        if (words.empty())
            continue;
        ScriptLine line;
        line.lineNumber = number;
        std::string why;
        if (!ParseLine(words, line, why)) {
            error = source + ":" + std::to_string(number) + ": " + why;
            return false;
        }
        lines.push_back(line);
    }
    bool any = false;
    const ScriptLine* firstWheel = nullptr;
    const ScriptLine* start = nullptr;
    for (const ScriptLine& line : lines) {
        any = any || line.kind != LineKind::Comment;
        if (!firstWheel && (line.kind == LineKind::Wheel || line.kind == LineKind::Peek))
            firstWheel = &line;
        if (!start && line.kind == LineKind::Start)
            start = &line;
    }
    if (!any) {
        error = source + ": the script has no steps, so there is nothing to run (steps: " +
                LineWords + ")";
        return false;
    }
    // The simulator starts the module before the pilot flies; a script that
    // never does would say "not started" at every turn.
    if (firstWheel && !start) {
        error = source + ": the script turns the wheel (line " + std::to_string(firstWheel->lineNumber) +
                ") but has no start step, so the module would see no turn: put start before the "
                "first wheel step";
        return false;
    }
    return true;
}

// The built-in demonstration, its commentary true to the settings in effect.
std::string DemoScript(const WheelSettings& s) {
    // With the usual settings the commentary can say what each turn sends;
    // with others the results say it.
    const RouteSettings& main = s.Routes[MainRoute];
    bool usual = s.Sensitivity == SettingsKeys[SensitivityKey].fallback && !s.Notch && !s.FastWithin &&
                 !main.Invert;
    for (int kind = 0; kind < TurnKinds; ++kind)
        usual = usual && main.Events[kind] == Levers[ThrottleLever].events[kind];
    auto say = [usual](const char* what, const char* speed) {
        return std::string(what) + (usual ? std::string(": ") + speed : std::string());
    };
    // The wheel moves the throttle only while the modifier is held.
    std::string keys = s.Modifier ? std::string(" ") + RouteTable[ModifierKeyRoute[s.Modifier]].scriptWord
                                  : std::string();
    // An event that is none of the switching events.
    uint32_t other = 65600;
    while (other == s.SetControlActive || other == s.SetControlInactive || other == s.ToggleControl)
        ++other;

    std::string text = "# The simulator starts the module, then the pilot turns the wheel";
    text += s.Modifier ? std::string(" with ") + ModifierNames[s.Modifier] + " held.\n" : ".\n";
    if (!usual)
        text += "# The settings file is not at its defaults: what each turn sends follows from it.\n";
    text += "start\n";
    text += "wheel 120" + keys + "      # " + say("one notch forward", "slow") + "\n";
    text += "wheel -120" + keys + "     # " + say("one notch back", "slow") + "\n";
    text += "wheel 360" + keys + "      # " + say("three notches in one message", "one fast event") + "\n";
    text += "wheel -240" + keys + "     # " + say("two back at once", "fast") + "\n";
    text += "# A key bound to the toggle event switches the wheel control off and on.\n"
            "event toggle\n"
            "wheel 120" + keys + "\n"
            "event toggle\n"
            "wheel 120" + keys + "\n"
            "# Other code in the simulator can switch it through the exported functions.\n"
            "SetControlInactive\n"
            "wheel -120" + keys + "\n"
            "ToggleControl\n"
            "IsControlActive\n"
            "# Events that are not the module's change nothing.\n"
            "event " + std::to_string(other) + "\n"
            "# Stopped, the module neither sees the wheel nor hears the switching events.\n"
            "stop\n"
            "wheel 120" + keys + "\n"
            "event off\n"
            "start\n"
            "wheel 120" + keys + "\n"
            "stop\n";
    return text;
}

// The simulator's main window, for the wheel steps that say where the
// pointer is and for every wheel step while the settings have areas: a
// window of the stand-in host's own class, of a known client size, never
// shown (the module measures its client area, shown or not). Without it,
// as without areas, a wheel message is for no window.
const int ViewWidth = 1000, ViewHeight = 600;  // pixels, so that each percent is a whole pixel
struct View {
    bool tried = false;
    HWND window = nullptr;
};

HWND ViewWindow(View& view) {
    if (!view.tried) {
        view.tried = true;
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = StandInWindowClass;
        RegisterClassA(&windowClass);
        view.window = CreateWindowA(StandInWindowClass, "", WS_POPUP, 100, 100, ViewWidth, ViewHeight,
                                    nullptr, nullptr, windowClass.hInstance, nullptr);
    }
    return view.window;
}

// Sets Key=Value in the section, or saves the file as it stands: a new
// write time, as an editor's save gives it. False with the reason.
bool SaveSettingsFile(const ScriptLine& line, std::string& why) {
    const std::string& path = SettingsInEffect().path;
    if (path.empty()) {
        why = "the module's path is too long to name a settings file beside it: nothing was saved";
        return false;
    }
    std::wstring file = hostkit::Wide(path);
    bool saved = false;
    if (!line.line.empty()) {
        size_t equals = line.line.find('=');
        std::string key = Trim(line.line.substr(0, equals)), value = Trim(line.line.substr(equals + 1));
        saved = WritePrivateProfileStringW(hostkit::Wide(line.text).c_str(), hostkit::Wide(key).c_str(),
                                           hostkit::Wide(value).c_str(), file.c_str()) != 0;
    } else {
        FILETIME written;
        std::string text;
        if (!StampOf(path, written)) {
            why = "there is no settings file to save: nothing was saved";
            return false;
        }
        if (!ReadWholeFile(path, text)) {
            why = "the settings file cannot be read to save it again: " + WhyUnreadable(path);
            return false;
        }
        HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD done = 0;
        saved = handle != INVALID_HANDLE_VALUE &&
                WriteFile(handle, text.data(), DWORD(text.size()), &done, nullptr) && done == text.size();
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
    if (!saved)
        why = "the settings file cannot be written: it is read-only, or another program holds it open; "
              "nothing was saved";
    return saved;
}

// One line, done on this thread as the simulator's own loop would, and
// what came of it.
ActionResult RunLine(const ScriptLine& line, ModuleUnderTest& module, View& view) {
    switch (line.kind) {
    case LineKind::Comment:
        break;
    case LineKind::Wait:
    {
        Sleep(line.number);
        // Time passes and nothing else: the control's state is as the step before left it.
        ActionResult waited = FinishAction(module, "wait " + std::to_string(line.number) + " ms");
        waited.instead = "time passes";
        return waited;
    }
    case LineKind::Wheel:
    case LineKind::Peek: {
        bool peek = line.kind == LineKind::Peek;
        std::string what = (peek ? "peek " : "wheel ") + Signed(line.delta);
        for (int route = CtrlRoute; route < RouteCount; ++route)
            if (route == AltRoute ? line.alt : (line.keys & RouteTable[route].keyFlag) != 0)
                what += std::string(" ") + RouteTable[route].scriptWord;
        if (line.at)
            what += " at " + std::to_string(line.x) + "," + std::to_string(line.y);
        WheelPointer pointer;
        if (line.at || AnyArea(SettingsInEffect().values))
            pointer.window = ViewWindow(view);
        if (line.at && !pointer.window)
            return RefusedAction(module, what, "there is no desktop here to hold a window to point at: "
                                               "nothing was retrieved");
        pointer.x = ViewWidth * line.x / 100;
        pointer.y = ViewHeight * line.y / 100;
        return TurnWheel(module, line.delta, line.keys, line.alt, peek, pointer, what);
    }
    case LineKind::Save: {
        std::string what = line.line.empty() ? "save" : "save [" + line.text + "] " + line.line;
        std::string why;
        if (!SaveSettingsFile(line, why))
            return RefusedAction(module, what, why);
        return RefusedAction(module, what, "the settings file is saved");
    }
    case LineKind::Event: {
        uint32_t event = EventFor(line);
        std::string what = "event " + std::to_string(event);
        if (line.role != NoRole)
            what += std::string(" (") + SwitchRoles[line.role].word + ")";
        if (line.role == ReloadRole && !event)
            return RefusedAction(module, "reload", "there is no reload event, as the settings say "
                               "ReloadSettings=0: nothing was raised");
        return RaiseEvent(module, event, what);
    }
    case LineKind::SetControlActive:
        module.SetControlActive();
        return FinishAction(module, "SetControlActive");
    case LineKind::SetControlInactive:
        module.SetControlInactive();
        return FinishAction(module, "SetControlInactive");
    case LineKind::ToggleControl: {
        int32_t now = module.ToggleControl();
        return FinishAction(module, "ToggleControl = " + std::to_string(now));
    }
    case LineKind::IsControlActive: {
        int32_t now = module.IsControlActive();
        return FinishAction(module, "IsControlActive = " + std::to_string(now));
    }
    case LineKind::Start:
        return StartModule(module, "start");
    case LineKind::Stop:
        return StopModule(module, "stop");
    case LineKind::Gauge: {
        std::string what = "gauge " + std::to_string(line.number);
        if (GaugeRoutineTakesValue(int(line.number)))
            what += " " + std::to_string(line.value);
        module.CallGaugeRoutine(int(line.number), line.value);
        return FinishAction(module, what);
    }
    }
    return FinishAction(module, "");
}

// Loads the module, says what the check finds and the settings in effect,
// runs the lines and, when the script leaves the module started, stops it.
int RunScript(const ModeOptions& options, const std::vector<ScriptLine>* given) {
    ModuleUnderTest module;
    std::string loadError;
    if (!OpenModule(module, options.modulePath, options.way, loadError)) {
        std::fprintf(stderr, "%s\n", loadError.c_str());
        return CannotLoad;
    }
    const SettingsFile& file = SettingsInEffect();
    PrintLines(CheckReport(file, CheckSettings(module.Path(), file)));
    PrintLines(SettingsReport(module.Path(), module.Way(), file));
    std::vector<ScriptLine> demo;
    std::string error;
    if (!given)
        ParseScript(DemoScript(file.values), "demo", demo, error);
    bool partNotchNoted = false;
    View view;
    for (const ScriptLine& line : given ? *given : demo) {
        if (line.kind == LineKind::Comment) {
            PrintLine(line.text);
            continue;
        }
        PrintLines(DescribeAction(RunLine(line, module, view), SettingsInEffect().values));
        if (line.kind == LineKind::Wheel || line.kind == LineKind::Peek) {
            std::string note = PartNotchNote(SettingsInEffect().values, line.delta, partNotchNoted);
            if (!note.empty())
                PrintLine(note);
        }
    }
    if (module.Started())
        PrintLines(DescribeAction(StopModule(module, "stop (the script's end)"), SettingsInEffect().values));
    if (view.window)
        DestroyWindow(view.window);
    return Done;
}

}  // namespace

// The whole script is checked before anything is loaded or run.
int ScriptMode(const ModeOptions& options) {
    std::string text, error;
    if (!ReadWholeFile(options.scriptName, text)) {
        std::fprintf(stderr, "cannot read the script %s: %s\n", options.scriptName.c_str(),
                     WhyUnreadable(options.scriptName).c_str());
        return NothingToRun;
    }
    std::vector<ScriptLine> lines;
    if (!ParseScript(text, options.scriptName, lines, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return NothingToRun;
    }
    return RunScript(options, &lines);
}

int DemoMode(const ModeOptions& options) { return RunScript(options, nullptr); }

}  // namespace standin
