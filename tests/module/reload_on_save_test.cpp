// ReloadOnSave: with it on, the module reads its file again once it has
// been saved, at a wheel message it removes or an event it hears, looking at
// the file's stamp at most twice a second and never waiting for it. The
// module runs on the test's clock, and the file's write times are set on it.
#include "tests/support/module_clock.h"
#include "tests/support/module_test.h"

namespace fake {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string Ini = "WheelThrottle.ini";

// The module's questions about a file's stamp, counted through its import:
// one a look, and one more after a reading.
int Looks;
BOOL WINAPI CountedAttributes(LPCWSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID data) {
    ++Looks;
    return GetFileAttributesExW(path, level, data);
}

// Saved while the module reads it, once: its first question about a number
// comes with a second save under way, which changes the file's stamp.
const ModuleCopy* Saved;
std::string SecondSave;
UINT WINAPI SavedWhileRead(LPCWSTR section, LPCWSTR key, INT fallback, LPCWSTR path) {
    if (!SecondSave.empty()) {
        Saved->WriteFile(Ini, SecondSave);
        SecondSave.clear();
    }
    return GetPrivateProfileIntW(section, key, fallback, path);
}

class ReloadOnSaveTest : public ModuleTest {
protected:
    // Started on the test's clock, the file saved long before.
    ModuleCopy& StartOnClock(const std::string& settings) {
        ModuleCopy& copy = Load();
        clock_ = std::make_unique<ModuleClock>(copy);
        Save(settings, -60000);
        copy.SupplyThroughPanels();
        copy.Start();
        Looks = 0;
        copy.ReplaceImport("KERNEL32.dll", "GetFileAttributesExW", reinterpret_cast<void*>(&CountedAttributes));
        return copy;
    }
    void TearDown() override {
        clock_.reset();
        ModuleTest::TearDown();
    }

    // A save whose write time is this many ms from the clock's now.
    void Save(const std::string& settings, long long writtenFromNow) {
        module().WriteFile(Ini, settings);
        module().SetWriteTime(Ini, clock_->SystemTimeAt(int64_t(clock_->Now()) + writtenFromNow));
    }

    std::unique_ptr<ModuleClock> clock_;
};

const char Before[] = "[Config]\nReloadOnSave=1\nSwitchSound=1\nForward=1\n";
const char After[] = "[Config]\nReloadOnSave=1\nSwitchSound=1\nForward=2\n";

// A quiet save is read at the first wheel message 500 ms after the start's
// reading, and that message already counts on it: its sums forgotten, as
// at a reload, and the reload's sound. Nothing slept.
TEST_F(ReloadOnSaveTest, AQuietSaveIsReadAtTheNextWheelMessage) {
    StartOnClock("[Config]\nReloadOnSave=1\nSwitchSound=1\nNotch=120\nForward=1\n");
    TurnWheel(60);
    Save("[Config]\nReloadOnSave=1\nSwitchSound=1\nNotch=120\nForward=2\n", -200);
    clock_->Advance(499);
    TurnWheel(60);  // too soon for a look: the old settings' notch
    EXPECT_THAT(TakeEvents(), ElementsAre(1u));
    EXPECT_EQ(Looks, 0);
    TurnWheel(60);
    clock_->Advance(1);
    EXPECT_THAT(SoundsPlayed(), IsEmpty());
    TurnWheel(60);  // read first: the 60 before it forgotten
    EXPECT_THAT(TakeEvents(), IsEmpty());
    EXPECT_THAT(SoundsPlayed(), ElementsAre(UINT(MB_OK)));
    TurnWheel(60);
    EXPECT_THAT(TakeEvents(), ElementsAre(2u));
    EXPECT_EQ(clock_->Sleeps(), 0u);
}

// Off by default: no look at all, however long the wheel turns.
TEST_F(ReloadOnSaveTest, OffByDefaultNothingLooks) {
    StartOnClock("[Config]\nForward=1\n");
    Save("[Config]\nForward=2\n", -1000);
    for (int n = 0; n < 10; ++n) {
        clock_->Advance(600);
        TurnWheel(120);
        DispatchHostEvent(12345);
    }
    EXPECT_THAT(TakeEvents(), ElementsAre(1u, 1u, 1u, 1u, 1u, 1u, 1u, 1u, 1u, 1u));
    EXPECT_EQ(Looks, 0);
}

// A save too fresh to be quiet is not waited for: the message counts on
// the settings in use, and a look 100 ms later reads it.
TEST_F(ReloadOnSaveTest, ASaveTooFreshIsReadAtALaterMessage) {
    StartOnClock(Before);
    clock_->Advance(500);
    Save(After, -40);
    TurnWheel(120);
    EXPECT_THAT(TakeEvents(), ElementsAre(1u));
    clock_->Advance(60);  // 100 ms old now, but the next look is 100 ms after the last
    TurnWheel(120);
    clock_->Advance(40);
    TurnWheel(120);
    EXPECT_THAT(TakeEvents(), ElementsAre(1u, 2u));
    EXPECT_EQ(clock_->Sleeps(), 0u);
    EXPECT_EQ(Looks, 3) << "two looks, the second with the stamp asked again after its reading";
}

// A write time ahead of the clock: read once a second look finds the same
// stamp.
TEST_F(ReloadOnSaveTest, AWriteTimeAheadOfTheClockIsReadWhenUnchanged) {
    StartOnClock(Before);
    clock_->Advance(500);
    Save(After, 3600000);
    TurnWheel(120);
    clock_->Advance(100);
    TurnWheel(120);
    EXPECT_THAT(TakeEvents(), ElementsAre(1u, 2u));
}

// A missing file keeps the settings in use, not the defaults; one put back
// is read; an empty file or one held without sharing waits, unread.
TEST_F(ReloadOnSaveTest, AMissingOrHeldFileKeepsTheSettingsUntilItCanBeRead) {
    ModuleCopy& copy = StartOnClock(Before);
    clock_->Advance(500);
    copy.RemoveFile(Ini);
    TurnWheel(120);
    clock_->Advance(100);
    Save("", -1000);
    TurnWheel(120);
    clock_->Advance(100);
    Save(After, -1000);
    std::string path = copy.Folder() + "\\" + Ini;
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    TurnWheel(120);
    CloseHandle(held);
    clock_->Advance(100);
    TurnWheel(120);
    EXPECT_THAT(TakeEvents(), ElementsAre(1u, 1u, 1u, 2u));
    EXPECT_THAT(SoundsPlayed(), ElementsAre(UINT(MB_OK))) << "only the file read makes a sound";
    EXPECT_EQ(clock_->Sleeps(), 0u);
}

// A file saved again while it is read is not taken, and no sound says it
// was; the next look reads it whole, never a mix of the two saves.
TEST_F(ReloadOnSaveTest, AFileSavedDuringItsReadingIsReadAgainWhole) {
    ModuleCopy& copy = StartOnClock(Before);
    Saved = &copy;
    copy.ReplaceImport("KERNEL32.dll", "GetPrivateProfileIntW", reinterpret_cast<void*>(&SavedWhileRead));
    clock_->Advance(500);
    Save("[Config]\nReloadOnSave=1\nSwitchSound=1\nForward=2\nBack=5\n", -1000);
    SecondSave = "[Config]\nReloadOnSave=1\nSwitchSound=1\nForward=3\nBack=6\n";
    TurnWheel(120);
    TurnWheel(-120);
    EXPECT_THAT(TakeEvents(), ElementsAre(1u, BackSlow)) << "the settings in use, whole";
    EXPECT_THAT(SoundsPlayed(), IsEmpty());
    clock_->Advance(100);  // the second save's write time is the real clock's: ahead, or long ago
    TurnWheel(120);
    clock_->Advance(100);
    TurnWheel(120);
    TurnWheel(-120);
    std::vector<uint32_t> events = TakeEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_THAT(std::vector<uint32_t>(events.end() - 2, events.end()), ElementsAre(3u, 6u));
    EXPECT_THAT(SoundsPlayed(), ElementsAre(UINT(MB_OK)));
}

// No more than one look in 500 ms, wherever the messages and events come
// from: removed messages with the control on and off, messages over a
// window, events the handler hears; a peek never looks.
TEST_F(ReloadOnSaveTest, NoMoreThanOneLookIn500Ms) {
    ModuleCopy& copy = StartOnClock(Before);
    for (int n = 0; n < 40; ++n) {
        clock_->Advance(50);
        if (n == 20)
            copy.SetControlInactive();
        TurnWheel(120);
        PostAndPeek(WM_MOUSEWHEEL, WheelWParam(120), 0, PM_NOREMOVE);
        DispatchHostEvent(12345);
    }
    EXPECT_EQ(Looks, 4) << "2000 ms after the start's reading";
    DrainMessages();
    clock_->Advance(1000);
    PostAndPeek(WM_MOUSEWHEEL, WheelWParam(120), 0, PM_NOREMOVE);
    EXPECT_EQ(Looks, 4) << "a peek looked";
    DispatchHostEvent(12345);
    EXPECT_EQ(Looks, 5) << "the handler did not look";
}

// An event the handler hears is decided on a save read at it: here the
// save makes it the event that switches the control over.
TEST_F(ReloadOnSaveTest, AnEventCountsOnASaveReadAtIt) {
    StartOnClock("[Config]\nReloadOnSave=1\nToggleControl=7\n");
    clock_->Advance(500);
    Save("[Config]\nReloadOnSave=1\nToggleControl=8\n", -1000);
    DispatchHostEvent(8);
    EXPECT_EQ(module().IsControlActive(), 0) << "the event was decided on the old settings";
}

// A file read with ReloadOnSave=0 stops the looks; the reload event still
// reads the file.
TEST_F(ReloadOnSaveTest, ASaveWithItOffStopsTheLooks) {
    StartOnClock(Before);
    clock_->Advance(500);
    Save("[Config]\nForward=2\n", -1000);
    TurnWheel(120);
    const int looks = Looks;
    EXPECT_GT(looks, 0);
    Save("[Config]\nReloadOnSave=1\nForward=3\n", -900);
    for (int n = 0; n < 4; ++n) {
        clock_->Advance(600);
        TurnWheel(120);
    }
    EXPECT_EQ(Looks, looks);
    DispatchHostEvent(DefaultReload);
    clock_->Advance(500);
    TurnWheel(120);
    EXPECT_THAT(TakeEvents(), ElementsAre(2u, 2u, 2u, 2u, 2u, 3u));
}

// The hook looks before it takes a record for the message, so a save read
// in a message the host retrieves from inside its send service, with the
// outer messages holding their records, still finds one free, and that
// message and the next count on it.
TEST_F(ReloadOnSaveTest, ASaveReadInANestedMessageIsTaken) {
    StartOnClock(Before);
    clock_->Advance(499);
    Save(After, -1000);
    int depth = 0;
    DuringService(SendEventEntry, [&] {
        if (++depth == 1)
            clock_->Advance(1);  // the look's time comes inside the outer message
        if (depth < 4)
            TurnWheel(120);
    });
    TurnWheel(120);
    DuringService(SendEventEntry, nullptr);
    TurnWheel(120);
    EXPECT_THAT(TakeEvents(), ElementsAre(1u, 2u, 2u, 2u, 2u));
}

}  // namespace
}  // namespace fake
