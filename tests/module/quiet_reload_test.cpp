// A reload right after a save: the module reads the file once it is quiet
// (its stamp unchanged for 100 ms, its write time at least that old) and
// waits for that half a second at most; a file still not quiet then keeps
// the settings in use. The module's clock is the test's, and an editor acts
// at given moments of it while the module waits.
#include <functional>
#include <vector>

#include "hostkit/module_files.h"
#include "module/settings/wheel_settings.h"
#include "tests/support/module_clock.h"
#include "tests/support/module_test.h"

namespace fake {
namespace {

using ::testing::ElementsAre;

const std::string Ini = "WheelThrottle.ini";
const char OldFile[] = "[Config]\nSwitchSound=1\nForward=1\nBack=3\n";
const char NewFile[] = "[Config]\nSwitchSound=1\nForward=2\nBack=4\n";

enum EditorAction { Save, Append, Hold, Release, Remove, Empty, SaveAhead };

struct EditorStep {
    long long at;  // ms of the module's clock; 0 and less: before the reload
    EditorAction action;
    const char* text;
};

struct QuietCase {
    const char* name;
    std::vector<EditorStep> editor;
    bool taken;
    DWORD readBy;  // the clock's time when the reload ends, at the latest (and, taken, at least)
};

std::vector<EditorStep> SavesEvery(DWORD interval, DWORD until) {
    std::vector<EditorStep> steps;
    for (DWORD at = 0; at <= until; at += interval)
        steps.push_back({at, Save, NewFile});
    return steps;
}

const QuietCase QuietCases[] = {
    {"saved long ago: read at once", {{-5000, Save, NewFile}}, true, 0},
    {"saved just now: read 100 ms after the save", {{0, Save, NewFile}}, true, 100},
    {"saved 40 ms ago: read 60 ms later", {{-40, Save, NewFile}}, true, 60},
    {"saved in two pieces 30 ms apart: read whole",
     {{0, Save, "[Config]\nSwitchSound=1\nForward=2\n"}, {30, Append, "Back=4\n"}}, true, 130},
    {"saved every 50 ms for 0.6 s: never quiet", SavesEvery(50, 600), false, 500},
    {"last saved at 390 ms: quiet just before the bound", SavesEvery(30, 390), true, 490},
    {"last saved at 420 ms: not quiet by the bound", SavesEvery(30, 420), false, 500},
    {"held without sharing through the bound", {{-5000, Save, NewFile}, {0, Hold, ""}}, false, 500},
    {"held until 300 ms", {{-5000, Save, NewFile}, {0, Hold, ""}, {300, Release, ""}}, true, 300},
    {"emptied, then saved at 200 ms", {{0, Empty, ""}, {200, Save, NewFile}}, true, 300},
    {"removed, then put in place at 200 ms", {{0, Remove, ""}, {200, Save, NewFile}}, true, 300},
    {"removed for good", {{0, Remove, ""}}, false, 500},
    {"emptied for good", {{-5000, Empty, ""}}, false, 500},
    {"a write time an hour ahead of the clock: read once unchanged for 100 ms",
     {{0, SaveAhead, NewFile}}, true, 100},
};

class QuietReloadTest : public ModuleTest {
protected:
    void TearDown() override {
        if (held_ != INVALID_HANDLE_VALUE)
            CloseHandle(held_);
        held_ = INVALID_HANDLE_VALUE;
        ModuleTest::TearDown();
    }

    void Act(const ModuleClock& clock, const EditorStep& step) {
        ModuleCopy& copy = module();
        std::string path = copy.Folder() + "\\" + Ini;
        switch (step.action) {
        case Save:
        case SaveAhead:
            copy.WriteFile(Ini, step.text);
            break;
        case Append: {
            HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
            DWORD written = 0;
            WriteFile(file, step.text, DWORD(strlen(step.text)), &written, nullptr);
            CloseHandle(file);
            break;
        }
        case Hold:
            held_ = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(held_, INVALID_HANDLE_VALUE);
            return;
        case Release:
            CloseHandle(held_);
            held_ = INVALID_HANDLE_VALUE;
            return;
        case Remove:
            copy.RemoveFile(Ini);
            return;
        case Empty:
            copy.WriteFile(Ini, "");
            break;
        }
        copy.SetWriteTime(Ini, clock.SystemTimeAt(step.action == SaveAhead ? step.at + 3600000 : step.at));
    }

    // Makes the call while the editor's steps come at their moments of the
    // module's clock (those at 0 and before, first); the clock's time when
    // the call ends.
    DWORD WhileTheEditorActs(ModuleClock& clock, const std::vector<EditorStep>& editor,
                             const std::function<void()>& call) {
        size_t next = 0;
        auto actUntil = [&](long long now) {
            for (; next < editor.size() && editor[next].at <= now; ++next)
                Act(clock, editor[next]);
        };
        actUntil(0);
        clock.OnSleep([&](DWORD, DWORD to) { actUntil(to); });
        call();
        DWORD ended = clock.Now();
        clock.OnSleep(nullptr);
        return ended;
    }

    HANDLE held_ = INVALID_HANDLE_VALUE;
};

TEST_F(QuietReloadTest, AReloadReadsTheFileOnceItIsQuietOrKeepsTheSettings) {
    for (const QuietCase& c : QuietCases) {
        SCOPED_TRACE(c.name);
        ModuleCopy& copy = StartByName(OldFile);
        copy.SavedAgo(Ini, 60000);
        ModuleClock clock(copy);
        size_t before = SoundsPlayed().size();
        DWORD ended = WhileTheEditorActs(clock, c.editor, [&] { DispatchHostEvent(DefaultReload); });
        std::vector<UINT> sounds = SoundsPlayed();
        EXPECT_THAT(std::vector<UINT>(sounds.begin() + long(before), sounds.end()),
                    ElementsAre(c.taken ? UINT(MB_OK) : UINT(MB_ICONHAND)));
        TurnWheel(120);
        TurnWheel(-120);
        if (c.taken) {
            EXPECT_THAT(TakeEvents(), ElementsAre(2u, 4u));
            EXPECT_GE(ended, c.readBy) << "read before the file was quiet";
            EXPECT_LE(ended, c.readBy + 20) << "read later than the file was quiet";
        } else {
            EXPECT_THAT(TakeEvents(), ElementsAre(1u, 3u));
            EXPECT_GE(ended, 500u) << "gave up before its bound";
            EXPECT_LE(ended, 510u) << "waited past its bound";
        }
        if (held_ != INVALID_HANDLE_VALUE)
            CloseHandle(held_);
        held_ = INVALID_HANDLE_VALUE;
    }
}

// A start reads the file by the same rule, but for a missing file, which it
// reads at once as the defaults (no settings file is the common case): a
// start inside a save that deletes the file first takes the defaults. A
// file that is still not quiet at the bound leaves the defaults in use too,
// with the error sound the file asks for. No start publishes a mix of two
// files, and only one that met a missing file, or waited out its bound,
// publishes the defaults.
const char OtherFile[] = "[Config]\nSwitchSound=1\nForward=6\nBack=8\n";

std::vector<EditorStep> SavesTwoFilesEvery(DWORD interval, DWORD until) {
    std::vector<EditorStep> steps;
    for (DWORD at = 0, n = 0; at <= until; at += interval, ++n)
        steps.push_back({at, Save, n % 2 ? OtherFile : NewFile});
    return steps;
}

enum StartTakes { TakesNewFile, TakesTheDefaults, TakesTheDefaultsWithTheErrorSound };

struct StartCase {
    const char* name;
    std::vector<EditorStep> editor;
    StartTakes takes;
    DWORD readBy;  // the clock's time when the start ends, at the latest (and, read, at least)
};

const StartCase StartCases[] = {
    {"saved long ago: read at once", {{-5000, Save, NewFile}}, TakesNewFile, 0},
    {"no file: the defaults at once", {}, TakesTheDefaults, 0},
    {"saved just now: read 100 ms after the save", {{0, Save, NewFile}}, TakesNewFile, 100},
    {"inside a save that deletes the file first: the defaults at once",
     {{-5000, Save, NewFile}, {0, Remove, ""}, {20, Save, NewFile}}, TakesTheDefaults, 0},
    {"held for 50 ms", {{-5000, Save, NewFile}, {0, Hold, ""}, {50, Release, ""}}, TakesNewFile, 50},
    {"emptied, then written at 30 ms", {{-5000, Empty, ""}, {30, Save, NewFile}}, TakesNewFile, 130},
    {"saved in two pieces 30 ms apart: read whole",
     {{0, Save, "[Config]\nSwitchSound=1\nForward=2\n"}, {30, Append, "Back=4\n"}}, TakesNewFile, 130},
    {"two files saved in turn every 5 ms until 200 ms: the last, whole", SavesTwoFilesEvery(5, 200),
     TakesNewFile, 300},
    {"two files saved in turn every 5 ms for 0.6 s: never quiet", SavesTwoFilesEvery(5, 600),
     TakesTheDefaultsWithTheErrorSound, 500},
    {"held without sharing through the bound", {{-5000, Save, NewFile}, {0, Hold, ""}},
     TakesTheDefaults, 500},
};

TEST_F(QuietReloadTest, AStartReadsTheFileOnceItIsQuietAndNeverAMix) {
    for (const StartCase& c : StartCases) {
        SCOPED_TRACE(c.name);
        ModuleCopy& copy = Load();
        copy.SupplyThroughPanels();
        ModuleClock clock(copy);
        size_t before = SoundsPlayed().size();
        DWORD ended = WhileTheEditorActs(clock, c.editor, [&] { copy.Start(); });
        std::vector<UINT> sounds = SoundsPlayed();
        std::vector<UINT> expected;
        if (c.takes == TakesTheDefaultsWithTheErrorSound)
            expected.push_back(MB_ICONHAND);
        EXPECT_EQ(std::vector<UINT>(sounds.begin() + long(before), sounds.end()), expected);
        TurnWheel(120);
        TurnWheel(-120);
        std::vector<uint32_t> events = TakeEvents();
        switch (c.takes) {
        case TakesNewFile: EXPECT_THAT(events, ElementsAre(2u, 4u)); break;
        case TakesTheDefaults:
        case TakesTheDefaultsWithTheErrorSound:
            EXPECT_THAT(events, ElementsAre(ForwardSlow, BackSlow));
            break;
        }
        EXPECT_GE(ended, c.readBy) << "read before the file was quiet, or gave up before the bound";
        EXPECT_LE(ended, c.readBy + 20) << "read later than the file was quiet";
        copy.Stop();
        if (held_ != INVALID_HANDLE_VALUE)
            CloseHandle(held_);
        held_ = INVALID_HANDLE_VALUE;
    }
}

// A file another program holds open without sharing it cannot be read: the
// reading says so, not that the file is still being saved, at a start and
// at a reload alike, each waiting for it until the bound (on this program's
// clock). The module's sound at a reload is the same for both.
TEST_F(QuietReloadTest, AFileHeldWithoutSharingIsUnreadable) {
    ModuleCopy& copy = Load();
    copy.WriteFile(Ini, NewFile);
    copy.SavedAgo(Ini, 60000);
    std::string path = copy.Folder() + "\\" + Ini;
    held_ = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held_, INVALID_HANDLE_VALUE);
    std::wstring widePath = hostkit::Wide(path);
    WheelSettings settings;
    ModuleClock clock{ModuleClock::ThisProgram{}};
    for (ReadingAt at : {AtStart, AtReload}) {
        DWORD began = clock.Now();
        EXPECT_EQ(ReadSettingsFileWhole(widePath.c_str(), settings, at).found, SettingsFileUnreadable);
        EXPECT_GE(clock.Now() - began, 500u) << "gave up before its bound";
    }
}

}  // namespace
}  // namespace fake
