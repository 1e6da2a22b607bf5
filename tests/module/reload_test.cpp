// Tuning in flight: the reload event reads the settings file again, as a
// start does, and SwitchSound makes each switching event heard.
#include <atomic>
#include <functional>
#include <thread>

#include "tests/support/module_clock.h"
#include "tests/support/module_test.h"
#include "tests/support/simulator_thread.h"

namespace fake {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string Ini = "WheelThrottle.ini";

class ReloadTest : public ModuleTest {
protected:
    void Rewrite(const std::string& settings) { module().WriteFile("WheelThrottle.ini", settings); }
};

TEST_F(ReloadTest, TheReloadEventReadsEveryKeyAgainAndKeepsTheSwitch) {
    ModuleCopy& copy = StartByName("[Config]\nSensitivity=60\nToggleControl=9\n");
    ExpectSensitivity(60);
    copy.SetControlInactive();
    Rewrite("[Config]\nSensitivity=200\nToggleControl=10\n[Shift]\nLever=Propeller\n");
    ExpectSensitivity(60);  // an edit alone changes nothing
    copy.SetControlInactive();
    DispatchHostEvent(DefaultReload);
    EXPECT_EQ(copy.IsControlActive(), 0) << "a reload leaves the switch as it was";
    ExpectSensitivity(200);
    ExpectSwitching(DefaultOn, DefaultOff, 10);
    TakeEvents();
    TurnWheel(120, MK_SHIFT);
    EXPECT_THAT(TakeEvents(), ElementsAre(65770u));  // the new route
    // Nothing was installed or registered anew.
    EXPECT_EQ(HookRecords().size(), 1u);
    EXPECT_EQ(RegisteredHandlerCount(), 1u);
}

TEST_F(ReloadTest, AReloadClearsTheNotchSumsAndLastTurns) {
    StartByName("[Config]\nNotch=120\nFastWithin=65535\n");
    TurnWheel(120);
    TurnWheel(100);  // 100 of a notch, and a last turn forward
    DispatchHostEvent(DefaultReload);
    TurnWheel(100);
    EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow));  // the 100 before were forgotten
    TurnWheel(20);
    EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow)) << "no last turn before the reload counts";
    TurnWheel(120);
    EXPECT_THAT(TakeEvents(), ElementsAre(ForwardFast));
}

TEST_F(ReloadTest, TheReloadEventIsItsOwnKeyAndZeroTurnsItOff) {
    ModuleCopy& copy = StartByName("[Config]\nReloadSettings=5\nSensitivity=60\n");
    Rewrite("[Config]\nReloadSettings=6\nSensitivity=70\n");
    DispatchHostEvent(DefaultReload);
    ExpectSensitivity(60);  // 71683 is no longer the reload event
    DispatchHostEvent(5);
    ExpectSensitivity(70);
    Rewrite("[Config]\nReloadSettings=0\nSensitivity=80\n");
    DispatchHostEvent(5);
    ExpectSensitivity(70);  // the file says 6 now, and the module read that
    DispatchHostEvent(6);
    ExpectSensitivity(80);
    Rewrite("[Config]\nSensitivity=90\n");
    DispatchHostEvent(0);
    DispatchHostEvent(DefaultReload);
    ExpectSensitivity(80);  // 0: no event reloads
    copy.Stop();
    copy.Start();
    ExpectSensitivity(90);
}

// A reload from another thread while wheel messages flow on the hook's: two
// files that differ in every key a turn depends on, so that a turn decided by
// a mix of the two sends an event that neither would.
TEST_F(ReloadTest, AReloadFromAnotherThreadIsNeverSeenHalfWritten) {
    const std::string first = "[Config]\nSensitivity=10\nForward=1\nForwardFast=2\nBack=3\nBackFast=4\n";
    const std::string second =
        "[Config]\nSensitivity=1000\nForward=5\nForwardFast=6\nBack=7\nBackFast=8\n";
    ModuleCopy& copy = StartByName(first);
    std::atomic<bool> done{false};
    std::atomic<int> reloads{0};
    std::thread reloader([&] {
        for (int i = 0; !done; ++i) {
            copy.WriteFile("WheelThrottle.ini", i % 2 ? first : second);
            copy.SavedAgo("WheelThrottle.ini", 2000);  // no wait for the file to be quiet
            DispatchHostEvent(DefaultReload);
            ++reloads;
        }
    });
    std::vector<uint32_t> events;
    for (int i = 0; i < 4000 || reloads < 50; ++i) {
        TurnWheel(500);
        if (i % 64 == 0)
            for (uint32_t e : TakeEvents())
                events.push_back(e);
    }
    done = true;
    reloader.join();
    for (uint32_t e : TakeEvents())
        events.push_back(e);
    size_t mixed = 0;
    for (uint32_t e : events)
        mixed += e != 2 && e != 5;
    EXPECT_EQ(mixed, 0u) << "of " << events.size() << " turns, over " << reloads << " reloads";
    EXPECT_GE(reloads.load(), 50);
}

// Two files that differ in every key a turn of 500 depends on: the first
// sends 2 for it (fast), the second 5 (slow); any other event comes from a
// mix of the two.
const char FirstFile[] = "[Config]\nSensitivity=10\nForward=1\nForwardFast=2\nBack=3\nBackFast=4\n";
const char SecondFile[] =
    "[Config]\nSensitivity=1000\nForward=5\nForwardFast=6\nBack=7\nBackFast=8\n; a longer file\n";
const uint32_t FirstsTurn = 2, SecondsTurn = 5;

// The module's profile reader, widened: each key takes a millisecond, and
// the test may act at any key meanwhile.
std::atomic<int> KeysRead{0};
std::function<void(int count, LPCWSTR section, LPCWSTR key, LPCWSTR path)> AtKey;
UINT WINAPI WidenedProfileInt(LPCWSTR section, LPCWSTR key, INT fallback, LPCWSTR path) {
    Sleep(1);
    int count = ++KeysRead;
    if (AtKey)
        AtKey(count, section, key, path);
    return GetPrivateProfileIntW(section, key, fallback, path);
}

void WriteWide(LPCWSTR path, const std::string& content) {
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    DWORD written = 0;
    WriteFile(file, content.data(), DWORD(content.size()), &written, nullptr);
    CloseHandle(file);
}

class WidenedReloadTest : public ReloadTest {
protected:
    ModuleCopy& StartWidened(const std::string& settings) {
        ModuleCopy& copy = StartByName(settings);
        copy.ReplaceImport("KERNEL32.dll", "GetPrivateProfileIntW",
                           reinterpret_cast<void*>(&WidenedProfileInt));
        KeysRead = 0;
        return copy;
    }
    void TearDown() override {
        AtKey = nullptr;
        ReloadTest::TearDown();
    }
};

// An editor saves by moving a new file over the old one while the module
// reads its keys one by one: the reading starts again, and the new file is
// read whole.
TEST_F(WidenedReloadTest, ASaveThatOvertakesAReloadIsReadWhole) {
    StartWidened(FirstFile);
    AtKey = [](int count, LPCWSTR, LPCWSTR, LPCWSTR path) {
        if (count != 3)
            return;
        std::wstring saved = std::wstring(path) + L".new";
        WriteWide(saved.c_str(), SecondFile);
        MoveFileExW(saved.c_str(), path, MOVEFILE_REPLACE_EXISTING);
    };
    DispatchHostEvent(DefaultReload);
    TurnWheel(500);
    EXPECT_THAT(TakeEvents(), ElementsAre(SecondsTurn));
}

// Each field of the file's stamp tells a save apart: a save that keeps the
// size but not the write time, or the write time but not the size, during a
// reading makes the module read the file again. (The reader here may keep a
// copy of a file by its write time alone, as Wine's does, so the second
// case is seen by the readings made, not by what they read.)
TEST_F(WidenedReloadTest, ASaveThatKeepsTheSizeOrTheWriteTimeIsStillSeen) {
    const std::string first = "[Config]\nSensitivity=0010\nForward=1\nForwardFast=2\n";
    const std::string sameSize = "[Config]\nSensitivity=1000\nForward=5\nForwardFast=6\n";
    const std::string longer = "[Config]\nSensitivity=1000\nForward=5\nForwardFast=6\n; longer\n";
    ASSERT_EQ(first.size(), sameSize.size());
    struct {
        const char* name;
        const std::string& second;
        bool keepTime;
    } cases[] = {{"the same size, a new write time", sameSize, false},
                 {"the same write time, another size", longer, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModuleCopy& copy = StartWidened(first);
        copy.SavedAgo(Ini, 60000);
        DispatchHostEvent(DefaultReload);
        const int keysAReading = KeysRead.exchange(0);
        FILETIME saved;
        WIN32_FILE_ATTRIBUTE_DATA data;
        ASSERT_TRUE(GetFileAttributesExA((copy.Folder() + "\\" + Ini).c_str(), GetFileExInfoStandard, &data));
        saved = data.ftLastWriteTime;
        AtKey = [&](int count, LPCWSTR, LPCWSTR, LPCWSTR) {
            if (count != 2)
                return;
            copy.WriteFile(Ini, c.second);
            FILETIME written = saved;
            if (!c.keepTime)
                written.dwHighDateTime += 1;  // about seven minutes later, still long ago
            copy.SetWriteTime(Ini, written);
        };
        DispatchHostEvent(DefaultReload);
        AtKey = nullptr;
        EXPECT_EQ(KeysRead.load(), 2 * keysAReading) << "the file was not read again";
        if (!c.keepTime) {
            TurnWheel(500);
            EXPECT_THAT(TakeEvents(), ElementsAre(5u));
        }
    }
}

// Two reloads at once, on two threads: the second, raised while the first
// reads (and while the file is the second one, for a moment), reads its own
// copy meanwhile and puts it in use without waiting for the first; the
// first, which finds the file changed under it and reads it again, puts its
// reading in use after. The wheel turns in the middle of the first reading,
// as it reads the main route's events, and meets the second file's settings
// whole; the file is the first one again at the end, and so are the
// settings, as the reading that read it last is the one in use.
TEST_F(WidenedReloadTest, TwoReloadsAtOnceNeverPutAHalfWrittenRecordInUse) {
    StartWidened(FirstFile);
    HANDLE go = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE secondDone = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE turnNow = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE turned = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    bool turnedOnce = false, secondEndedMeanwhile = false;
    std::atomic<DWORD> firstThread{0};
    AtKey = [&](int count, LPCWSTR section, LPCWSTR key, LPCWSTR path) {
        if (GetCurrentThreadId() != firstThread)
            return;
        if (count == 3) {
            WriteWide(path, SecondFile);
            SetEvent(go);
            secondEndedMeanwhile = WaitForSingleObject(secondDone, 2000) == WAIT_OBJECT_0;
            WriteWide(path, FirstFile);
        }
        if (!turnedOnce && lstrcmpW(section, L"Config") == 0 && lstrcmpW(key, L"ForwardFast") == 0) {
            turnedOnce = true;
            SetEvent(turnNow);
            WaitForSingleObject(turned, 5000);
        }
    };
    std::thread second([&] {
        WaitForSingleObject(go, INFINITE);
        DispatchHostEvent(DefaultReload);
        SetEvent(secondDone);
    });
    std::thread first([&] {
        firstThread = GetCurrentThreadId();
        DispatchHostEvent(DefaultReload);
    });
    ASSERT_EQ(WaitForSingleObject(turnNow, 5000), WAIT_OBJECT_0);
    TurnWheel(500);  // on the hook's thread, during the first reading
    SetEvent(turned);
    first.join();
    second.join();
    for (HANDLE event : {go, secondDone, turnNow, turned})
        CloseHandle(event);
    EXPECT_TRUE(secondEndedMeanwhile) << "the second reload waited for the first";
    EXPECT_THAT(TakeEvents(), ElementsAre(SecondsTurn));
    TurnWheel(500);
    EXPECT_THAT(TakeEvents(), ElementsAre(FirstsTurn));
}

// A reload that finds no file it can read keeps the settings in use whole,
// the notch sum, the switching events and the reload event included, and
// says so with the error sound.
struct SpoiltFile {
    const char* name;
    std::function<HANDLE(ModuleCopy&)> spoil;  // returns a handle to close afterwards, or null
};

const SpoiltFile SpoiltFiles[] = {
    {"missing", [](ModuleCopy& copy) { copy.RemoveFile(Ini); return HANDLE(nullptr); }},
    {"empty", [](ModuleCopy& copy) { copy.WriteFile(Ini, ""); return HANDLE(nullptr); }},
    {"held by another program that shares nothing",
     [](ModuleCopy& copy) {
         return CreateFileA((copy.Folder() + "\\" + Ini).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
     }},
    {"replaced by a folder",
     [](ModuleCopy& copy) {
         copy.RemoveFile(Ini);
         CreateDirectoryA((copy.Folder() + "\\" + Ini).c_str(), nullptr);
         return HANDLE(nullptr);
     }},
};

TEST_F(ReloadTest, AReloadThatFindsNoReadableFileKeepsTheSettingsInUse) {
    for (const SpoiltFile& c : SpoiltFiles) {
        SCOPED_TRACE(c.name);
        ModuleCopy& copy = StartByName(
            "[Config]\nReloadSettings=5\nToggleControl=9\nSensitivity=60\nNotch=120\nSwitchSound=1\n");
        TurnWheel(60);  // half a notch
        HANDLE held = c.spoil(copy);
        size_t before = SoundsPlayed().size();
        DispatchHostEvent(5);
        TurnWheel(60);  // completes the notch of 120, bigger than 60: fast
        EXPECT_THAT(TakeEvents(), ElementsAre(ForwardFast));
        DispatchHostEvent(9);
        EXPECT_EQ(copy.IsControlActive(), 0);
        DispatchHostEvent(9);
        DispatchHostEvent(5);
        if (held)
            CloseHandle(held);
        RemoveDirectoryA((copy.Folder() + "\\" + Ini).c_str());
        copy.WriteFile(Ini, "[Config]\nReloadSettings=5\nSwitchSound=1\n");
        DispatchHostEvent(5);  // a readable file again
        std::vector<UINT> sounds = SoundsPlayed();
        EXPECT_THAT(std::vector<UINT>(sounds.begin() + long(before), sounds.end()),
                    ElementsAre(MB_ICONHAND, MB_ICONEXCLAMATION, MB_ICONASTERISK, MB_ICONHAND,
                                MB_OK));
        ExpectSensitivity(120);
    }
}

// Readers and writers of the settings in use on several threads. A reader
// is parked inside its read: a wheel message's decision held inside
// GetKeyState (asked for Modifier=Alt) until the test lets it go, one gate
// a thread. The module's clock counts the waits of the readings made
// meanwhile, and costs no time.
struct DecisionGate {
    std::atomic<DWORD> thread{0};  // the thread to hold at its next decision; 0: none
    HANDLE entered = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE letGo = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    ~DecisionGate() {
        CloseHandle(entered);
        CloseHandle(letGo);
    }
};
DecisionGate* Gate;
SHORT WINAPI AltHeldAtTheGate(int) {
    DWORD me = GetCurrentThreadId();
    if (Gate && Gate->thread.compare_exchange_strong(me, 0)) {
        SetEvent(Gate->entered);
        WaitForSingleObject(Gate->letGo, 5000);
    }
    return SHORT(0x8000);
}

const char FirstAltFile[] =
    "[Config]\nModifier=Alt\nSensitivity=10\nForward=1\nForwardFast=2\nBack=3\nBackFast=4\n";
const char SecondAltFile[] =
    "[Config]\nModifier=Alt\nSensitivity=1000\nForward=5\nForwardFast=6\nBack=7\nBackFast=8\n";

class SharedSettingsTest : public ReloadTest {
protected:
    // Started on the thread, with the first file, the gate in place.
    ModuleCopy& StartOn(SimulatorThread& thread) {
        ModuleCopy& copy = Load();
        copy.WriteFile(Ini, FirstAltFile);
        copy.SupplyThroughPanels();
        clock_ = std::make_unique<ModuleClock>(copy);
        copy.ReplaceImport("USER32.dll", "GetKeyState", reinterpret_cast<void*>(&AltHeldAtTheGate));
        Gate = &gate_;
        thread.Do([&] { copy.Start(); });
        return copy;
    }
    // The thread turns the wheel and stays inside the decision, at the gate.
    void TurnAndStayInside(SimulatorThread& thread) {
        gate_.thread = thread.Id();
        thread.Begin([] { TurnWheel(500); });
        ASSERT_EQ(WaitForSingleObject(gate_.entered, 5000), WAIT_OBJECT_0);
    }
    void LetGo(SimulatorThread& thread) {
        SetEvent(gate_.letGo);
        thread.Wait();
    }
    void TearDown() override {
        Gate = nullptr;
        clock_.reset();
        ReloadTest::TearDown();
    }

    DecisionGate gate_;
    std::unique_ptr<ModuleClock> clock_;
};

// While the hook's thread is parked inside a read, two other threads reload
// again and again: no reading waits for the reader, every one is taken, and
// none rewrites the record the parked message is decided on, which sends
// the first file's event once it is let go.
TEST_F(SharedSettingsTest, AParkedReaderKeepsItsRecordWhileTwoThreadsReload) {
    SimulatorThread host, one, other;
    ModuleCopy& copy = StartOn(host);
    copy.WriteFile(Ini, SecondAltFile);
    TurnAndStayInside(host);
    unsigned sleepsBefore = clock_->Sleeps();
    one.Begin([] { for (int i = 0; i < 20; ++i) DispatchHostEvent(DefaultReload); });
    other.Begin([] { for (int i = 0; i < 20; ++i) DispatchHostEvent(DefaultReload); });
    ASSERT_TRUE(one.WaitFor(5000)) << "a reload waited for the parked reader";
    ASSERT_TRUE(other.WaitFor(5000)) << "a reload waited for the parked reader";
    EXPECT_EQ(clock_->Sleeps(), sleepsBefore) << "a reading waited";
    LetGo(host);
    EXPECT_THAT(TakeEvents(), ElementsAre(FirstsTurn)) << "the parked message's record was rewritten";
    host.Do([] { TurnWheel(500); });
    EXPECT_THAT(TakeEvents(), ElementsAre(SecondsTurn)) << "the reloads were not taken";
    host.Do([&] { copy.Stop(); });
}

// The hook holds its record until the last event of its message is sent,
// and a host may retrieve the next message, and reload, from inside its
// send service. Each message nested so holds one more record, until every
// record but the one in use is held: that reload waits its bound, keeps
// the settings in use and plays the error sound; each message sent its own
// file's event, and once they return a reload is taken again.
TEST_F(ReloadTest, AReloadThatFindsEveryRecordHeldKeepsTheSettingsInUse) {
    const int files = 6;
    auto file = [](int n) {
        return "[Config]\nSwitchSound=1\nForward=" + std::to_string(100 + n) + "\n";
    };
    ModuleCopy& copy = StartByName(file(0));
    ModuleClock clock(copy);
    int level = 0;
    std::vector<DWORD> reloadEnded;
    DuringService(SendEventEntry, [&] {
        if (++level >= files)
            return;
        copy.WriteFile(Ini, file(level));
        DispatchHostEvent(DefaultReload);
        reloadEnded.push_back(clock.Now());
        TurnWheel(120);  // retrieved inside the send: the hook again, one level down
    });
    TurnWheel(120);
    DuringService(SendEventEntry, nullptr);
    // Four records: the first message's and those of the next three levels'
    // reloads; from the fourth level on, a reload finds them all held.
    std::vector<UINT> sounds = SoundsPlayed();
    EXPECT_THAT(sounds, ElementsAre(MB_OK, MB_OK, MB_OK, MB_ICONHAND, MB_ICONHAND));
    EXPECT_THAT(TakeEvents(), ElementsAre(100u, 101u, 102u, 103u, 103u, 103u));
    ASSERT_EQ(reloadEnded.size(), 5u);
    EXPECT_GE(reloadEnded[3] - reloadEnded[2], 100u) << "gave up before its bound";
    EXPECT_LE(reloadEnded[3] - reloadEnded[2], 110u) << "waited past its bound";
    copy.WriteFile(Ini, file(9));
    DispatchHostEvent(DefaultReload);
    TurnWheel(120);
    EXPECT_THAT(TakeEvents(), ElementsAre(109u));
}

// The handler reads the settings under the same scheme, and afresh after
// its own reload: a handler call whose reading is parked (inside the
// profile reader) while two other threads reload other files plays the
// sound the settings in use then ask for, and leaves one whole file in use.
HANDLE HandlerInside, HandlerLetGo;
std::atomic<DWORD> HandlerThread{0};
void* RealProfileInt;
UINT WINAPI ProfileIntParked(LPCWSTR section, LPCWSTR key, INT fallback, LPCWSTR path) {
    DWORD me = GetCurrentThreadId();
    if (HandlerThread.compare_exchange_strong(me, 0)) {
        SetEvent(HandlerInside);
        WaitForSingleObject(HandlerLetGo, 5000);
    }
    return reinterpret_cast<decltype(&GetPrivateProfileIntW)>(RealProfileInt)(section, key, fallback, path);
}

TEST_F(ReloadTest, TwoReloadsOnOtherThreadsInsideOneHandlerCall) {
    ModuleCopy& copy = StartByName("[Config]\nForward=1\n");
    HandlerInside = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HandlerLetGo = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    RealProfileInt = copy.ReplaceImport("KERNEL32.dll", "GetPrivateProfileIntW",
                                        reinterpret_cast<void*>(&ProfileIntParked));
    SimulatorThread handler, one, other;
    HandlerThread = handler.Id();
    handler.Begin([] { DispatchHostEvent(DefaultReload); });
    ASSERT_EQ(WaitForSingleObject(HandlerInside, 5000), WAIT_OBJECT_0);
    copy.WriteFile(Ini, "[Config]\nSwitchSound=1\nForward=2\nBack=4\n");
    one.Do([] { DispatchHostEvent(DefaultReload); });
    copy.WriteFile(Ini, "[Config]\nSwitchSound=1\nForward=3\nBack=5\n");
    other.Do([] { DispatchHostEvent(DefaultReload); });
    SetEvent(HandlerLetGo);
    handler.Wait();
    CloseHandle(HandlerInside);
    CloseHandle(HandlerLetGo);
    // Each reload's sound as the settings it left in use ask for it.
    EXPECT_THAT(SoundsPlayed(), ElementsAre(MB_OK, MB_OK, MB_OK));
    TurnWheel(120);
    TurnWheel(-120);
    EXPECT_THAT(TakeEvents(), ElementsAre(3u, 5u));
}

struct SoundCase {
    const char* name;
    const char* settings;
    uint32_t event;
    int32_t before;
    std::vector<UINT> sounds;
};

const SoundCase SoundCases[] = {
    {"on", "SwitchSound=1", DefaultOn, 0, {MB_ICONASTERISK}},
    {"on while on", "SwitchSound=1", DefaultOn, 1, {MB_ICONASTERISK}},
    {"off", "SwitchSound=1", DefaultOff, 1, {MB_ICONEXCLAMATION}},
    {"toggle to off", "SwitchSound=1", DefaultToggle, 1, {MB_ICONEXCLAMATION}},
    {"toggle to on", "SwitchSound=1", DefaultToggle, 0, {MB_ICONASTERISK}},
    {"one event for on and toggle: one sound, for how it ends",
     "SwitchSound=1\nSetControlActive=9\nToggleControl=9", 9, 0, {MB_ICONEXCLAMATION}},
    {"reload", "SwitchSound=1", DefaultReload, 1, {MB_OK}},
    {"another event", "SwitchSound=1", 65600, 1, {}},
    {"SwitchSound off", "", DefaultToggle, 1, {}},
    {"SwitchSound off, reload", "SwitchSound=0", DefaultReload, 1, {}},
};

TEST_F(ReloadTest, SwitchSoundPlaysOneSoundForOnOffAndReload) {
    for (const SoundCase& c : SoundCases) {
        SCOPED_TRACE(c.name);
        ModuleCopy& copy = StartByName(std::string("[Config]\n") + c.settings + "\n");
        c.before ? copy.SetControlActive() : copy.SetControlInactive();
        size_t earlier = SoundsPlayed().size();
        DispatchHostEvent(c.event);
        std::vector<UINT> sounds = SoundsPlayed();
        EXPECT_THAT(std::vector<UINT>(sounds.begin() + long(earlier), sounds.end()),
                    ::testing::ElementsAreArray(c.sounds));
    }
}

TEST_F(ReloadTest, TheExportedSwitchesAndTheWheelPlayNoSound) {
    ModuleCopy& copy = StartByName("[Config]\nSwitchSound=1\n[Shift]\nForward=71682\nBack=2\n");
    copy.SetControlInactive();
    copy.SetControlActive();
    copy.ToggleControl();
    copy.ToggleControl();
    TurnWheel(120);
    TurnWheel(120, MK_SHIFT);  // sends the toggle event; this host does not dispatch it
    EXPECT_THAT(SoundsPlayed(), IsEmpty());
}

}  // namespace
}  // namespace fake
