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

// While a wheel message is being decided (inside GetKeyState, asked for
// Modifier=Alt), another thread reloads twice: the second reading would
// rewrite the very record the message is being decided on. It waits (the
// decision ends at its first moment of waiting, on the module's clock), so
// the message's half notch goes into the record it was decided on, and the
// reload still starts from 0.
std::function<void()> WhileAsked;
SHORT WINAPI AltHeldMeanwhile(int) {
    if (WhileAsked)
        WhileAsked();
    return SHORT(0x8000);
}

TEST_F(ReloadTest, AWheelMessageUnderWayKeepsItsRecordThroughReloads) {
    ModuleCopy& copy = StartByName("[Config]\nModifier=Alt\nNotch=120\n");
    copy.SavedAgo(Ini, 60000);  // no wait for a quiet file
    ModuleClock clock(copy);
    copy.ReplaceImport("USER32.dll", "GetKeyState", reinterpret_cast<void*>(&AltHeldMeanwhile));
    std::thread reloader;
    HANDLE endDecision = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE decided = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    bool waited = false;
    clock.OnSleep([&](DWORD, DWORD) {
        if (!waited) {
            waited = true;
            SetEvent(endDecision);
            WaitForSingleObject(decided, 5000);
        }
    });
    WhileAsked = [&] {
        WhileAsked = nullptr;
        reloader = std::thread([&] {
            DispatchHostEvent(DefaultReload);
            DispatchHostEvent(DefaultReload);
        });
        WaitForSingleObject(endDecision, 5000);
    };
    TurnWheel(60);
    SetEvent(decided);
    reloader.join();
    clock.OnSleep(nullptr);
    CloseHandle(endDecision);
    CloseHandle(decided);
    EXPECT_TRUE(waited) << "no reading waited for the decision";
    TurnWheel(60);
    EXPECT_THAT(TakeEvents(), IsEmpty()) << "the half notch before the reload counted after it";
    TurnWheel(60);
    EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow));
}

// Simulator threads held inside a wheel message's decision (GetKeyState, asked
// for Modifier=Alt) until the test lets them go, one gate each; the module's
// clock counts the waits of the readings made meanwhile, and costs no time.
struct DecisionGate {
    std::atomic<DWORD> thread{0};  // the thread to hold at its next decision; 0: none
    HANDLE entered = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE letGo = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    ~DecisionGate() {
        CloseHandle(entered);
        CloseHandle(letGo);
    }
};
DecisionGate* Gates[2];
SHORT WINAPI AltHeldAtAGate(int) {
    for (DecisionGate* gate : Gates) {
        DWORD me = GetCurrentThreadId();
        if (gate && gate->thread.compare_exchange_strong(me, 0)) {
            SetEvent(gate->entered);
            WaitForSingleObject(gate->letGo, 5000);
        }
    }
    return SHORT(0x8000);
}

const char FirstAltFile[] =
    "[Config]\nModifier=Alt\nSensitivity=10\nForward=1\nForwardFast=2\nBack=3\nBackFast=4\n";
const char SecondAltFile[] =
    "[Config]\nModifier=Alt\nSensitivity=1000\nForward=5\nForwardFast=6\nBack=7\nBackFast=8\n";

class HeldDecisionTest : public ReloadTest {
protected:
    // Started on the thread, with the first file, the gates in place.
    ModuleCopy& StartOn(SimulatorThread& thread) {
        ModuleCopy& copy = Load();
        WriteSaved(FirstAltFile);
        copy.SupplyThroughPanels();
        clock_ = std::make_unique<ModuleClock>(copy);
        copy.ReplaceImport("USER32.dll", "GetKeyState", reinterpret_cast<void*>(&AltHeldAtAGate));
        Gates[0] = &gates_[0];
        Gates[1] = &gates_[1];
        thread.Do([&] { copy.Start(); });
        return copy;
    }
    void WriteSaved(const char* settings) {
        module().WriteFile(Ini, settings);
        module().SavedAgo(Ini, 60000);  // no wait for a quiet file
    }
    // The thread turns the wheel and stays inside the decision, at the gate.
    void TurnAndStayInside(SimulatorThread& thread, DecisionGate& gate) {
        gate.thread = thread.Id();
        thread.Begin([] { TurnWheel(500); });
        ASSERT_EQ(WaitForSingleObject(gate.entered, 5000), WAIT_OBJECT_0);
    }
    static void LetGo(SimulatorThread& thread, DecisionGate& gate) {
        SetEvent(gate.letGo);
        thread.Wait();
    }
    // How often the module waited a moment during the call.
    unsigned WaitsOf(const std::function<void()>& call) {
        unsigned before = clock_->Sleeps();
        call();
        return clock_->Sleeps() - before;
    }
    void TearDown() override {
        Gates[0] = Gates[1] = nullptr;
        clock_.reset();
        ReloadTest::TearDown();
    }

    DecisionGate gates_[2];
    std::unique_ptr<ModuleClock> clock_;
};

// A start on another thread moves the hook there while the old thread is
// inside a decision, and the new thread decides too. A reading waits for
// the decision on the record it rewrites, and only for that one: the start
// writes the record not in use, which no one decides on, and does not wait;
// the reload after it rewrites the old thread's record, and waits for that
// thread, although the new one is inside a decision as well.
TEST_F(HeldDecisionTest, AfterTheHookMovesAReadingWaitsForTheDecisionOnTheRecordItRewrites) {
    SimulatorThread before, after;
    ModuleCopy& copy = StartOn(before);
    TurnAndStayInside(before, gates_[0]);
    EXPECT_EQ(WaitsOf([&] { after.Do([&] { copy.Start(); }); }), 0u)
        << "the start waited for a decision on a record it does not write";
    TurnAndStayInside(after, gates_[1]);
    WriteSaved(SecondAltFile);
    bool waitedForTheOldThread = false;
    clock_->OnSleep([&](DWORD, DWORD) {
        if (!waitedForTheOldThread) {
            waitedForTheOldThread = true;
            LetGo(before, gates_[0]);  // its decision ends while the reload waits
        }
    });
    DispatchHostEvent(DefaultReload);
    clock_->OnSleep(nullptr);
    EXPECT_TRUE(waitedForTheOldThread) << "the reload rewrote the record the old thread decided on";
    if (!waitedForTheOldThread)
        LetGo(before, gates_[0]);
    LetGo(after, gates_[1]);
    EXPECT_THAT(TakeEvents(), ElementsAre(FirstsTurn, FirstsTurn)) << "each decided on the first file";
    after.Do([] { TurnWheel(500); });
    EXPECT_THAT(TakeEvents(), ElementsAre(SecondsTurn));
    after.Do([&] { copy.Stop(); });
}

// A decision that outlasts a reading's bounded wait has its record
// rewritten all the same; no later reading waits for it again.
TEST_F(HeldDecisionTest, ADecisionThatOutlastsTheWaitIsWaitedForOnce) {
    SimulatorThread host;
    ModuleCopy& copy = StartOn(host);
    TurnAndStayInside(host, gates_[0]);
    std::vector<unsigned> waits;
    for (int reload = 0; reload < 4; ++reload)
        waits.push_back(WaitsOf([] { DispatchHostEvent(DefaultReload); }));
    LetGo(host, gates_[0]);
    // The first reload writes the record not in use; the second the one held.
    EXPECT_EQ(waits[0], 0u);
    EXPECT_GT(waits[1], 0u);
    EXPECT_EQ(waits[2], 0u);
    EXPECT_EQ(waits[3], 0u) << "a decision given up on was waited for again";
    TakeEvents();
    host.Do([] { TurnWheel(500); });
    EXPECT_THAT(TakeEvents(), ElementsAre(FirstsTurn));
    host.Do([&] { copy.Stop(); });
}

// Two readings, ordered by when they read the file: one that read the
// first file waits for the decision on the record it rewrites; meanwhile
// the file changes and another reading reads it, waits for the same
// decision, and is put in use once the decision ends. The first, done
// waiting, puts nothing in use over it.
TEST_F(HeldDecisionTest, AReadingThatWaitedPutsNothingInUseOverALaterOne) {
    SimulatorThread host, later;
    ModuleCopy& copy = StartOn(host);
    TurnAndStayInside(host, gates_[0]);
    DispatchHostEvent(DefaultReload);  // the held record is now the one not in use
    const DWORD first = GetCurrentThreadId();
    bool orderedLater = false;
    clock_->OnSleep([&](DWORD, DWORD) {
        if (GetCurrentThreadId() != first || orderedLater)
            return;
        orderedLater = true;
        WriteSaved(SecondAltFile);
        later.Begin([] { DispatchHostEvent(DefaultReload); });
        LetGo(host, gates_[0]);
        later.Wait();
    });
    DispatchHostEvent(DefaultReload);  // reads the first file, and waits
    clock_->OnSleep(nullptr);
    ASSERT_TRUE(orderedLater) << "the reading did not wait for the decision";
    EXPECT_THAT(TakeEvents(), ElementsAre(FirstsTurn));
    host.Do([] { TurnWheel(500); });
    EXPECT_THAT(TakeEvents(), ElementsAre(SecondsTurn)) << "the earlier reading is in use";
    host.Do([&] { copy.Stop(); });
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
