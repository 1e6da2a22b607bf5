// Settings files and module paths that no pilot should write, but some will:
// start always works, nothing crashes, and each key ends at its default or
// at what the system's profile reader makes of the file (written out by hand
// below: it reads the leading number; the module saturates Sensitivity past
// 16 bits). What the reader does with hexadecimal, negative and overlong
// values and odd line ends differs between readers: tests/support/reader_facts.h.
#include <random>

#include "tests/support/module_test.h"

namespace fake {
namespace {

// The four keys as the module stores them.
struct ReaderView {
    uint32_t sensitivity, on, off, toggle;
};

std::string Utf16WithBom(const std::string& text) {
    std::string out = "\xFF\xFE";
    for (char c : text) {
        out += c;
        out += '\0';
    }
    return out;
}

std::string Garbage(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string out(size, '\0');
    for (char& c : out)
        c = char(random());
    return out;
}

std::string Megabytes(int count, const std::string& before, const std::string& after) {
    std::string junk;
    while (junk.size() < size_t(count) * 1024 * 1024)
        junk += "Junk" + std::to_string(junk.size()) + "=12345 ; filler\r\n";
    return before + junk + after;
}

struct HostileFile {
    const char* name;
    std::string content;
    ReaderView expected;
};

const HostileFile HostileFiles[] = {
    {"binary garbage", Garbage(64 * 1024, 1),
     {120, DefaultOn, DefaultOff, DefaultToggle}},
    {"garbage around a valid section",
     Garbage(4096, 2) + "\n[Config]\nSensitivity=60\n" + Garbage(4096, 3),
     {60, DefaultOn, DefaultOff, DefaultToggle}},
    {"several megabytes, section last", Megabytes(4, "", "[Config]\nSensitivity=60\nToggleControl=9\n"),
     {60, DefaultOn, DefaultOff, 9}},
    {"several megabytes inside the section",
     Megabytes(4, "[Config]\nSensitivity=60\n", "ToggleControl=9\n"),
     {60, DefaultOn, DefaultOff, 9}},
    {"no section header", "Sensitivity=60\nToggleControl=9\n",
     {120, DefaultOn, DefaultOff, DefaultToggle}},
    {"misspelt section", "[Konfig]\nSensitivity=60\n",
     {120, DefaultOn, DefaultOff, DefaultToggle}},
    {"unclosed section header", "[Config\nSensitivity=60\n",
     {120, DefaultOn, DefaultOff, DefaultToggle}},
    {"section in another case with spaces", "[ config ]\nsensitivity = 60\ntogglecontrol=9\n",
     {60, DefaultOn, DefaultOff, 9}},
    {"malformed numbers", "[Config]\nSensitivity=abc\nSetControlActive=12abc\nToggleControl=\n",
     {0, 12, DefaultOff, DefaultToggle}},
    {"signs and spaces", "[Config]\nSensitivity= +60 \nToggleControl=--3\n",
     {60, DefaultOn, DefaultOff, 0}},
    {"duplicate keys", "[Config]\nSensitivity=60\nSensitivity=200\nToggleControl=9\nToggleControl=8\n",
     {60, DefaultOn, DefaultOff, 9}},
    {"duplicate sections", "[Config]\nSensitivity=60\n[Config]\nSensitivity=200\nToggleControl=9\n",
     {60, DefaultOn, DefaultOff, DefaultToggle}},
    {"UTF-16 with a byte-order mark", Utf16WithBom("[Config]\r\nSensitivity=60\r\nToggleControl=9\r\n"),
     {60, DefaultOn, DefaultOff, 9}},
    {"a very long key name", "[Config]\n" + std::string(70000, 'K') + "=1\nSensitivity=60\n",
     {60, DefaultOn, DefaultOff, DefaultToggle}},
};

class HostileInputTest : public ModuleTest {
protected:
    void ExpectReaderView(const ReaderView& view) {
        ExpectSensitivity(view.sensitivity);
        ExpectSwitching(view.on, view.off, view.toggle);
    }
};

TEST_F(HostileInputTest, HostileSettingsFilesEndAtDefaultsOrWhatTheReaderYields) {
    for (const HostileFile& f : HostileFiles) {
        SCOPED_TRACE(f.name);
        ModuleCopy& copy = Load();
        copy.WriteFile("WheelThrottle.ini", f.content);
        copy.SupplyThroughPanels();
        copy.Start();
        ExpectReaderView(f.expected);
    }
}

TEST_F(HostileInputTest, SettingsPathThatIsAFolderGivesTheDefaults) {
    ModuleCopy& copy = Load();
    ASSERT_TRUE(CreateDirectoryA((copy.Folder() + "\\WheelThrottle.ini").c_str(), nullptr));
    copy.SupplyThroughPanels();
    copy.Start();
    ExpectReaderView({120, DefaultOn, DefaultOff, DefaultToggle});
}

TEST_F(HostileInputTest, SettingsFileLockedByAnotherHandle) {
    ModuleCopy& copy = Load();
    copy.WriteFile("WheelThrottle.ini", "[Config]\nSensitivity=60\nToggleControl=9\n");
    std::string path = copy.Folder() + "\\WheelThrottle.ini";
    HANDLE lock = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    copy.SupplyThroughPanels();
    copy.Start();
    CloseHandle(lock);
    // The reader opens the file for reading only, so a lock that shares
    // nothing keeps it out and the defaults apply.
    ExpectReaderView({120, DefaultOn, DefaultOff, DefaultToggle});
    copy.Stop();
    copy.Start();  // unlocked now: the file counts again
    ExpectReaderView({60, DefaultOn, DefaultOff, 9});
}

struct PathCase {
    const char* fileName;
    const char* folder;
    size_t pathLength;  // 0: as the folder makes it
    const char* settingsFile;
    bool read;  // false: the module path or the settings path does not fit
};

// Near and past the 260-character buffer, dotted folders, odd file names.
const PathCase PathCases[] = {
    {"wheel.dll", "Modules", 258, "wheel.ini", true},
    {"wheel.dll", "Modules", 259, "wheel.ini", true},
    {"wheel.dll", "Modules", 260, "wheel.ini", false},
    {"wheel.dll", "Modules", 261, "wheel.ini", false},
    {"wheel.dll", "Modules", 400, "wheel.ini", false},
    // A path that fills the module's 260-character buffer exactly comes back
    // cut, even where the settings path would fit: so no file is read.
    {"wheel.gauge", "Modules", 259, "wheel.ini", true},
    {"wheel.gauge", "Modules", 260, "wheel.ini", false},
    {"wheel.x", "Modules", 257, "wheel.ini", true},
    {"wheel.x", "Modules", 258, "wheel.ini", false},  // the settings path would be 260 long
    {"wheel", "Modules", 255, "wheel.ini", true},
    {"wheel", "Modules", 256, "wheel.ini", false},
    {"wheel", "a.b\\c.d.e", 0, "wheel.ini", true},
    {"wheel.x.dll", "a.b\\c.d.e", 0, "wheel.x.ini", true},
    {"wheel", "x.ini", 0, "wheel.ini", true},
    {".dll", "Modules", 0, ".ini", true},
    {"wheel.", "Modules", 0, "wheel.ini", true},
};

TEST_F(HostileInputTest, ModulePathsNearAndPastTheLimitAndOddNames) {
    for (const PathCase& c : PathCases) {
        SCOPED_TRACE(::testing::Message() << c.folder << "\\" << c.fileName << " at "
                                          << c.pathLength);
        ModuleCopy& copy = Load(c.fileName, c.folder, c.pathLength);
        if (c.pathLength) {
            ASSERT_EQ(copy.Path().size(), c.pathLength);
        }
        copy.WriteFile(c.settingsFile, "[Config]\nSensitivity=60\nToggleControl=9\n");
        copy.SupplyThroughPanels();
        copy.Start();
        if (c.read)
            ExpectReaderView({60, DefaultOn, DefaultOff, 9});
        else
            ExpectReaderView({120, DefaultOn, DefaultOff, DefaultToggle});
        copy.SetControlActive();
        TurnWheel(120);
        EXPECT_EQ(TakeEvents().size(), 1u);  // working either way
    }
}

}  // namespace
}  // namespace fake
