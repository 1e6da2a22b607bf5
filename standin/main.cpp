// The stand-in host: plays the simulator's part so that a pilot can check an
// installation and its settings file, and a developer can see the module work.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "hostkit/module_files.h"
#include "module/settings/wheel_settings.h"
#include "standin/modes/modes.h"
#include "standin/parts/settings_parse.h"
#include "standin/parts/text.h"

using namespace standin;

namespace {

// HELD_WORDS and ROLE_WORDS are placeholders that UsageText fills in, so the text is printed
// through that function. Both must stay in here: a search that fails gives npos, and replace then
// throws std::out_of_range.
const char Usage[] =
    "usage: WheelThrottleHost [--module PATH] [--gauge] [--check | --demo | --script FILE | --live]\n"
    "       WheelThrottleHost --levers | --windows\n"
    "  --module PATH   the module to load (default: WheelThrottle.dll beside this program)\n"
    "  --gauge         load it as a gauge module, as a panel's gauge, instead of by name\n"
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
    "  wheel DELTA [HELD...] [at X,Y]     a wheel message, retrieved on the host thread,\n"
    "                                     with the keys and buttons held: HELD_WORDS;\n"
    "                                     at X,Y: the pointer at X% of the view's width and\n"
    "                                     Y% of its height, for areas (else at its centre)\n"
    "  peek DELTA [keys as for wheel]     a wheel message peeked at, then retrieved\n"
    "  wait MS                            time passes (0 to 60000 milliseconds)\n"
    "  event NUMBER | ROLE_WORDS\n"
    "                                     the host dispatches an event\n"
    "  reload                             the host dispatches the reload event\n"
    "  start | stop                       the host starts or stops the module\n"
    "  SetControlActive | SetControlInactive | ToggleControl | IsControlActive\n"
    "  save [SECTION KEY=VALUE]           the settings file saved, as an editor saves it,\n"
    "                                     the line set in the section first if given\n"
    "  gauge ROUTINE [VALUE]              the host calls one of the seven routines of the\n"
    "                                     placeholder gauge, 1 to 7, as while a panel carries it\n"
    "                                     (2 and 5 take a value); each is handed on to the host\n";

// The usage, with the held keys' and the switching roles' words from their tables.
std::string UsageText() {
    std::string usage = Usage, held, roles;
    for (int route = CtrlRoute; route < RouteCount; ++route)
        held += std::string(route == CtrlRoute ? "" : " ") + RouteTable[route].scriptWord;
    for (int role = OnRole; role < RoleCount; ++role)
        roles += std::string(role == OnRole ? "" : " | ") + SwitchRoles[role].word;
    // Both placeholders are 10 characters long. Renaming one means changing its count too, or part
    // of it stays behind or text after it is lost.
    usage.replace(usage.find("HELD_WORDS"), 10, held);
    usage.replace(usage.find("ROLE_WORDS"), 10, roles);
    return usage;
}

// The modes, by the option that chooses each; the first is the default.
const struct {
    // Spelled with its two dashes: main compares it whole, and skips two characters when it looks
    // for a near miss.
    const char* option;
    int (*run)(const ModeOptions& options);
} Modes[] = {
    {"--live", LiveMode},     {"--check", CheckMode},   {"--demo", DemoMode},
    {"--script", ScriptMode}, {"--levers", LeversMode}, {"--windows", WindowsMode},
};

// main returns this value at once, before a mode has run, so a refused command line loads no
// module. The text goes to stderr, apart from a mode's normal output.
int Refuse(const std::string& why) {
    std::fprintf(stderr, "%s\n%s", why.c_str(), UsageText().c_str());
    return NothingToRun;
}

}  // namespace

// Reads the command line to its end before running a mode, so --module and --gauge may stand
// before or after the mode's option. What the mode returns becomes the exit status.
int main() {
    SetConsoleOutputCP(CP_UTF8);  // paths are printed as UTF-8
    // The wide command line: a path in any language comes through whole.
    int argc = 0;
    // One allocation holds the array and its strings, so it is freed only after they have been
    // copied into argv as UTF-8. Entry 0 is the program's name, which is why the option loop
    // starts at 1.
    wchar_t** wideArgv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::vector<std::string> argv;
    for (int i = 0; i < argc; ++i)
        argv.push_back(Utf8(wideArgv[i], wcslen(wideArgv[i])));
    LocalFree(wideArgv);
    ModeOptions options;
    options.modulePath = hostkit::ProgramFolder() + "\\WheelThrottle.dll";
    int mode = 0;
    // Needed beside mode, which is 0 both by default and after --live: with --live --check, this
    // is what lets the second option be refused.
    std::string modeOption;  // the option that chose the mode, if any
    // The modes exclude each other: a second one is refused, not settled by order.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // True when another argument follows, whatever it looks like. The test below refuses
        // --module and --script without one, so that argv[++i] stays within the arguments.
        bool hasValue = i + 1 < argc;
        int chosen = -1;
        for (int m = 0; m < int(sizeof Modes / sizeof Modes[0]); ++m)
            if (arg == Modes[m].option)
                chosen = m;
        // Acts as soon as it is met: the arguments after it are not looked at, while a mistake
        // before it has already been refused.
        if (arg == "--help" || arg == "-h" || arg == "/?") {
            std::printf("%s", UsageText().c_str());
            return Done;
        } else if ((arg == "--module" || arg == "--script") && !hasValue) {
            return Refuse(arg + " needs a value after it");
        } else if (arg == "--module") {
            options.modulePath = argv[++i];
        } else if (arg == "--gauge") {
            options.way = hostkit::StartWay::AsGauge;
        } else if (chosen >= 0) {
            // The same option given twice passes, and the later value counts: after --script a
            // --script b, the file run is b.
            if (!modeOption.empty() && modeOption != arg)
                return Refuse(modeOption + " and " + arg + " cannot be used together: choose one");
            modeOption = arg;
            mode = chosen;
            if (arg == "--script")
                options.scriptName = argv[++i];
        } else {
            // "-check", "/check": the option with another prefix.
            std::string bare = arg.substr(arg.find_first_not_of("-/") == std::string::npos
                                              ? arg.size()
                                              : arg.find_first_not_of("-/"));
            // By now bare has lost its leading dashes and slashes: /CHECK has become CHECK, whose
            // lower case matches --check from its third character on. An argument of dashes alone
            // leaves bare empty, and nothing is suggested.
            std::string meant;
            for (const char* option : {"--module", "--gauge", "--help"})
                if (!bare.empty() && Lower(bare) == option + 2)
                    meant = option;
            for (const auto& m : Modes)
                if (!bare.empty() && Lower(bare) == m.option + 2)
                    meant = m.option;
            // The near miss is named but not carried out. An argument longer than 40 bytes is cut
            // to its first 40 and given dots, which keeps the message short above the usage.
            return Refuse("unknown option \"" + (arg.size() > 40 ? arg.substr(0, 40) + "..." : arg) +
                          "\"" + (meant.empty() ? "" : " (did you mean " + meant + "?)"));
        }
    }
    // Without a mode option, mode is still 0 and the live window opens.
    return Modes[mode].run(options);
}
