// Script mode: one step a line, checked whole before any step runs; and the
// built-in demonstration, a script of its own.
#include <windows.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "standin/modes/modes.h"
#include "standin/parts/follower.h"
#include "standin/parts/report.h"
#include "standin/parts/settings_check.h"
#include "standin/parts/settings_parse.h"
#include "standin/parts/steps.h"
#include "standin/parts/text.h"

namespace standin {
namespace {

enum class StepKind {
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
    Comment,  // a whole-line comment, shown in the log as it stands
};

// An event step names a number, or a switching role (SwitchRoles).
constexpr int NoRole = -1;

struct Step {
    StepKind kind = StepKind::Comment;
    int line = 0;
    int32_t delta = 0;  // wheel
    WORD keys = 0;      // wheel: MK_SHIFT, MK_CONTROL
    bool alt = false;   // wheel: Alt held on the keyboard
    int role = NoRole;    // event: the switching role it raises, or NoRole for a number
    uint32_t number = 0;  // event id, gauge routine, or milliseconds to wait
    uint32_t value = 0;   // gauge routine argument
    std::string text;     // comment
};

const char StepNames[] =
    "wheel, peek, wait, event, reload, start, stop, SetControlActive, SetControlInactive, "
    "ToggleControl, IsControlActive, gauge";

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

// "on, off, toggle or reload".
std::string RoleWords() {
    std::vector<std::string> words;
    for (const SwitchRoleInfo& role : SwitchRoles)
        words.push_back(role.word);
    return JoinWords(words, "or");
}

bool ParseLine(std::vector<std::string> words, Step& step, std::string& why) {
    std::string name = Lower(words[0]);
    size_t arguments = words.size() - 1;
    long long number = 0;
    if (name == "wait") {
        step.kind = StepKind::Wait;
        if (arguments != 1 || !ParseNumber(words[1], 0, 60000, number)) {
            why = "wait needs a time in milliseconds, a whole number from 0 to 60000";
            return false;
        }
        step.number = uint32_t(number);
        return true;
    }
    if (name == "wheel" || name == "peek") {
        step.kind = name == "wheel" ? StepKind::Wheel : StepKind::Peek;
        if (arguments < 1 || !ParseNumber(words[1], -32768, 32767, number)) {
            why = name + " needs a delta, a whole number from -32768 to 32767";
            if (arguments >= 1)
                why += ", not " + Quoted(words[1]);
            return false;
        }
        step.delta = int32_t(number);
        for (size_t i = 2; i < words.size(); ++i) {
            std::string key = Lower(words[i]);
            int route = CtrlRoute;
            while (route < RouteCount && key != RouteTable[route].scriptWord)
                ++route;
            if (route == AltRoute) {
                step.alt = true;
            } else if (route < RouteCount) {
                step.keys |= RouteTable[route].keyFlag;
            } else {
                why = name + " takes the held keys and buttons " + HeldWords() +
                      " after its delta, not " + Quoted(words[i]);
                return false;
            }
        }
        return true;
    }
    if (name == "event") {
        step.kind = StepKind::Event;
        std::string word = arguments == 1 ? Lower(words[1]) : "";
        for (int role = OnRole; role < RoleCount; ++role)
            if (word == SwitchRoles[role].word)
                step.role = role;
        if (step.role == NoRole) {
            if (arguments == 1 && ParseNumber(words[1], 0, 4294967295LL, number)) {
                step.number = uint32_t(number);
            } else {
                why = "event needs one event number from 0 to 4294967295, or " + RoleWords();
                return false;
            }
        }
        return true;
    }
    if (name == "reload") {
        step.kind = StepKind::Event;
        step.role = ReloadRole;
        if (arguments) {
            why = "reload takes nothing after it, not " + Quoted(words[1]);
            return false;
        }
        return true;
    }
    if (name == "gauge") {
        step.kind = StepKind::Gauge;
        if (arguments < 1 || arguments > 2 || !ParseNumber(words[1], 1, 7, number)) {
            why = "gauge needs a routine number from 1 to 7, and a value for routines 2 and 5";
            return false;
        }
        step.number = uint32_t(number);
        bool takesValue = number == 2 || number == 5;
        if (takesValue != (arguments == 2) ||
            (takesValue && !ParseNumber(words[2], 0, 4294967295LL, number))) {
            why = takesValue ? "gauge routine " + words[1] + " needs a value from 0 to 4294967295"
                             : "gauge routine " + words[1] + " takes no value";
            return false;
        }
        step.value = uint32_t(number);
        return true;
    }
    const struct {
        const char* word;
        StepKind kind;
    } plain[] = {
        {"start", StepKind::Start},
        {"stop", StepKind::Stop},
        {"setcontrolactive", StepKind::SetControlActive},
        {"setcontrolinactive", StepKind::SetControlInactive},
        {"togglecontrol", StepKind::ToggleControl},
        {"iscontrolactive", StepKind::IsControlActive},
    };
    for (const auto& p : plain) {
        if (name == p.word) {
            step.kind = p.kind;
            if (arguments) {
                why = words[0] + " takes nothing after it, not " + Quoted(words[1]);
                return false;
            }
            return true;
        }
    }
    why = "unknown step " + Quoted(words[0]) + " (steps: " + StepNames + ")";
    return false;
}

// The switching events the module listens for: those of its last start.
uint32_t EventFor(const Step& step) {
    return step.role == NoRole ? step.number : RoleEvent(SettingsInEffect().values, step.role);
}

// Parses the whole script; on the first bad line, false and "source:line: why",
// and false too for a script with no steps or one that is not plain text. A
// UTF-8 byte-order mark is skipped.
bool ParseScript(const std::string& file, const std::string& source, std::vector<Step>& steps,
                 std::string& error) {
    if (file.compare(0, 2, "\xFF\xFE") == 0 || file.compare(0, 2, "\xFE\xFF") == 0 ||
        file.find('\0') != std::string::npos) {
        error = source + ": the script is saved as UTF-16 or holds NUL bytes; save it as plain "
                         "text (ANSI or UTF-8) and try again";
        return false;
    }
    std::string text = file.compare(0, 3, "\xEF\xBB\xBF") == 0 ? file.substr(3) : file;
    std::vector<std::string> lines = SplitLines(text);
    for (int number = 1; number <= int(lines.size()); ++number) {
        std::string line = lines[number - 1];
        size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line[first] == '#') {
            Step comment;
            comment.line = number;
            comment.text = line.substr(first);
            steps.push_back(comment);
            continue;
        }
        line = line.substr(0, line.find('#'));
        std::vector<std::string> words = SplitWords(line);
        if (words.empty())
            continue;
        Step step;
        step.line = number;
        std::string why;
        if (!ParseLine(words, step, why)) {
            error = source + ":" + std::to_string(number) + ": " + why;
            return false;
        }
        steps.push_back(step);
    }
    bool any = false;
    const Step* firstWheel = nullptr;
    const Step* start = nullptr;
    for (const Step& step : steps) {
        any = any || step.kind != StepKind::Comment;
        if (!firstWheel && (step.kind == StepKind::Wheel || step.kind == StepKind::Peek))
            firstWheel = &step;
        if (!start && step.kind == StepKind::Start)
            start = &step;
    }
    if (!any) {
        error = source + ": the script has no steps, so there is nothing to run (steps: " +
                StepNames + ")";
        return false;
    }
    // The simulator starts the module before the pilot flies; a script that
    // never does would say "not started" at every turn.
    if (firstWheel && !start) {
        error = source + ": the script turns the wheel (line " + std::to_string(firstWheel->line) +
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

// One step, done on this thread as the simulator's own loop would, and
// what came of it.
StepResult RunStep(const Step& step, ModuleUnderTest& module) {
    switch (step.kind) {
    case StepKind::Comment:
        break;
    case StepKind::Wait:
        Sleep(step.number);
        return FinishStep(module, "wait " + std::to_string(step.number) + " ms");
    case StepKind::Wheel:
    case StepKind::Peek: {
        bool peek = step.kind == StepKind::Peek;
        std::string what = (peek ? "peek " : "wheel ") + Signed(step.delta);
        for (int route = CtrlRoute; route < RouteCount; ++route)
            if (route == AltRoute ? step.alt : (step.keys & RouteTable[route].keyFlag) != 0)
                what += std::string(" ") + RouteTable[route].scriptWord;
        return TurnWheel(module, step.delta, step.keys, step.alt, peek, what);
    }
    case StepKind::Event: {
        uint32_t event = EventFor(step);
        std::string what = "event " + std::to_string(event);
        if (step.role != NoRole)
            what += std::string(" (") + SwitchRoles[step.role].word + ")";
        if (step.role == ReloadRole && !event)
            return RefusedStep(module, "reload", "there is no reload event, as the settings say "
                               "ReloadSettings=0: nothing was raised");
        return RaiseEvent(module, event, what);
    }
    case StepKind::SetControlActive:
        module.SetControlActive();
        return FinishStep(module, "SetControlActive");
    case StepKind::SetControlInactive:
        module.SetControlInactive();
        return FinishStep(module, "SetControlInactive");
    case StepKind::ToggleControl: {
        int32_t now = module.ToggleControl();
        return FinishStep(module, "ToggleControl = " + std::to_string(now));
    }
    case StepKind::IsControlActive: {
        int32_t now = module.IsControlActive();
        return FinishStep(module, "IsControlActive = " + std::to_string(now));
    }
    case StepKind::Start:
        return StartModule(module, "start");
    case StepKind::Stop:
        return StopModule(module, "stop");
    case StepKind::Gauge: {
        std::string what = "gauge " + std::to_string(step.number);
        if (step.number == 2 || step.number == 5)
            what += " " + std::to_string(step.value);
        module.CallGaugeRoutine(int(step.number), step.value);
        return FinishStep(module, what);
    }
    }
    return FinishStep(module, "");
}

// Loads the module, says what the check finds and the settings in effect,
// runs the steps and, when the script leaves the module started, stops it.
int RunScript(const ModeOptions& options, const std::vector<Step>* given) {
    ModuleUnderTest module;
    std::string loadError;
    if (!OpenModule(module, options.modulePath, options.way, loadError)) {
        std::fprintf(stderr, "%s\n", loadError.c_str());
        return CannotLoad;
    }
    const SettingsFile& file = SettingsInEffect();
    PrintLines(CheckReport(file, CheckSettings(module.Path(), file)));
    PrintLines(SettingsReport(module.Path(), module.Way(), file));
    std::vector<Step> demo;
    std::string error;
    if (!given)
        ParseScript(DemoScript(file.values), "demo", demo, error);
    bool partNotchNoted = false;
    for (const Step& step : given ? *given : demo) {
        if (step.kind == StepKind::Comment) {
            PrintLine(step.text);
            continue;
        }
        PrintLines(DescribeStep(RunStep(step, module), SettingsInEffect().values));
        if (step.kind == StepKind::Wheel || step.kind == StepKind::Peek) {
            std::string note = PartNotchNote(SettingsInEffect().values, step.delta, partNotchNoted);
            if (!note.empty())
                PrintLine(note);
        }
    }
    if (module.Started())
        PrintLines(DescribeStep(StopModule(module, "stop (the script's end)"), SettingsInEffect().values));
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
    std::vector<Step> steps;
    if (!ParseScript(text, options.scriptName, steps, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return NothingToRun;
    }
    return RunScript(options, &steps);
}

int DemoMode(const ModeOptions& options) { return RunScript(options, nullptr); }

}  // namespace standin
