// Script mode and the options of the stand-in host: fixed scripts give their
// expected outputs; every bad script is refused with its error before anything
// runs; scripts as other editors save them; the options a pilot may mistype;
// and a module whose rule is not the host's is said to disagree.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/standin_run.h"

namespace standin_test {
namespace {

struct ScriptCase {
    const char* name;  // scripts\NAME.txt, with scripts\NAME.ini beside the module if there is one
    std::vector<std::string> options;
};

const ScriptCase ScriptCases[] = {
    {"by_name", {}},       {"as_gauge", {"--gauge"}}, {"options", {}},      {"notch", {}},
    {"routes", {}},        {"follow", {}},            {"levers", {}},       {"reload", {}},
    {"reload_kept", {}},   {"reload_off", {}},        {"steps", {}},      {"areas", {}},
    {"save", {}},          {"save_missing", {}},
};

void PutSettings(const HostFolder& folder, const std::string& name) {
    std::string ini;
    if (ReadFile(TestData("scripts\\" + name + ".ini"), ini))
        folder.Write("WheelThrottle.ini", ini);
}

TEST(StandInScripts, EachScriptGivesItsLog) {
    for (const ScriptCase& c : ScriptCases) {
        SCOPED_TRACE(c.name);
        HostFolder folder;
        PutSettings(folder, c.name);
        std::vector<std::string> arguments = c.options;
        arguments.push_back("--script");
        arguments.push_back(TestData(std::string("scripts\\") + c.name + ".txt"));
        HostRun run = RunHost(folder, arguments);
        EXPECT_EQ(run.exit, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(CompareWithExpected(std::string("scripts\\") + c.name + ".out", Normalized(run.out)), "");
    }
}

// The demonstration, with the settings beside the module: its commentary
// follows them.
TEST(StandInScripts, TheDemonstrationFollowsTheSettings) {
    for (const char* name : {"demo", "demo_settings"}) {
        SCOPED_TRACE(name);
        HostFolder folder;
        PutSettings(folder, name);
        HostRun run = RunHost(folder, {"--demo"}, true);
        EXPECT_EQ(CompareWithExpected(std::string("scripts\\") + name + ".out", Normalized(run.out)), "");
    }
}

// Each line of scripts\bad.txt: a script's line and the error for it, as
// line 2 of a script whose line 1 is "start". Nothing is loaded or run.
TEST(StandInScripts, BadLinesAreRefusedBeforeAnythingRuns) {
    std::string table;
    ASSERT_TRUE(ReadFile(TestData("scripts\\bad.txt"), table));
    std::istringstream lines(table);
    int cases = 0;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        size_t bar = line.find('|');
        std::string written = line.substr(0, bar), expected = line.substr(bar + 1);
        SCOPED_TRACE(written);
        HostFolder folder;
        folder.Write("bad.txt", "start\n" + written + "\nwheel 120\n");
        HostRun run = RunHost(folder, {"--script", folder / "bad.txt"});
        EXPECT_EQ(run.exit, 3);
        EXPECT_EQ(run.out, "") << "something ran";
        EXPECT_EQ(run.err.substr(run.err.find("bad.txt:")), "bad.txt:2: " + expected + "\n");
        ++cases;
    }
    EXPECT_GT(cases, 10);
}

// Scripts as other editors save them, and scripts with nothing to run.
struct SavedScript {
    const char* name;
    std::string bytes;
    int exit;
    const char* expected;  // found in the output
};

const SavedScript SavedScripts[] = {
    {"byte-order mark", "\xEF\xBB\xBFstart\r\nwheel 120\r\n", 0,
     "wheel +120                -> Throttle, forward slow (65600)"},
    // Split as the settings file is: a lone CR ends a line too.
    {"lone CRs", "start\r\rwheel 120\rwhel\r", 3, "script.txt:4: unknown step \"whel\""},
    {"UTF-16", std::string("\xFF\xFEs\0t\0a\0r\0t\0", 12), 3,
     "the script is saved as UTF-16 or holds NUL bytes; save it as plain text"},
    {"a NUL byte", std::string("start\nwheel 1\x00" "20\n", 15), 3,
     "the script is saved as UTF-16 or holds NUL bytes"},
    {"empty", "", 3, "the script has no steps, so there is nothing to run"},
    {"comments only", "# only a comment\n\n   \n", 3, "the script has no steps"},
    // The simulator starts the module before the pilot flies: a script that
    // turns the wheel and never starts it is said to, once, and not run.
    {"wheel turns and no start", "# turns\n\nwheel 120\nwheel -120\nevent toggle\n", 3,
     "script.txt: the script turns the wheel (line 3) but has no start step, so the module would "
     "see no turn: put start before the first wheel step"},
    {"a start after the wheel", "wheel 120\nstart\nwheel 120\n", 0,
     "wheel +120                -> nothing sent: the module is not started"},
    {"a token of 100,000 characters", "start\n" + std::string(100000, 'x') + "\n", 3,
     "unknown step \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\" (100000 characters)"},
};

TEST(StandInScripts, ScriptsAsEditorsSaveThem) {
    for (const SavedScript& c : SavedScripts) {
        SCOPED_TRACE(c.name);
        HostFolder folder;
        folder.Write("script.txt", c.bytes);
        HostRun run = RunHost(folder, {"--script", folder / "script.txt"});
        EXPECT_EQ(run.exit, c.exit);
        EXPECT_NE((run.out + run.err).find(c.expected), std::string::npos) << run.out << run.err;
        EXPECT_LT(run.err.size(), 400u) << "the error repeats the script";
    }
}

// What a pilot may type, and what the host answers.
struct OptionCase {
    const char* name;
    std::vector<std::string> arguments;
    int exit;
    const char* expected;  // in the output
    bool onStandardOutput;
};

const OptionCase OptionCases[] = {
    {"--help is an answer", {"--help"}, 0, "usage: WheelThrottleHost", true},
    {"an unknown option is named", {"--bogus"}, 3, "unknown option \"--bogus\"\n", false},
    {"/check suggests --check", {"/check"}, 3, "unknown option \"/check\" (did you mean --check?)", false},
    {"-check too", {"-check"}, 3, "unknown option \"-check\" (did you mean --check?)", false},
    // A wrong command line is 3 with --check too: 2 there is the module's.
    {"--check with an unknown option", {"--check", "--bogus"}, 3, "unknown option \"--bogus\"", false},
    {"a script that is not there", {"--script", "C:\\no\\such\\script.txt"}, 3,
     "cannot read the script C:\\no\\such\\script.txt: there is no such folder", false},
    {"a script that is a folder", {"--script", "."}, 3, "cannot read the script .: it is a folder", false},
    {"a module that is not there", {"--module", "C:\\no\\such\\WheelThrottle.dll", "--script", "ok.txt"},
     2, "cannot load C:\\no\\such\\WheelThrottle.dll: there is no such file", false},
    {"a module that is not this module", {"--module", "WheelThrottleHost.exe", "--script", "ok.txt"}, 2,
     "WheelThrottleHost.exe is not the wheel throttle module: it has no export", false},
};

TEST(StandInOptions, EachOptionGetsItsAnswer) {
    for (const OptionCase& c : OptionCases) {
        SCOPED_TRACE(c.name);
        HostFolder folder;
        folder.Write("ok.txt", "start\n");
        HostRun run = RunHost(folder, c.arguments);
        EXPECT_EQ(run.exit, c.exit) << run.out << run.err;
        const std::string& text = c.onStandardOutput ? run.out : run.err;
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
        if (!c.onStandardOutput) {
            EXPECT_EQ(run.out, "") << "something ran";
        }
    }
}

// --levers prints a plain table, one lever a line.
TEST(StandInOptions, LeversArePrintedAsAPlainTable) {
    HostFolder folder;
    HostRun run = RunHost(folder, {"--levers"});
    EXPECT_EQ(run.exit, 0);
    EXPECT_EQ(run.out.find('|'), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nPropeller     65770          65769          66639       65771       more RPM\n"),
              std::string::npos)
        << run.out;
}

// The host follows the module with a copy of its rule and referees the two:
// a module whose throttle event differs from the host's (here, the DLL's
// lever table patched) is said to disagree, with what each did.
TEST(StandInScripts, AModuleThatDoesOtherwiseThanTheHostsRuleIsSaid) {
    std::string dll;
    ASSERT_TRUE(ReadFile(ProgramFolder() + "\\WheelThrottle.dll", dll));
    // The throttle's row of the lever table: 65600, 65598, 66634, 65602.
    const uint32_t row[] = {65600, 65598, 66634, 65602};
    size_t at = dll.find(std::string(reinterpret_cast<const char*>(row), sizeof row));
    ASSERT_NE(at, std::string::npos);
    dll[at] = '\x41';  // 65600 becomes 65601
    HostFolder folder(true, false);
    folder.Write("WheelThrottle.dll", dll);
    folder.Write("turn.txt", "start\nwheel 120\nwheel 121\n");
    HostRun run = RunHost(folder, {"--script", folder / "turn.txt"});
    EXPECT_NE(run.out.find("wheel +120                -> 65601, control on, the simulator gets the message too\n"
                           "                          -> ! the stand-in host and the module disagree: "
                           "the host's rule says the module sends Throttle, forward slow (65600), but it "
                           "sent 65601"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("wheel +121                -> Throttle, forward fast (65598), control on, the simulator gets the message too\n"),
              std::string::npos)
        << "the turns that agree say nothing of it\n" << run.out;
}

}  // namespace
}  // namespace standin_test
