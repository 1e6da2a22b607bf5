// The stand-in host: plays the simulator's part so that a pilot can check an
// installation and its settings file, and a developer can see the module work.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "standin/host_services.h"
#include "standin/live.h"
#include "standin/module.h"
#include "standin/report.h"
#include "standin/script.h"
#include "standin/settings_check.h"
#include "standin/settings_parse.h"
#include "standin/text.h"
#include "standin/window_list.h"

namespace {

const char Usage[] =
    "usage: WheelThrottleHost [--module PATH] [--gauge] [--check | --demo | --script FILE | --live]\n"
    "       WheelThrottleHost --levers | --windows\n"
    "  --module PATH   the module to load (default: WheelThrottle.dll beside this program)\n"
    "  --gauge         load it as a gauge module (ImportTable, Linkage) instead of by name\n"
    "  --check         check the module and its settings file, and say what is wrong;\n"
    "                  exit status 0: nothing to report, 1: warnings, 2: the module cannot load\n"

    "  --demo          run the built-in demonstration\n"
    "  --script FILE   run the steps in FILE (- reads them from standard input)\n"
    "  --live          open a window that shows what real wheel turns produce (the default)\n"
    "  --levers        list the levers a route can name with Lever=, and their events\n"
    "  --windows       list the visible windows of every program and their window classes,\n"
    "                  to name one in IgnoreClass1 to IgnoreClass4\n"
    "exit status in every mode: 2 the module cannot load, 3 the command line or the script\n"
    "  is wrong (nothing ran)\n"
    "script steps, one a line, # starts a comment:\n"
    "  wheel DELTA [HELD...]              a wheel message, retrieved on the host thread,\n"
    "                                     with the keys and buttons held: HELD_WORDS\n"
    "  peek DELTA [keys as for wheel]     a wheel message peeked at, then retrieved\n"
    "  wait MS                            time passes (0 to 60000 milliseconds)\n"
    "  event NUMBER | ROLE_WORDS\n"
    "                                     the host dispatches an event\n"
    "  reload                             the host dispatches the reload event\n"
    "  start | stop                       the host starts or stops the module\n"
    "  SetControlActive | SetControlInactive | ToggleControl | IsControlActive\n"
    "  gauge ROUTINE [VALUE]              the host calls gauge routine 1 to 7\n";

// The usage, with the held keys' and the switching roles' words from their tables.
std::string UsageText() {
    std::string usage = Usage, held, roles;
    for (int route = CtrlRoute; route < RouteCount; ++route)
        held += std::string(route == CtrlRoute ? "" : " ") + RouteTable[route].scriptWord;
    for (int role = OnRole; role < RoleCount; ++role)
        roles += std::string(role == OnRole ? "" : " | ") + SwitchRoles[role].word;
    usage.replace(usage.find("HELD_WORDS"), 10, held);
    usage.replace(usage.find("ROLE_WORDS"), 10, roles);
    return usage;
}

void Print(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string ExeFolder() {
    wchar_t path[MAX_PATH * 4];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
    std::string s = standin::Utf8(path, n);
    return s.substr(0, s.find_last_of("\\/") + 1);
}

// The exit statuses; 2 and 3 mean the same in every mode.
enum ExitStatus {
    Done = 0,          // --check: nothing to report
    Warnings = 1,      // --check: lines of the settings file to look at; live: no window
    CannotLoad = 2,    // the module cannot be loaded
    NothingToRun = 3,  // a wrong command line, or a script that cannot be read or has a mistake
};

int Refuse(const std::string& why) {
    std::fprintf(stderr, "%s\n%s", why.c_str(), UsageText().c_str());
    return NothingToRun;
}

}  // namespace

int main() {
    SetConsoleOutputCP(CP_UTF8);  // paths are printed as UTF-8
    // The wide command line: a path in any language comes through whole.
    int argc = 0;
    wchar_t** wideArgv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::vector<std::string> argv;
    for (int i = 0; i < argc; ++i)
        argv.push_back(standin::Utf8(wideArgv[i], wcslen(wideArgv[i])));
    LocalFree(wideArgv);
    std::string modulePath = ExeFolder() + "WheelThrottle.dll";
    standin::LoadWay way = standin::LoadWay::ByName;
    enum { Live, Demo, Script, Check, Levers, Windows } mode = Live;
    std::string scriptName;
    std::string modeOption;  // the option that chose the mode, if any
    // The four modes exclude each other: a second one is refused, not settled by order.
    auto choose = [&](const std::string& option) {
        if (!modeOption.empty() && modeOption != option)
            return false;
        modeOption = option;
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h" || arg == "/?") {
            std::printf("%s", UsageText().c_str());
            return Done;
        } else if (arg == "--module" || arg == "--script") {
            if (!hasValue)
                return Refuse(arg + " needs a value after it");
            if (arg == "--module") {
                modulePath = argv[++i];
            } else {
                if (!choose(arg))
                    return Refuse(modeOption + " and " + arg + " cannot be used together: choose one");
                mode = Script;
                scriptName = argv[++i];
            }
        } else if (arg == "--gauge") {
            way = standin::LoadWay::AsGauge;
        } else if (arg == "--levers" || arg == "--windows") {
            if (!choose(arg))
                return Refuse(modeOption + " and " + arg + " cannot be used together: choose one");
            mode = arg == "--levers" ? Levers : Windows;
        } else if (arg == "--demo" || arg == "--live" || arg == "--check") {
            if (!choose(arg))
                return Refuse(modeOption + " and " + arg + " cannot be used together: choose one");
            mode = arg == "--demo" ? Demo : arg == "--live" ? Live : Check;
        } else {
            // "-check", "/check": the option with another prefix.
            std::string bare = arg.substr(arg.find_first_not_of("-/") == std::string::npos
                                              ? arg.size()
                                              : arg.find_first_not_of("-/"));
            std::string meant;
            for (const char* option : {"--module", "--gauge", "--check", "--demo", "--script",
                                       "--live", "--levers", "--windows", "--help"})
                if (!bare.empty() && standin::Lower(bare) == option + 2)
                    meant = option;
            return Refuse("unknown option \"" + (arg.size() > 40 ? arg.substr(0, 40) + "..." : arg) +
                          "\"" + (meant.empty() ? "" : " (did you mean " + meant + "?)"));
        }
    }

    if (mode == Levers || mode == Windows) {
        for (const std::string& line : mode == Levers ? standin::LeverTable() : standin::WindowListing())
            Print(line);
        return Done;
    }

    // The whole script is checked before anything is loaded or run.
    std::vector<standin::Step> steps;
    if (mode == Script) {
        std::string text, error;
        if (!standin::ReadWholeFile(scriptName, text)) {
            std::fprintf(stderr, "cannot read the script %s: %s\n", scriptName.c_str(),
                         standin::WhyUnreadable(scriptName).c_str());
            return NothingToRun;
        }
        if (!standin::ParseScript(text, scriptName, steps, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return NothingToRun;
        }
    }

    standin::Module module;
    std::string loadError;
    if (!module.Load(modulePath, way, loadError)) {
        std::fprintf(stderr, "%s\n", loadError.c_str());
        // A module that will not load, or is not there: the settings file
        // beside where it should be can be checked all the same.
        standin::SettingsFile file = standin::ReadSettingsFile(module.Path());
        DWORD attributes = GetFileAttributesW(standin::Wide(module.Path()).c_str());
        bool moduleThere = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
        if (mode == Check && (moduleThere || file.found))
            for (const std::string& line :
                 standin::CheckReport(file, standin::CheckSettings(module.Path(), file), false))
                Print(line);
        return CannotLoad;
    }
    // The check comes first: a pilot with a mistake in the file sees it at once.
    standin::CheckResult check = standin::CheckSettings(module.Path(), module.Settings());
    std::vector<std::string> report = standin::CheckReport(module.Settings(), check);
    for (const std::string& line : standin::SettingsReport(module))
        report.push_back(line);
    if (mode == Check) {
        for (const std::string& line : report)
            Print(line);
        return check.warnings.empty() ? Done : Warnings;
    }
    if (mode == Live)
        return standin::RunLive(module, report, Print);
    std::string error;
    if (mode == Demo)
        standin::ParseScript(standin::DemoScript(module.Settings().values), "demo", steps, error);
    for (const std::string& line : report)
        Print(line);
    standin::RunScript(steps, module, Print);
    if (module.Started()) {
        module.Stop();
        for (const std::string& line :
             standin::DescribeStep(standin::FinishStep("stop (the script's end)", module), module))
            Print(line);
    }
    return Done;
}
