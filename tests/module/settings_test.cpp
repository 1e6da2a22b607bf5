// The settings file beside the module, as read at each start.
#include "hostkit/module_files.h"
#include "module/settings/wheel_settings.h"
#include "tests/support/module_test.h"

namespace fake {
namespace {


struct Switching {
    uint32_t on, off, toggle;
};
const Switching Defaults = {DefaultOn, DefaultOff, DefaultToggle};

class SettingsTest : public ModuleTest {
protected:
    void ExpectSwitching(const Switching& ids) {
        ModuleTest::ExpectSwitching(ids.on, ids.off, ids.toggle);
    }
};

struct FileCase {
    const char* name;
    const char* content;  // null: no file
    uint32_t sensitivity;
    Switching switching;
};

const FileCase FileCases[] = {
    {"no file", nullptr, 120, Defaults},
    {"empty file", "", 120, Defaults},
    {"only Sensitivity", "[Config]\nSensitivity=60\n", 60, Defaults},
    {"defaults restated",
     "[Config]\nSensitivity=120\nSetControlActive=71680\nSetControlInactive=71681\n"
     "ToggleControl=71682\n",
     120, Defaults},
    {"every key", "[Config]\nSensitivity=200\nSetControlActive=1000\nSetControlInactive=1001\n"
                  "ToggleControl=1002\n",
     200, {1000, 1001, 1002}},
    {"keys in another section", "[Other]\nSensitivity=60\nSetControlActive=1000\n", 120, Defaults},
    {"section among others",
     "[Before]\nSensitivity=1\n[Config]\nSensitivity=90\nToggleControl=7\n[After]\nSensitivity=2\n",
     90, {DefaultOn, DefaultOff, 7}},
    {"32-bit identifiers", "[Config]\nSetControlActive=4294967295\nSetControlInactive=65536\n"
                           "ToggleControl=2147483648\n",
     120, {4294967295u, 65536, 2147483648u}},
    {"sensitivity 0", "[Config]\nSensitivity=0\n", 0, Defaults},
    {"sensitivity 32767", "[Config]\nSensitivity=32767\n", 32767, Defaults},
    {"sensitivity 32768", "[Config]\nSensitivity=32768\n", 32768, Defaults},
    {"sensitivity 65535", "[Config]\nSensitivity=65535\n", 65535, Defaults},
    // Past 16 bits the value saturates; keeping the low bits would turn 65536
    // into 0, the most sensitive setting there is.
    {"sensitivity 65536", "[Config]\nSensitivity=65536\n", 65535, Defaults},
    {"sensitivity 65656", "[Config]\nSensitivity=65656\n", 65535, Defaults},
    {"sensitivity 4294967295", "[Config]\nSensitivity=4294967295\n", 65535, Defaults},
};

TEST_F(SettingsTest, FileContentSetsSensitivityAndSwitchingEvents) {
    for (const FileCase& c : FileCases) {
        SCOPED_TRACE(c.name);
        ModuleCopy& copy = Load();
        if (c.content)
            copy.WriteFile("WheelThrottle.ini", c.content);
        copy.SupplyThroughPanels();
        copy.Start();
        ExpectSensitivity(c.sensitivity);
        ExpectSwitching(c.switching);
    }
}

struct PathCase {
    const char* name;
    const char* fileName;  // the module's
    const char* folder;
    const char* settingsFile;  // beside the module, relative to its folder
};

// The settings file shares the module's base name; only a dot in the file
// name itself counts as the start of its extension.
const PathCase PathCases[] = {
    {"plain", "wheel.dll", "Modules", "wheel.ini"},
    {"other extension", "wheel.gau", "Modules", "wheel.ini"},
    {"two dots", "wheel.throttle.dll", "Modules", "wheel.throttle.ini"},
    {"dotted folder", "wheel.dll", "Sim.2\\Modules", "wheel.ini"},
    {"no extension", "wheel", "Modules", "wheel.ini"},
    {"no extension in a dotted folder", "wheel", "Sim.2\\Modules", "wheel.ini"},
    // Folder and file names outside the system's ANSI code page.
    {"Cyrillic folder", "wheel.dll", "Модули", "wheel.ini"},
    {"Chinese folder", "wheel.dll", "模拟器\\模块", "wheel.ini"},
    {"Greek file name", "Μονάδα.dll", "Modules", "Μονάδα.ini"},
};

TEST_F(SettingsTest, SettingsFileIsTheOneBesideTheModule) {
    for (const PathCase& c : PathCases) {
        SCOPED_TRACE(c.name);
        ModuleCopy& copy = Load(c.fileName, c.folder);
        // Decoys where a wrong rule would look.
        copy.WriteFile("..\\Sim.ini", "[Config]\nSensitivity=10\n");
        copy.WriteFile("..\\..\\Sim.ini", "[Config]\nSensitivity=10\n");
        copy.WriteFile(std::string(c.fileName) + ".ini", "[Config]\nSensitivity=20\n");
        copy.WriteFile(c.settingsFile, "[Config]\nSensitivity=60\n");
        copy.SupplyThroughPanels();
        copy.Start();
        ExpectSensitivity(60);
    }
}

// A module path whose settings path would not fit in 260 characters reads no
// file at all: cutting it would name some other file.
TEST_F(SettingsTest, SettingsPathThatWouldNotFitReadsNothing) {
    for (size_t modulePathLength : {255u, 256u}) {
        SCOPED_TRACE(modulePathLength);
        ModuleCopy& copy = Load("wheel", "Modules", modulePathLength);
        ASSERT_EQ(copy.Path().size(), modulePathLength) << copy.Path();
        if (modulePathLength == 255)
            copy.WriteFile("wheel.ini", "[Config]\nSensitivity=60\n");
        copy.WriteFile("wheel.in", "[Config]\nSensitivity=30\n");  // the cut name
        copy.WriteFile("wheel.i", "[Config]\nSensitivity=30\n");
        copy.SupplyThroughPanels();
        copy.Start();
        ExpectSensitivity(modulePathLength == 255 ? 60 : 120);
    }
}

TEST_F(SettingsTest, EditTakesEffectAtTheNextStartOnly) {
    ModuleCopy& copy = StartByName("[Config]\nSensitivity=60\nToggleControl=5\n");
    copy.WriteFile("WheelThrottle.ini", "[Config]\nSensitivity=200\nToggleControl=6\n");
    ExpectSensitivity(60);
    ExpectSwitching({DefaultOn, DefaultOff, 5});

    copy.Stop();
    copy.Start();
    ExpectSensitivity(200);
    ExpectSwitching({DefaultOn, DefaultOff, 6});

    copy.RemoveFile("WheelThrottle.ini");
    copy.Stop();
    copy.Start();
    ExpectSensitivity(120);
    ExpectSwitching(Defaults);
}

// The module keeps two records and rewrites each in turn, so the reader
// fills a record that may hold an earlier reading: of a route that is not
// there, nothing is left.
TEST_F(SettingsTest, ARouteThatIsNotThereLeavesNothingOfAnEarlierReading) {
    ModuleCopy& copy = Load();
    std::string path = copy.Folder() + "\\WheelThrottle.ini";
    std::wstring widePath = hostkit::Wide(path);
    WheelSettings settings;
    copy.WriteFile("WheelThrottle.ini", "[Shift]\nForward=5\nBack=6\nInvert=1\nPassOn=1\n");
    ReadWheelSettings(widePath.c_str(), settings);
    ASSERT_TRUE(settings.Routes[ShiftRoute].Exists);
    copy.WriteFile("WheelThrottle.ini", "[Shift]\nInvert=1\nPassOn=1\n");
    ReadWheelSettings(widePath.c_str(), settings);
    const RouteSettings& shift = settings.Routes[ShiftRoute];
    EXPECT_FALSE(shift.Exists);
    EXPECT_FALSE(shift.Invert);
    EXPECT_FALSE(shift.PassOn);
    EXPECT_THAT(shift.Events, ::testing::Each(0u));
}

}  // namespace
}  // namespace fake
