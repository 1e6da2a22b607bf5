// The settings check (--check), as a pilot runs it beside the DLL: each
// settings file of the checks fixtures, and each set-up below, gives its
// expected output and exit status (the expected file's first line). Load
// failures name their cause in the pilot's words. No report may say that the
// check and the profile reader disagree: the reader is the referee.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>

#include "hostkit/module_files.h"
#include "module/settings/wheel_settings.h"
#include "tests/support/bad_settings_files.h"
#include "tests/support/reader_facts.h"
#include "tests/support/standin_run.h"

namespace standin_test {
namespace {

struct SetUpCase {
    const char* name;
    std::function<void(const HostFolder&)> setUp;
    std::vector<std::string> options;  // before --check
    bool withModule = true;
};

const std::string LongFolder(250, 'p');

const SetUpCase SetUps[] = {
    {"no_settings_file", [](const HostFolder&) {}, {}},
    {"sample_settings",
     [](const HostFolder& f) { f.Copy(TestData("sample\\WheelThrottle.ini"), "WheelThrottle.ini"); }, {}},
    {"hidden_extension",
     [](const HostFolder& f) { f.Write("WheelThrottle.ini.txt", "[Config]\nSensitivity=60\n"); }, {}},
    {"renamed_module",
     [](const HostFolder& f) {
         f.Copy(ProgramFolder() + "\\WheelThrottle.dll", "wheel.dll");
         f.Write("WheelThrottle.ini", "[Config]\nSensitivity=60\n");
     },
     {"--module", "wheel.dll"}, false},
    {"module_missing", [](const HostFolder&) {}, {}, false},
    // No DLL, but its settings file is there: that file is checked all the same.
    {"module_missing_settings_there",
     [](const HostFolder& f) { f.Write("WheelThrottle.ini", "[Config]\nSensitivity=60\nNotch=12o\n"); },
     {}, false},
    {"module_not_a_module", [](const HostFolder& f) { f.Write("WheelThrottle.dll", "not a module\n"); },
     {}, false},
    // The same DLL, its machine word made AMD64's.
    {"module_64_bit",
     [](const HostFolder& f) {
         std::string dll;
         ReadFile(ProgramFolder() + "\\WheelThrottle.dll", dll);
         uint32_t pe = *reinterpret_cast<const uint32_t*>(&dll[60]);
         dll[pe + 4] = '\x64';
         dll[pe + 5] = '\x86';
         f.Write("WheelThrottle.dll", dll);
     },
     {}, false},
    {"path_too_long",
     [](const HostFolder& f) {
         f.MakeFolder(LongFolder);
         f.Copy(ProgramFolder() + "\\WheelThrottle.dll", LongFolder + "\\WheelThrottle.dll");
     },
     {"--module", LongFolder + "\\WheelThrottle.dll"}},
    // A folder whose name is not in the system's ANSI code page.
    {"cyrillic_folder",
     [](const HostFolder& f) {
         f.MakeFolder("Модули");
         f.Copy(ProgramFolder() + "\\WheelThrottle.dll", "Модули\\WheelThrottle.dll");
         f.Write("Модули\\WheelThrottle.ini", "[Config]\nSensitivity=60\nForward=5\n");
     },
     {"--module", "Модули\\WheelThrottle.dll"}, false},
    // Notepad's "Text documents" type.
    {"saved_as_text",
     [](const HostFolder& f) { f.Write("WheelThrottle.txt", "[Config]\nSensitivity=60\n"); }, {}},
    // Options that exclude each other are refused.
    {"two_modes", [](const HostFolder&) {}, {"--demo"}},
};

std::string Output(const HostRun& run) { return "exit " + std::to_string(run.exit) + "\n" + Normalized(run.out); }

void ExpectNoDisagreement(const std::string& name, const HostRun& run) {
    EXPECT_EQ(run.out.find("disagree"), std::string::npos)
        << name << ": the check and the profile reader disagree:\n" << run.out;
}

TEST(SettingsCheck, EachFixtureFileGivesItsReport) {
    std::vector<std::string> files = FilesIn(TestData("checks"), "*.ini");
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        std::string name = file.substr(0, file.size() - 4);
        SCOPED_TRACE(name);
        HostFolder folder;
        folder.Copy(TestData("checks\\" + file), "WheelThrottle.ini");
        HostRun run = RunHost(folder, {"--check"}, true);
        EXPECT_EQ(CompareWithExpected("checks\\" + name + ".out", Output(run)), "");
        ExpectNoDisagreement(name, run);
    }
}

TEST(SettingsCheck, EachSetUpGivesItsReport) {
    for (const SetUpCase& c : SetUps) {
        SCOPED_TRACE(c.name);
        HostFolder folder(true, c.withModule);
        c.setUp(folder);
        std::vector<std::string> arguments = c.options;
        arguments.push_back("--check");
        HostRun run = RunHost(folder, arguments, true);
        EXPECT_EQ(CompareWithExpected(std::string("checks\\") + c.name + ".out", Output(run)), "");
        ExpectNoDisagreement(c.name, run);
    }
}

// The check says how the module was loaded in the pilot's guide's words,
// by either way, and names none of the simulator's records or routines.
TEST(SettingsCheck, SaysHowTheModuleLoadedInThePilotsWords) {
    const struct {
        std::vector<std::string> options;
        const char* words;
    } ways[] = {{{"--check"}, "loaded by name, as an add-on module"},
                {{"--gauge", "--check"}, "loaded as a gauge module"}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.words);
        HostFolder folder;
        HostRun run = RunHost(folder, way.options, true);
        EXPECT_NE(run.out.find(way.words), std::string::npos) << run.out;
        for (const char* record : {"Panels", "DLLStart", "ImportTable", "Linkage"})
            EXPECT_EQ(run.out.find(record), std::string::npos) << record << " in:\n" << run.out;
    }
}

// The profile reader's facts (tests/support/reader_facts.h), which differ between
// readers: the check agrees with the reader on this machine (no report says
// they disagree) and reports the number the module reads here.
TEST(SettingsCheck, ReaderFactsAreReportedAsTheReaderHereReadsThem) {
    int count = 0;
    const reader_facts::ReaderFact* facts = reader_facts::Facts(count);
    for (int f = 0; f < count; ++f) {
        const reader_facts::ReaderFact& fact = facts[f];
        SCOPED_TRACE(fact.name);
        HostFolder folder;
        folder.Write("WheelThrottle.ini", fact.file);
        HostRun run = RunHost(folder, {"--check"}, true);
        ExpectNoDisagreement(fact.name, run);
        // The number the module reads from the key here.
        std::string path = folder / "WheelThrottle.ini";
        std::wstring widePath = hostkit::Wide(path);
        WheelSettings read;
        ReadSettingsFileWhole(widePath.c_str(), read);
        SettingsKey key = SettingsKeyCount;
        for (int k = 0; k < SettingsKeyCount; ++k)
            if (std::string(SettingsKeys[k].name) == fact.key)
                key = SettingsKey(k);
        ASSERT_NE(key, SettingsKeyCount);
        uint32_t value = KeyValue(read, key);
        std::string expected = fact.checkSays;
        size_t placeholder = expected.find("{value}");
        if (placeholder != std::string::npos)
            expected.replace(placeholder, 7, std::to_string(value));
        EXPECT_NE(run.out.find(expected), std::string::npos) << run.out;
        if (fact.checkSaysAsOnWine[0] && value == fact.wineValue) {
            EXPECT_NE(run.out.find(fact.checkSaysAsOnWine), std::string::npos) << run.out;
        }
    }
}

// The generated bad settings files of module_tests (BadSettingsFiles), the
// first few of each shape, checked by the stand-in host as a pilot runs it:
// it ends with its answer, and agrees with the reader. The bound on each
// run catches a check that hangs on a file, not a slow one: a loaded
// machine may take several times the few seconds a run takes.
TEST(SettingsCheck, GeneratedBadFilesCheckAsTheReaderReadsThem) {
    const int EachShape = 3;
    int taken[bad_files::ShapeCount] = {};
    double slowest = 0;
    int files = 0;
    for (int n = 1; n <= 200; ++n) {
        bad_files::BadFile file = bad_files::FileNumber(n);
        bool wanted = false;
        for (int shape = 0; shape < bad_files::ShapeCount; ++shape)
            if (file.Has(shape) && taken[shape] < EachShape)
                wanted = true, ++taken[shape];
        if (!wanted)
            continue;
        ++files;
        SCOPED_TRACE("bad file " + std::to_string(n) + " (" + file.Shapes() + ")");
        HostFolder folder;
        folder.Write("WheelThrottle.ini", file.bytes);
        auto start = std::chrono::steady_clock::now();
        HostRun run = RunHost(folder, {"--check"}, true);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        slowest = std::max(slowest, seconds);
        EXPECT_TRUE(run.exit == 0 || run.exit == 1) << "exit " << run.exit << "\n" << run.out;
        EXPECT_LT(seconds, 60.0) << run.out;
        ExpectNoDisagreement("bad file " + std::to_string(n), run);
    }
    for (int shape = 0; shape < bad_files::ShapeCount; ++shape)
        EXPECT_EQ(taken[shape], EachShape) << bad_files::ShapeName(shape);
    std::cout << files << " generated files checked, the slowest in " << slowest << " s" << std::endl;
}

}  // namespace
}  // namespace standin_test
