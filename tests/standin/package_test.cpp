// The package a pilot downloads: the zip holds exactly the module, the sample
// settings, the stand-in host, the install text, the changelog and the
// licence, at its top level; it is small; the sample states every key of the
// settings table with its words; the README and the install text say what the
// tables hold; and the stand-in host run from the unpacked files finds the
// sample and works.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "module/settings/wheel_settings.h"
#include "tests/support/standin_run.h"
#include "tests/support/zip_reader.h"

namespace standin_test {
namespace {

const std::string Version = WHEEL_VERSION;
const std::string ZipName = "WheelThrottle-" + Version + ".zip";

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The lines of a part of a text: from the line that starts with the heading
// to the next line that starts with the end (excluded).
std::vector<std::string> Part(const std::string& text, const std::string& heading, const std::string& end) {
    std::vector<std::string> part;
    bool in = false;
    for (const std::string& line : Lines(text)) {
        if (in && line.compare(0, end.size(), end) == 0)
            break;
        if (line.compare(0, heading.size(), heading) == 0)
            in = true;
        else if (in)
            part.push_back(line);
    }
    return part;
}

class PackageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ReadFile(TestData(ZipName), zip_)) << "no " << ZipName << " in the test data";
        std::string error;
        ASSERT_TRUE(ReadZip(zip_, entries_, error)) << error;
        ASSERT_TRUE(ReadFile(TestData("README.md"), readme_));
    }
    std::string Entry(const std::string& name) {
        auto found = entries_.find(name);
        return found == entries_.end() ? "" : found->second;
    }
    std::string zip_, readme_;
    std::map<std::string, std::string> entries_;
};

const std::set<std::string> PackedFiles = {"CHANGELOG.md", "INSTALL.txt", "LICENSE", "WheelThrottle.dll",
                                           "WheelThrottle.ini", "WheelThrottleHost.exe"};

TEST_F(PackageTest, HoldsItsFilesAtItsTopLevelAndIsSmall) {
    std::set<std::string> names;
    for (const auto& entry : entries_)
        if (entry.first.back() != '/')
            names.insert(entry.first);
    EXPECT_EQ(names, PackedFiles) << "files in no folder, so that unpacked into the module folder the "
                                     "DLL is where the simulator looks for it";
    EXPECT_LE(zip_.size(), 300u * 1024u);
    // The README's table of the zip's files, between its Installing heading and the steps.
    std::set<std::string> listed;
    for (const std::string& line : Part(readme_, "### Installing", "1."))
        if (line.compare(0, 3, "| `") == 0)
            listed.insert(line.substr(3, line.find('`', 3) - 3));
    EXPECT_EQ(listed, PackedFiles);
    std::string dll, host;
    ReadFile(ProgramFolder() + "\\WheelThrottle.dll", dll);
    ReadFile(ProgramFolder() + "\\WheelThrottleHost.exe", host);
    EXPECT_TRUE(Entry("WheelThrottle.dll") == dll) << "the packed DLL is not the built one";
    EXPECT_TRUE(Entry("WheelThrottleHost.exe") == host) << "the packed host is not the built one";
}

TEST_F(PackageTest, TheInstallTextCoversWhatAPilotNeeds) {
    std::string install = Entry("INSTALL.txt");
    EXPECT_TRUE(Has(install, "\r\n")) << "Windows line ends";
    EXPECT_TRUE(Has(install, "Wheel Throttle " + Version));
    for (const char* topic :
         {"32-bit simulator", "Uninstalling", "--check", "bind it in", "PassOn=0", "Routes", "Notch=120",
          "FastWithin", "raw input", "DirectInput", "throttle up a small step", "throttle up a big step",
          "throttle down a small step", "throttle down a big step", "SwitchSound", "WheelOver=View",
          "--windows", "at the reload event", "Steps=Each", "Accelerate=3", "MaxSteps", "ReverseGuard",
          "the aircraft's, not the module's"})
        EXPECT_TRUE(Has(install, topic)) << "INSTALL.txt says nothing of " << topic;
    for (uint32_t event : Levers[ThrottleLever].events)
        EXPECT_TRUE(Has(install, std::to_string(event))) << event;
    for (const SwitchRoleInfo& role : SwitchRoles)
        EXPECT_TRUE(Has(install, std::to_string(SettingsKeys[role.key].fallback))) << role.word;
    // Uninstalling names every file a pilot copies, and every key binding.
    std::string uninstall;
    for (const std::string& line : Part(install, "Uninstalling", "Licence"))
        uninstall += line + "\n";
    for (const char* topic : {"WheelThrottle.dll", "WheelThrottle.ini", "WheelThrottleHost.exe", "key bindings"})
        EXPECT_TRUE(Has(uninstall, topic)) << "Uninstalling does not name " << topic;
    // Its options list names every key, as a pilot looks a key up there.
    std::string options;
    for (const std::string& line : Part(install, "Options", "Levers"))
        options += line + "\n";
    for (const SettingsKeyInfo& key : SettingsKeys)
        EXPECT_TRUE(Has(options, key.name) || (key.kind == ClassKind && Has(options, "IgnoreClass4")))
            << "INSTALL.txt's Options say nothing of " << key.name;
    for (const SwitchRoleInfo& role : SwitchRoles)
        EXPECT_TRUE(Has(uninstall, std::to_string(SettingsKeys[role.key].fallback)))
            << "Uninstalling does not name the binding of " << role.word;
    for (const LeverInfo& lever : Levers)
        EXPECT_TRUE(Has(install, std::string("\n    ") + lever.name + " ")) << "no lever " << lever.name;
}

// A problem report, in the install text and in the README, asks for what
// makes it answerable: the version, the check's output and the settings file.
TEST_F(PackageTest, ReportingAProblemAsksForTheVersionTheCheckAndTheSettings) {
    std::string install, readme;
    for (const std::string& line : Part(Entry("INSTALL.txt"), "Reporting a problem", "Uninstalling"))
        install += line + "\n";
    for (const std::string& line : Part(readme_, "### Reporting a problem", "## "))
        readme += line + "\n";
    for (const std::string* part : {&install, &readme}) {
        SCOPED_TRACE(part == &install ? "INSTALL.txt" : "README.md");
        ASSERT_FALSE(part->empty()) << "no Reporting a problem";
        for (const char* topic : {"version", "WheelThrottleHost.exe --check", "WheelThrottle.ini"})
            EXPECT_TRUE(Has(*part, topic)) << "it does not ask for " << topic;
    }
    EXPECT_TRUE(Has(install, Version)) << "the install text names its own version";
}

// The licence is MIT, and the changelog has an entry for this version, so a
// version is not packed without one.
TEST_F(PackageTest, TheLicenceAndTheChangelogComeWithIt) {
    std::string licence = Entry("LICENSE"), changelog = Entry("CHANGELOG.md");
    EXPECT_TRUE(Has(licence, "MIT License\r\n")) << licence;
    EXPECT_TRUE(Has(licence, "Copyright (c) 2026 The Wheel Throttle developers")) << licence;
    EXPECT_TRUE(Has(changelog, "\r\n## " + Version + "\r\n")) << "no entry for " << Version;
    EXPECT_TRUE(Has(Entry("INSTALL.txt"), "LICENSE"));
}

// What the sample file shows for a key at its default.
std::string DefaultText(const SettingsKeyInfo& key) {
    switch (key.kind) {
    case WordKind:
    case EventKind:
    case FlagKind: return std::to_string(key.fallback);
    case ChoiceKind: return key.choices[key.fallback];
    case LeverKind: return Levers[ThrottleLever].name;  // the main route's, as the sample says it
    case ClassKind: return "";
    }
    return "";
}

// The keys the sample sets otherwise than their defaults on purpose, or
// shows commented out with a value to try.
struct SampleChoice {
    SettingsKey key;
    const char* value;
    bool commented;
};
const SampleChoice SampleChoices[] = {
    {WheelOverKey, "View", false},
    {ReverseGuardKey, "80", false},
    {StepsKey, "Each", false},
    {AccelerateKey, "3", true},
};

// Every key of [Config] is in the sample, right after its one line of words
// from the settings table, at its default (the main route's events at the
// throttle's) and commented out where the module's default needs no line,
// but for the sample's own choices.
TEST_F(PackageTest, TheSampleStatesEveryKeyWithItsWords) {
    std::vector<std::string> sample = Lines(Entry("WheelThrottle.ini"));
    ASSERT_FALSE(sample.empty());
    for (int k = 0; k < SettingsKeyCount; ++k) {
        const SettingsKeyInfo& key = SettingsKeys[k];
        SCOPED_TRACE(key.name);
        size_t at = 0;
        for (bool inConfig = false; at < sample.size(); ++at) {
            const std::string& line = sample[at];
            if (!line.empty() && line[0] == '[')
                inConfig = line == "[Config]";
            std::string entry = line.compare(0, 1, ";") == 0 ? line.substr(1) : line;
            if (inConfig && entry.compare(0, strlen(key.name) + 1, std::string(key.name) + "=") == 0)
                break;
        }
        ASSERT_LT(at, sample.size()) << "not in the sample's [Config]";
        ASSERT_GT(at, 0u);
        EXPECT_EQ(sample[at - 1], std::string("; ") + key.meaning) << "the line before it";
        std::string value = sample[at].substr(sample[at].find('=') + 1);
        std::string expected = DefaultText(key);
        if (key.rule == LeverEvent)
            expected = std::to_string(Levers[ThrottleLever].events[key.turn]);
        bool commentedOut = key.rule == LeverEvent || key.kind == ClassKind;
        for (const SampleChoice& choice : SampleChoices)
            if (choice.key == k) {
                expected = choice.value;
                commentedOut = choice.commented;
            }
        EXPECT_EQ(value, expected);
        bool commented = sample[at][0] == ';';
        EXPECT_EQ(commented, commentedOut)
            << "a lever's events and window classes stay commented out, so that Lever= alone works";
    }
}

TEST_F(PackageTest, TheHostFromTheUnpackedFilesFindsTheSample) {
    HostFolder folder(false, false);
    for (const std::string& name : PackedFiles)
        folder.Write(name, Entry(name));
    folder.Write("check.txt", "start\nwheel 121\n");
    HostRun run = RunHost(folder, {"--script", "check.txt"});
    EXPECT_TRUE(Has(run.out, "WheelThrottle.ini, found\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "\n          ReverseGuard 80, WheelOver View\n"))
        << "the sample reads as the defaults, but for its own choices\n" << run.out;
    EXPECT_TRUE(Has(run.out, "Throttle, forward fast (65598)")) << run.out;
}

// The README's lever table is the module's, and its settings table names
// every key.
TEST_F(PackageTest, TheReadmeSaysWhatTheTablesHold) {
    std::vector<std::string> rows;
    for (const std::string& line : Part(readme_, "### Levers", "### "))
        if (line.compare(0, 3, "| `") == 0 && line.compare(0, 9, "| `Lever`") != 0)
            rows.push_back(line);
    ASSERT_EQ(rows.size(), size_t(LeverCount));
    for (int l = 0; l < LeverCount; ++l) {
        std::string row = std::string("| `") + Levers[l].name + "` |";
        for (uint32_t event : Levers[l].events)
            row += " " + std::to_string(event) + " |";
        EXPECT_EQ(rows[size_t(l)], row + " " + Levers[l].forwardMeans + " |");
    }
    std::string settings;
    for (const std::string& line : Part(readme_, "### Settings", "### Tuning"))
        settings += line + "\n";
    for (const SettingsKeyInfo& key : SettingsKeys)
        EXPECT_TRUE(Has(settings, std::string("`") + key.name + "`") ||
                    (key.kind == ClassKind && Has(settings, "`IgnoreClass1` to `IgnoreClass4`")))
            << "the README's Settings say nothing of " << key.name;
}

}  // namespace
}  // namespace standin_test
