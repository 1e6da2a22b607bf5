// The package a pilot downloads: the zip holds exactly the module, the sample
// settings, the stand-in host and the batch file that runs its check, the
// install text, the changelog and the licence, at its top level, the text
// files with Windows line ends; it is small; the sample states every key of
// the settings table with its words; the install text is the pilot's guide,
// word for word, and the guide says what the tables hold; and the stand-in
// host run from the unpacked files finds the sample and works, by hand and
// by the batch file.
#include <gtest/gtest.h>

#include <algorithm>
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
        ASSERT_TRUE(ReadFile(TestData("pilots-guide.md"), guide_));
    }
    std::string Entry(const std::string& name) {
        auto found = entries_.find(name);
        return found == entries_.end() ? "" : found->second;
    }
    std::string zip_, readme_, guide_;
    std::map<std::string, std::string> entries_;
};

const std::set<std::string> PackedFiles = {"CHANGELOG.md",      "Check setup.cmd",   "INSTALL.txt",
                                           "LICENSE",           "WheelThrottle.dll", "WheelThrottle.ini",
                                           "WheelThrottleHost.exe"};

// Every line of the text ends in CR LF: Notepad of old shows a file of LF
// alone as one line, and cmd misreads the labels of a batch file without CRs.
bool WindowsLineEnds(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            return false;
    return text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0;
}

TEST_F(PackageTest, HoldsItsFilesAtItsTopLevelAndIsSmall) {
    std::set<std::string> names;
    for (const auto& entry : entries_)
        if (entry.first.back() != '/')
            names.insert(entry.first);
    EXPECT_EQ(names, PackedFiles) << "files in no folder, so that unpacked into the module folder the "
                                     "DLL is where the simulator looks for it";
    EXPECT_LE(zip_.size(), 300u * 1024u);
    // The guide's table of the zip's files.
    std::set<std::string> listed;
    for (const std::string& line : Part(guide_, "## What is in the zip", "## "))
        if (line.compare(0, 3, "| `") == 0)
            listed.insert(line.substr(3, line.find('`', 3) - 3));
    EXPECT_EQ(listed, PackedFiles);
    std::string dll, host;
    ReadFile(ProgramFolder() + "\\WheelThrottle.dll", dll);
    ReadFile(ProgramFolder() + "\\WheelThrottleHost.exe", host);
    EXPECT_TRUE(Entry("WheelThrottle.dll") == dll) << "the packed DLL is not the built one";
    EXPECT_TRUE(Entry("WheelThrottleHost.exe") == host) << "the packed host is not the built one";
}

// The text files a pilot opens or runs, but INSTALL.txt, whose line ends are
// checked with its words.
TEST_F(PackageTest, ItsTextFilesHaveWindowsLineEnds) {
    for (const char* name : {"CHANGELOG.md", "Check setup.cmd", "LICENSE", "WheelThrottle.ini"}) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(Entry(name).empty()) << "not in the zip";
        EXPECT_TRUE(WindowsLineEnds(Entry(name))) << "a line end that is not CRLF";
    }
}

// Check setup.cmd, started as a double-click starts it, by its full path from
// another current folder: it saves in check.txt beside it what the check
// says when run there by hand, shows it, and waits for a key (standard input
// is empty here, so the wait ends at once). A check.txt it cannot write
// sends the check to the temp folder, and it says where; without the host
// beside it, it says what to copy.
TEST_F(PackageTest, CheckSetupSavesTheCheckBesideItAndShowsIt) {
    enum Case { Plain, ReadOnlyCheckText, NoHost };
    char temp[MAX_PATH] = "";
    GetEnvironmentVariableA("TEMP", temp, sizeof temp);
    const std::string elsewhere = std::string(temp) + "\\WheelThrottle-check.txt";
    for (Case c : {Plain, ReadOnlyCheckText, NoHost}) {
        SCOPED_TRACE(c == Plain ? "plain" : c == ReadOnlyCheckText ? "a read-only check.txt" : "no host");
        HostFolder folder(false, false);
        const std::string module = folder / "Module folder";  // a space, as most module folders have
        folder.MakeFolder("Module folder");
        for (const std::string& name : PackedFiles)
            if (c != NoHost || name != "WheelThrottleHost.exe")
                folder.Write("Module folder\\" + name, Entry(name));
        HostRun byHand;
        if (c != NoHost)
            byHand = RunProgram(module + "\\WheelThrottleHost.exe", {"--check"}, module, true);
        const std::string checkText = module + "\\check.txt";
        if (c == ReadOnlyCheckText) {
            folder.Write("Module folder\\check.txt", "an old check\r\n");
            SetFileAttributesA(checkText.c_str(), FILE_ATTRIBUTE_READONLY);
            DeleteFileA(elsewhere.c_str());
        }
        HostRun run = RunProgram("cmd.exe", {"/c", module + "\\Check setup.cmd"}, folder.Path(), true);
        std::string saved;
        bool savedHere = ReadFile(c == ReadOnlyCheckText ? elsewhere : checkText, saved);
        SetFileAttributesA(checkText.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(elsewhere.c_str());
        EXPECT_EQ(run.exit, 0) << run.out;
        std::string said = c == Plain             ? "The check is saved in check.txt, in this folder.\n"
                           : c == ReadOnlyCheckText ? "the check is saved in " + elsewhere + "\n"
                                                    : "WheelThrottleHost.exe is not in this folder";
        size_t at = run.out.find(said);
        ASSERT_NE(at, std::string::npos) << run.out;
        EXPECT_GT(run.out.size(), at + said.size()) << "no wait for a key after its last line:\n" << run.out;
        if (c == NoHost) {
            EXPECT_FALSE(ReadFile(checkText, saved)) << "a check.txt with no check in it";
            continue;
        }
        ASSERT_TRUE(Has(byHand.out, "Check:")) << byHand.out;
        ASSERT_TRUE(savedHere) << run.out;
        EXPECT_EQ(WithoutCRs(saved), byHand.out) << "it saved something else than the check";
        EXPECT_TRUE(Has(run.out, byHand.out)) << "it does not show the check:\n" << run.out;
    }
}

// The words of a text, split at any white space.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// A text with each run of white space made one space, so that a phrase is
// found wherever a line happens to break it.
std::string Flowing(const std::string& text) {
    std::string flowing;
    for (const std::string& word : Words(text))
        flowing += (flowing.empty() ? "" : " ") + word;
    return flowing;
}

TEST_F(PackageTest, TheInstallTextCoversWhatAPilotNeeds) {
    std::string install = Entry("INSTALL.txt"), flowing = Flowing(install);
    EXPECT_TRUE(Has(install, "Wheel Throttle " + Version));
    for (const char* topic :
         {"32-bit simulator", "Uninstalling", "--check", "bind it in", "PassOn=0", "Routes", "Notch=120",
          "FastWithin", "raw input", "DirectInput", "throttle up a small step", "throttle up a big step",
          "throttle down a small step", "throttle down a big step", "SwitchSound", "WheelOver=View",
          "--windows", "at the reload event", "Steps=Each", "Accelerate=3", "MaxSteps", "ReverseGuard",
          "the aircraft's, not the module's", "It does nothing", "The first flight"})
        EXPECT_TRUE(Has(flowing, topic)) << "INSTALL.txt says nothing of " << topic;
    for (uint32_t event : Levers[ThrottleLever].events)
        EXPECT_TRUE(Has(install, std::to_string(event))) << event;
    for (const SwitchRoleInfo& role : SwitchRoles)
        EXPECT_TRUE(Has(install, std::to_string(SettingsKeys[role.key].fallback))) << role.word;
    // Uninstalling names every file a pilot copies, and every key binding.
    std::string uninstall;
    for (const std::string& line : Part(install, "Uninstalling", "Licence"))
        uninstall += line + "\n";
    for (const char* topic :
         {"WheelThrottle.dll", "WheelThrottle.ini", "WheelThrottleHost.exe", "Check setup.cmd", "key bindings"})
        EXPECT_TRUE(Has(Flowing(uninstall), topic)) << "Uninstalling does not name " << topic;
    for (const SwitchRoleInfo& role : SwitchRoles)
        EXPECT_TRUE(Has(uninstall, std::to_string(SettingsKeys[role.key].fallback)))
            << "Uninstalling does not name the binding of " << role.word;
    // Every lever starts a row of the text's lever table, as a pilot looks one up.
    std::vector<std::string> lines = Lines(install);
    for (const LeverInfo& lever : Levers) {
        std::string row = std::string("  ") + lever.name + " ";
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const std::string& line) { return line.compare(0, row.size(), row) == 0; }))
            << "no row of lever " << lever.name;
    }
}

// The words of the pilot's guide as the install text shows them: without
// the Markdown marks (heading hashes, code fences, table pipes and separator
// rows, backticks, bold stars), and with the version after the title.
std::vector<std::string> GuideWords(const std::string& guide) {
    std::vector<std::string> words;
    for (std::string line : Lines(guide)) {
        size_t indent = line.find_first_not_of(' ');
        if (indent != std::string::npos && line.compare(indent, 3, "```") == 0)
            continue;
        if (line.compare(0, 1, "|") == 0 && line.find_first_not_of("|-: ") == std::string::npos)
            continue;
        bool title = line.compare(0, 2, "# ") == 0;
        line.erase(0, title ? 2 : line.compare(0, 3, "## ") == 0 ? 3 : 0);
        std::string plain;
        for (size_t i = 0; i < line.size(); ++i)
            if (line.compare(i, 2, "**") == 0)
                ++i;
            else if (line[i] != '`')
                plain += line[i] == '|' ? ' ' : line[i];
        for (const std::string& word : Words(plain))
            words.push_back(word);
        if (title)
            words.push_back(Version);
    }
    return words;
}

// The install text is the pilot's guide made plain: the same words in the
// same order, nothing left out or added but the lines that underline a
// heading or a table's header; and it reads in Notepad as it is: Windows
// line ends, plain ASCII, lines of at most 78 characters.
TEST_F(PackageTest, TheInstallTextIsThePilotsGuideWordForWord) {
    std::string install = Entry("INSTALL.txt");
    ASSERT_FALSE(install.empty());
    std::string text;
    for (const std::string& line : Lines(install))
        if (line.empty() || line.find_first_not_of("-= ") != std::string::npos)
            text += line + "\n";
    std::vector<std::string> expected = GuideWords(guide_), got = Words(text);
    ASSERT_GT(expected.size(), 1000u) << "the guide in the test data is not the pilot's guide";
    size_t at = 0;
    while (at < expected.size() && at < got.size() && expected[at] == got[at])
        ++at;
    auto around = [&](const std::vector<std::string>& words) {
        std::string part;
        for (size_t i = at < 8 ? 0 : at - 8; i < words.size() && i < at + 8; ++i)
            part += (i == at ? " >>" : " ") + words[i];
        return part;
    };
    EXPECT_TRUE(at == expected.size() && at == got.size())
        << "INSTALL.txt leaves the pilot's guide at its word " << at << ":\n  the guide:" << around(expected)
        << "\n  the text: " << around(got);
    size_t crlf = 0, lf = 0;
    for (size_t i = 0; i < install.size(); ++i)
        if (install[i] == '\n') {
            ++lf;
            crlf += i > 0 && install[i - 1] == '\r';
        }
    EXPECT_EQ(crlf, lf) << "a line end that is not CRLF";
    std::vector<std::string> lines = Lines(install);
    for (size_t n = 0; n < lines.size(); ++n) {
        EXPECT_LE(lines[n].size(), 78u) << "line " << n + 1 << ": " << lines[n];
        EXPECT_TRUE(std::all_of(lines[n].begin(), lines[n].end(), [](char c) { return c >= ' ' && c <= '~'; }))
            << "line " << n + 1 << " is not plain ASCII: " << lines[n];
    }
}

// A problem report, in the install text and in the README, asks for what
// makes it answerable: the version, the check's output and the settings file.
TEST_F(PackageTest, ReportingAProblemAsksForTheVersionTheCheckAndTheSettings) {
    std::string install, readme;
    for (const std::string& line : Part(Entry("INSTALL.txt"), "Reporting a problem", "Uninstalling"))
        install += line + "\n";
    for (const std::string& line : Part(readme_, "## Reporting a problem", "## "))
        readme += line + "\n";
    install = Flowing(install);
    readme = Flowing(readme);
    for (const std::string* part : {&install, &readme}) {
        SCOPED_TRACE(part == &install ? "INSTALL.txt" : "README.md");
        ASSERT_FALSE(part->empty()) << "no Reporting a problem";
        for (const char* topic : {"version", "WheelThrottleHost.exe --check", "WheelThrottle.ini"})
            EXPECT_TRUE(Has(*part, topic)) << "it does not ask for " << topic;
    }
    EXPECT_TRUE(Has(install, "the first line of INSTALL.txt"));
    EXPECT_EQ(Lines(Entry("INSTALL.txt")).front(), "Wheel Throttle " + Version)
        << "the version a report gives is the install text's first line";
}

// The licence is MIT. The changelog keeps Unreleased at its top and has an
// entry for this version, so a version is not packed without one (at a
// release its heading takes a date, "## 1.1.0 - 2027-03-01"), and it names
// every settings key, so a key does not come without a word of it.
TEST_F(PackageTest, TheLicenceAndTheChangelogComeWithIt) {
    std::string licence = Entry("LICENSE"), changelog = Entry("CHANGELOG.md");
    EXPECT_TRUE(Has(licence, "MIT License\r\n")) << licence;
    EXPECT_TRUE(Has(licence, "Copyright (c) 2026 The Wheel Throttle developers")) << licence;
    std::vector<std::string> headings;
    for (const std::string& line : Lines(changelog))
        if (line.compare(0, 3, "## ") == 0)
            headings.push_back(line);
    ASSERT_FALSE(headings.empty()) << changelog;
    EXPECT_EQ(headings.front(), "## Unreleased") << "what is merged and not released goes at the top";
    const std::string entry = "## " + Version;
    EXPECT_TRUE(std::any_of(headings.begin(), headings.end(), [&](const std::string& heading) {
        return heading == entry || heading.compare(0, entry.size() + 3, entry + " - ") == 0;
    })) << "no entry for " << Version;
    for (const SettingsKeyInfo& key : SettingsKeys)
        EXPECT_TRUE(Has(changelog, std::string("`") + key.name + "`") ||
                    Has(changelog, std::string("`") + key.name + "=") ||
                    (key.kind == ClassKind && Has(changelog, "`IgnoreClass1` to `IgnoreClass4`")))
            << "the changelog says nothing of " << key.name;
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
    case ClassKind:
    case WhereKind: return "";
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
    {WhereKey, "0,50,30,100", true},
};

// Every key of [Config] is in the sample, right after its one line of words
// from the settings table, at its default (the main route's events at the
// throttle's) and commented out where the module's default needs no line,
// but for the sample's own choices; an area's own keys are in its example
// of [Area1], commented out.
TEST_F(PackageTest, TheSampleStatesEveryKeyWithItsWords) {
    std::vector<std::string> sample = Lines(Entry("WheelThrottle.ini"));
    ASSERT_FALSE(sample.empty());
    for (int k = 0; k < SettingsKeyCount; ++k) {
        const SettingsKeyInfo& key = SettingsKeys[k];
        SCOPED_TRACE(key.name);
        size_t at = 0;
        const bool area = key.place == AreaKey;
        for (bool inConfig = false; at < sample.size(); ++at) {
            const std::string& line = sample[at];
            if (area ? line.compare(0, 1, ";") == 0 && line.find('[') == 1 : !line.empty() && line[0] == '[')
                inConfig = line == (area ? ";[Area1]" : "[Config]");
            std::string entry = line.compare(0, 1, ";") == 0 ? line.substr(1) : line;
            if (inConfig && entry.compare(0, strlen(key.name) + 1, std::string(key.name) + "=") == 0)
                break;
        }
        ASSERT_LT(at, sample.size()) << (area ? "not in the sample's [Area1]" : "not in the sample's [Config]");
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
    EXPECT_TRUE(Has(run.out, "\n          [Config] sets ReverseGuard 80, WheelOver View, Lever Throttle, Steps Each\n"))
        << "the sample reads as the defaults, but for its own choices\n" << run.out;
    EXPECT_TRUE(Has(run.out, "Throttle, forward fast (65598)")) << run.out;
}

// The keys the first cells of a part's key table name: `Forward`, `Back`,
// or a numbered run, `IgnoreClass1` to `IgnoreClass4`.
std::set<std::string> TableKeys(const std::string& guide, const std::string& heading) {
    std::set<std::string> keys;
    for (const std::string& line : Part(guide, heading, "## ")) {
        if (line.compare(0, 3, "| `") != 0)
            continue;
        std::string cell = line.substr(2, line.find(" |", 2) - 2);
        std::vector<std::string> names;
        for (size_t at = cell.find('`'), end; at != std::string::npos; at = cell.find('`', end + 1)) {
            end = cell.find('`', at + 1);
            if (end == std::string::npos)
                break;
            names.push_back(cell.substr(at + 1, end - at - 1));
        }
        size_t digits = names.empty() ? std::string::npos : names[0].find_first_of("0123456789");
        if (names.size() == 2 && Has(cell, "` to `") && digits != std::string::npos &&
            names[1].compare(0, digits, names[0], 0, digits) == 0) {
            std::string prefix = names[0].substr(0, digits);
            int first = std::atoi(names[0].c_str() + digits), last = std::atoi(names[1].c_str() + digits);
            names.clear();
            for (int n = first; n <= last; ++n)
                names.push_back(prefix + std::to_string(n));
        }
        keys.insert(names.begin(), names.end());
    }
    return keys;
}

// The pilot's guide's lever table is the module's; its Settings table names
// every key of the settings table, its Routes table every key a route may
// hold, and neither names a key the settings table does not have.
TEST_F(PackageTest, ThePilotsGuideSaysWhatTheTablesHold) {
    std::vector<std::string> rows;
    for (const std::string& line : Part(guide_, "## Levers", "## "))
        if (line.compare(0, 3, "| `") == 0 && line.compare(0, 9, "| `Lever`") != 0)
            rows.push_back(line);
    ASSERT_EQ(rows.size(), size_t(LeverCount));
    for (int l = 0; l < LeverCount; ++l) {
        std::string row = std::string("| `") + Levers[l].name + "` |";
        for (uint32_t event : Levers[l].events)
            row += " " + std::to_string(event) + " |";
        EXPECT_EQ(rows[size_t(l)], row + " " + Levers[l].forwardMeans + " |");
    }
    std::set<std::string> every, route;
    for (const SettingsKeyInfo& key : SettingsKeys) {
        every.insert(key.name);
        if (key.place == RouteKey)
            route.insert(key.name);
    }
    EXPECT_EQ(TableKeys(guide_, "## Settings"), every) << "the Settings table's keys";
    EXPECT_EQ(TableKeys(guide_, "## Routes"), route) << "the Routes table's keys";
}

}  // namespace
}  // namespace standin_test
