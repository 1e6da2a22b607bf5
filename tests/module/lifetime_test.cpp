// Every order in which a host may start, stop and free the module, on any
// thread, that the module can see: none runs its code once it is unmapped
// (a free on one thread while another is inside an export is the one order
// no DLL can see), and starts and stops made at once leave one hook and one
// registration, or none.
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/simulator_thread.h"
#include "tests/support/module_test.h"

namespace fake {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

typedef void(__stdcall* Routine)();

bool Mapped(const std::string& path) { return GetModuleHandleA(path.c_str()) != nullptr; }

class LifetimeTest : public ModuleTest {};

// The host frees the started module, then stops it through the pointer it
// kept: the module's own reference is the last one, and the stop drops it
// without returning into the unmapped module.
TEST_F(LifetimeTest, AHostThatFreesTheStartedModuleAndThenStopsItUnloadsIt) {
    TestHook next;
    ModuleCopy& copy = StartByName();
    Routine stop = reinterpret_cast<Routine>(copy.Export("DLLStop"));
    std::string path = copy.Path();
    ASSERT_TRUE(FreeLibrary(copy.Handle()));
    copy.Forget();
    ASSERT_TRUE(Mapped(path)) << "the started module holds a reference on itself";
    stop();
    EXPECT_EQ(ProcessorFaultCount(), 0u);
    EXPECT_FALSE(Mapped(path));
    EXPECT_EQ(RegisteredHandlerCount(), 0u);
    TurnWheel(120);
    EXPECT_EQ(next.seen.size(), 1u);
    EXPECT_THAT(TakeEvents(), IsEmpty());
}

// While the host thread is inside the module's hook (a slow GetKeyState,
// asked for Modifier=Alt), another thread stops the module and frees it.
std::atomic<DWORD> KeyStateDelay{0};
HANDLE InsideKeyState;
SHORT WINAPI SlowAltHeld(int) {
    SetEvent(InsideKeyState);
    Sleep(KeyStateDelay);
    return SHORT(0x8000);
}

TEST_F(LifetimeTest, AStopAndFreeOnAnotherThreadWhileTheHookRunsDoNotFault) {
    InsideKeyState = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    KeyStateDelay = 20;
    const int trials = 40;
    for (int trial = 0; trial < trials; ++trial) {
        SCOPED_TRACE(trial);
        ModuleCopy copy;
        HMODULE handle = copy.Load();
        copy.WriteFile("WheelThrottle.ini", "[Config]\nModifier=Alt\n");
        copy.SupplyThroughPanels();
        copy.Start();
        copy.ReplaceImport("USER32.dll", "GetKeyState", reinterpret_cast<void*>(&SlowAltHeld));
        Routine stop = reinterpret_cast<Routine>(copy.Export("DLLStop"));
        SimulatorThread other;
        other.Begin([&] {
            WaitForSingleObject(InsideKeyState, 5000);
            stop();
            FreeLibrary(handle);
        });
        TurnWheel(120);  // the other thread stops and frees the module meanwhile
        other.Wait();
        copy.Forget();
        ASSERT_EQ(ProcessorFaultCount(), 0u);
        // The turn under way may finish; nothing after it is sent.
        EXPECT_LE(TakeEvents().size(), 1u);
        TurnWheel(120);
        EXPECT_THAT(TakeEvents(), IsEmpty());
        EXPECT_EQ(RegisteredHandlerCount(), 0u);
        EXPECT_EQ(LiveHookCount(), 0u);
    }
    CloseHandle(InsideKeyState);
}

// A call into the module is in flight on another thread (the handler
// playing the switch sound, a gauge routine's call into the host, both
// widened) while the hook's own thread stops the module and frees it.
HANDLE InsideTheCall;
BOOL WINAPI SlowSound(UINT) {
    SetEvent(InsideTheCall);
    Sleep(20);
    return TRUE;
}

struct UnderWayCase {
    const char* name;
    const char* settings;
    void (*widen)(ModuleCopy& copy);
    void (*call)(ModuleCopy& copy);
};

const UnderWayCase UnderWayCases[] = {
    {"the handler's sound", "[Config]\nSwitchSound=1\n",
     [](ModuleCopy& copy) {
         copy.ReplaceImport("USER32.dll", "MessageBeep", reinterpret_cast<void*>(&SlowSound));
     },
     [](ModuleCopy&) { DispatchHostEvent(DefaultToggle); }},
    {"a gauge routine", "",
     [](ModuleCopy&) {
         DuringService(GaugeRoutine1Entry, [] {
             SetEvent(InsideTheCall);
             Sleep(20);
         });
     },
     [](ModuleCopy& copy) {
         const uint32_t* linkage = reinterpret_cast<const uint32_t*>(copy.Export("Linkage"));
         const uint32_t* header = reinterpret_cast<const uint32_t*>(uintptr_t(linkage[LinkageGaugesWord]));
         reinterpret_cast<Routine>(uintptr_t(header[GaugeFirstRoutineWord]))();
     }},
};

TEST_F(LifetimeTest, AStopAndFreeWhileACallIsUnderWayOnAnotherThreadDoNotFault) {
    InsideTheCall = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    for (const UnderWayCase& c : UnderWayCases) {
        for (int trial = 0; trial < 10; ++trial) {
            SCOPED_TRACE(::testing::Message() << c.name << ", trial " << trial);
            ModuleCopy copy;
            HMODULE handle = copy.Load();
            copy.WriteFile("WheelThrottle.ini", c.settings);
            copy.SupplyThroughPanels();
            copy.Start();
            c.widen(copy);
            SimulatorThread other;
            other.Begin([&] { c.call(copy); });
            WaitForSingleObject(InsideTheCall, 5000);
            copy.Stop();  // on the hook's own thread
            FreeLibrary(handle);
            copy.Forget();
            other.Wait();
            DuringService(GaugeRoutine1Entry, nullptr);
            ASSERT_EQ(ProcessorFaultCount(), 0u);
        }
    }
    CloseHandle(InsideTheCall);
}

// Reading the settings takes its time (widened here to a millisecond a key),
// so that starts and stops on two threads at once overlap.
UINT WINAPI SlowProfileInt(LPCWSTR section, LPCWSTR key, INT fallback, LPCWSTR path) {
    Sleep(1);
    return GetPrivateProfileIntW(section, key, fallback, path);
}

struct AtOnceCase {
    const char* name;
    char first, second;  // s: start, p: stop, on two threads at once, after the set-up
    bool startedBefore;
};

const AtOnceCase AtOnceCases[] = {
    {"two starts", 's', 's', false},
    {"two starts, started before", 's', 's', true},
    {"two stops", 'p', 'p', true},
    {"a start and a stop", 's', 'p', true},
    {"a stop and a start", 'p', 's', true},
};

TEST_F(LifetimeTest, StartsAndStopsAtOnceOnTwoThreadsLeaveOneHookAndOneRegistrationOrNone) {
    SimulatorThread a, b;
    for (const AtOnceCase& c : AtOnceCases) {
        for (int trial = 0; trial < 6; ++trial) {
            SCOPED_TRACE(::testing::Message() << c.name << ", trial " << trial);
            ModuleCopy copy;
            copy.Load();
            copy.SupplyThroughPanels();
            copy.ReplaceImport("KERNEL32.dll", "GetPrivateProfileIntW",
                               reinterpret_cast<void*>(&SlowProfileInt));
            if (c.startedBefore)
                a.Do([&] { copy.Start(); });
            // Stops of the host's own unregistration take their time too.
            DuringService(UnregisterEventHandlerEntry, [] { Sleep(5); });
            auto run = [&](char op) { return [&copy, op] { op == 's' ? copy.Start() : copy.Stop(); }; };
            a.Begin(run(c.first));
            b.Begin(run(c.second));
            a.Wait();
            b.Wait();
            DuringService(UnregisterEventHandlerEntry, nullptr);

            size_t handlers = RegisteredHandlerCount(), hooks = LiveHookCount();
            EXPECT_EQ(handlers, hooks) << "a handler without its hook, or the other way round";
            EXPECT_LE(handlers, 1u);
            a.Do([] { TurnWheel(120); });
            b.Do([] { TurnWheel(120); });
            EXPECT_EQ(TakeEvents().size(), hooks) << "one event from the one hook";
            copy.SetControlActive();
            DispatchHostEvent(DefaultToggle);
            EXPECT_EQ(copy.IsControlActive(), handlers ? 0 : 1) << "flipped once, or not at all";

            copy.Stop();
            copy.SetControlActive();
            a.Do([] { TurnWheel(120); });
            b.Do([] { TurnWheel(120); });
            EXPECT_THAT(TakeEvents(), IsEmpty()) << "a hook left behind after the stop";
            EXPECT_EQ(RegisteredHandlerCount(), 0u);
            EXPECT_EQ(LiveHookCount(), 0u);
            ASSERT_THAT(HostFaults(), IsEmpty());
        }
    }
}

// The host answers the stop's unregistration by starting the module again:
// the start stays whole, with its own hook and registration, and the stop
// takes away only what was there before it (its hook first, so that the
// two hooks are never live at once).
TEST_F(LifetimeTest, AStartFromInsideTheStopEndsFullyStarted) {
    ModuleCopy& copy = StartByName();
    Routine start = reinterpret_cast<Routine>(copy.Export("DLLStart"));
    bool done = false;
    DuringService(UnregisterEventHandlerEntry, [&] {
        if (!done) {
            done = true;
            start();
        }
    });
    copy.Stop();
    DuringService(UnregisterEventHandlerEntry, nullptr);
    ASSERT_TRUE(done);
    EXPECT_EQ(RegisteredHandlerCount(), 1u);
    EXPECT_EQ(LiveHookCount(), 1u);
    TurnWheel(120);
    EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow));
    DispatchHostEvent(DefaultToggle);
    EXPECT_EQ(copy.IsControlActive(), 0);
    copy.Stop();
    EXPECT_EQ(RegisteredHandlerCount(), 0u);
    EXPECT_EQ(LiveHookCount(), 0u);
}

// The host stops and frees the module from inside one of the start's own
// calls out that are not the host's services (the hook's installation, the
// settings' reading): the start goes on in a module that stays mapped
// (pinned), finds the stop came after it, undoes what it made, and returns
// safely.
std::function<void()> DuringCallOut;
void* CalledOut;  // what the import slot held: the system's function, or the hook recorder's
HHOOK WINAPI HookingWithAStop(int id, HOOKPROC proc, HINSTANCE instance, DWORD thread) {
    if (DuringCallOut)
        std::exchange(DuringCallOut, nullptr)();
    return reinterpret_cast<decltype(&SetWindowsHookExA)>(CalledOut)(id, proc, instance, thread);
}
DWORD WINAPI ReadingWithAStop(LPCWSTR section, LPCWSTR key, LPCWSTR fallback, LPWSTR value, DWORD size,
                              LPCWSTR path) {
    if (DuringCallOut)
        std::exchange(DuringCallOut, nullptr)();
    return reinterpret_cast<decltype(&GetPrivateProfileStringW)>(CalledOut)(section, key, fallback, value,
                                                                            size, path);
}

TEST_F(LifetimeTest, AStopAndFreeFromInsideAStartsCallOutPinTheModule) {
    struct {
        const char* name;
        const char* dll;
        const char* function;
        void* with;
    } cases[] = {
        {"installing the hook", "USER32.dll", "SetWindowsHookExA", reinterpret_cast<void*>(&HookingWithAStop)},
        {"reading the settings", "KERNEL32.dll", "GetPrivateProfileStringW",
         reinterpret_cast<void*>(&ReadingWithAStop)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModuleCopy copy;
        HMODULE handle = copy.Load();
        copy.WriteFile("WheelThrottle.ini", "[Config]\nSensitivity=60\n");
        copy.SupplyThroughPanels();
        CalledOut = copy.ReplaceImport(c.dll, c.function, c.with);
        Routine stop = reinterpret_cast<Routine>(copy.Export("DLLStop"));
        std::string path = copy.Path();
        DuringCallOut = [&] {
            stop();
            FreeLibrary(handle);
        };
        copy.Start();
        copy.Forget();
        EXPECT_EQ(DuringCallOut, nullptr) << "the call out was not made";
        EXPECT_TRUE(Mapped(path)) << "unpinned: the start went on in an unmapped module";
        EXPECT_EQ(ProcessorFaultCount(), 0u);
        EXPECT_EQ(LiveHookCount(), 0u);
        EXPECT_EQ(RegisteredHandlerCount(), 0u);
    }
}

// A second start on another thread moves the hook there, while the first
// thread may be inside it: the module is pinned, so even a stop on the new
// thread (which pins nothing itself) and the host's free leave it mapped.
TEST_F(LifetimeTest, AStartThatMovesTheHookToAnotherThreadPinsTheModule) {
    SimulatorThread first, second;
    ModuleCopy copy;
    HMODULE handle = copy.Load();
    copy.SupplyThroughPanels();
    std::string path = copy.Path();
    first.Do([&] { copy.Start(); });
    second.Do([&] { copy.Start(); });
    second.Do([&] { copy.Stop(); });
    ASSERT_TRUE(FreeLibrary(handle));
    copy.Forget();
    EXPECT_TRUE(Mapped(path)) << "the old thread may still be inside the hook";
}

// A host whose service waits, with a bound, for another of its threads that
// starts, stops or reloads the module meanwhile (after a reload of its own
// on the service's thread); the service waits once its work is done, or,
// in the last rows, before the registration takes effect or is undone. The
// module holds nothing across its calls out that the other thread's call
// needs: that call ends within the host's wait, and the two leave one hook
// and one registration, or none; the later of a start and a stop decides
// which. The host's registration calls never overlap, so none undoes a
// registration not yet made, or makes one twice.
struct WaitingServiceCase {
    const char* name;
    int entry;         // the service that waits
    bool first;        // it waits before its own work
    char call;         // what this thread calls: s start, p stop (after a start)
    char other;        // what the other thread does inside the service: s, p, or r reload
    bool startedAfter;
};

const WaitingServiceCase WaitingServiceCases[] = {
    {"the start's registration waits for a stop", RegisterEventHandlerEntry, false, 's', 'p', false},
    {"the start's registration waits for a start", RegisterEventHandlerEntry, false, 's', 's', true},
    {"the start's registration waits for a reload", RegisterEventHandlerEntry, false, 's', 'r', true},
    {"the stop's unregistration waits for a start", UnregisterEventHandlerEntry, false, 'p', 's', true},
    {"the start's registration, not yet made, waits for a stop", RegisterEventHandlerEntry, true, 's',
     'p', false},
    {"the start's registration, not yet made, waits for a start", RegisterEventHandlerEntry, true, 's',
     's', true},
    {"the stop's unregistration, not yet made, waits for a start", UnregisterEventHandlerEntry, true, 'p',
     's', true},
};

TEST_F(LifetimeTest, AServiceThatWaitsForAnotherThreadsCallSeesItEnd) {
    const DWORD bound = 2000;
    SimulatorThread other;
    for (const WaitingServiceCase& c : WaitingServiceCases) {
        SCOPED_TRACE(c.name);
        ModuleCopy copy;
        copy.Load();
        copy.WriteFile("WheelThrottle.ini", "[Config]\nSensitivity=60\n");
        copy.SavedAgo("WheelThrottle.ini", 60000);  // no reload waits for a quiet file
        copy.SupplyThroughPanels();
        if (c.call == 'p')
            copy.Start();
        bool inside = false, ended = false;
        DWORD waited = 0;
        auto wait = [&] {
            if (inside)
                return;
            inside = true;
            DispatchHostEvent(DefaultReload);  // this thread's own reload, inside the call
            other.Begin([&copy, &c] {
                if (c.other == 'r')
                    DispatchHostEvent(DefaultReload);
                else
                    c.other == 's' ? copy.Start() : copy.Stop();
            });
            DWORD began = GetTickCount();
            ended = other.WaitFor(bound);
            waited = GetTickCount() - began;
        };
        c.first ? BeforeRegistrationService(c.entry, wait) : DuringService(c.entry, wait);
        c.call == 's' ? copy.Start() : copy.Stop();
        c.first ? BeforeRegistrationService(c.entry, nullptr) : DuringService(c.entry, nullptr);
        if (!ended)
            other.Wait();
        ASSERT_TRUE(inside);
        EXPECT_TRUE(ended) << "the other thread's call waited for this one's: " << waited << " ms";
        ASSERT_THAT(HostFaults(), IsEmpty());
        size_t handlers = RegisteredHandlerCount(), hooks = LiveHookCount();
        EXPECT_EQ(handlers, c.startedAfter ? 1u : 0u);
        EXPECT_EQ(hooks, handlers) << "a handler without its hook, or the other way round";
        copy.SetControlActive();
        DispatchHostEvent(DefaultToggle);
        EXPECT_EQ(copy.IsControlActive(), handlers ? 0 : 1) << "flipped once, or not at all";
        // Stopped where the hook is, so that the copy unloads.
        c.other == 's' ? other.Do([&] { copy.Stop(); }) : copy.Stop();
        EXPECT_EQ(RegisteredHandlerCount(), 0u);
        EXPECT_EQ(LiveHookCount(), 0u);
    }
}

// The host calls each order of starts, stops, reloads and frees makes, in
// the manner of a table of expected message sequences. An order is read a
// letter at a time: s and p a start and a stop on the host's thread A, S
// and P on its thread B, r a reload, f the host's free of its own
// reference; x{y} does y inside the first registration or unregistration
// service that x's calls reach, on the thread that calls that service (s
// and p there itself, S and P on thread B, waited for). The calls: R a
// registration, U an unregistration, each with the thread that made it.
struct OrderCase {
    const char* order;
    const char* calls;
    bool startedAtTheEnd;
};

const OrderCase OrderCases[] = {
    {"p", "", false},
    {"sp", "RA UA", false},
    {"ss", "RA UA RA", true},
    {"spp", "RA UA", false},
    {"sS", "RA UB RB", true},
    {"sP", "RA UB", false},
    {"srp", "RA UA", false},
    {"sfp", "RA UA", false},
    {"s{p}", "RA UA", false},
    {"sp{s}", "RA UA RA", true},
    {"s{S}", "RA UA RA", true},
    {"s{P}", "RA UA", false},
    {"sP{s}", "RA UB RB", true},
};

class HostCallsTest : public ModuleTest {
protected:
    void Run(const char* order) {
        ModuleCopy& copy = Load();
        copy.SupplyThroughPanels();
        start_ = reinterpret_cast<Routine>(copy.Export("DLLStart"));
        stop_ = reinterpret_cast<Routine>(copy.Export("DLLStop"));
        handle_ = copy.Handle();
        for (const char* c = order; *c; ++c) {
            if (c[1] == '{') {
                char inner = c[2];
                bool done = false;
                auto inside = [this, inner, &done] {
                    if (!std::exchange(done, true))
                        Do(inner);
                };
                DuringService(RegisterEventHandlerEntry, inside);
                DuringService(UnregisterEventHandlerEntry, inside);
                Do(*c);
                DuringService(RegisterEventHandlerEntry, nullptr);
                DuringService(UnregisterEventHandlerEntry, nullptr);
                c += 3;
            } else {
                Do(*c);
            }
        }
    }
    void Do(char what) {
        switch (what) {
        case 's':
            lastStartOnB_ = GetCurrentThreadId() == b_.Id();
            start_();
            break;
        case 'p': stop_(); break;
        case 'S':
            lastStartOnB_ = true;
            b_.Do([this] { start_(); });
            break;
        case 'P': b_.Do([this] { stop_(); }); break;
        case 'r': DispatchHostEvent(DefaultReload); break;
        case 'f':
            FreeLibrary(handle_);
            module().Forget();
            break;
        }
    }
    std::string Calls() const {
        std::string said;
        for (const Call& call : HostCalls()) {
            if (call.entry != RegisterEventHandlerEntry && call.entry != UnregisterEventHandlerEntry)
                continue;
            said += std::string(said.empty() ? "" : " ") + (call.entry == RegisterEventHandlerEntry ? "R" : "U") +
                    (call.thread == b_.Id() ? "B" : call.thread == GetCurrentThreadId() ? "A" : "?");
        }
        return said;
    }

    SimulatorThread b_;
    Routine start_ = nullptr, stop_ = nullptr;
    HMODULE handle_ = nullptr;
    bool lastStartOnB_ = false;
};

TEST_F(HostCallsTest, EachOrderMakesTheHostCallsOfItsRow) {
    for (const OrderCase& c : OrderCases) {
        SCOPED_TRACE(c.order);
        ResetHost();
        Run(c.order);
        EXPECT_EQ(Calls(), c.calls);
        EXPECT_EQ(RegisteredHandlerCount(), c.startedAtTheEnd ? 1u : 0u);
        EXPECT_EQ(LiveHookCount(), c.startedAtTheEnd ? 1u : 0u);
        EXPECT_THAT(HostFaults(), IsEmpty());
        if (c.startedAtTheEnd)  // stopped where its hook is, so that the copy may unload
            lastStartOnB_ ? b_.Do([this] { stop_(); }) : stop_();
    }
}

// A start whose hook the system will not install records none: the wheel
// does nothing, a stop removes nothing (and, made on another thread, has no
// hook to pin the module for), and the next start installs the hook.
HHOOK WINAPI NoHook(int, HOOKPROC, HINSTANCE, DWORD) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

TEST_F(LifetimeTest, AStartWhoseHookCannotBeInstalledRecordsNone) {
    SimulatorThread other;
    ModuleCopy& copy = Load();
    copy.SupplyThroughPanels();
    void* install = copy.ReplaceImport("USER32.dll", "SetWindowsHookExA", reinterpret_cast<void*>(&NoHook));
    copy.Start();
    TurnWheel(120);
    EXPECT_THAT(TakeEvents(), IsEmpty());
    EXPECT_EQ(RegisteredHandlerCount(), 1u) << "the switch events still reach the module";
    other.Do([&] { copy.Stop(); });
    EXPECT_THAT(HookRecords(), IsEmpty()) << "a stop removed a hook that was not installed";
    copy.ReplaceImport("USER32.dll", "SetWindowsHookExA", install);
    copy.Start();
    TurnWheel(120);
    EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow));
    copy.Stop();
    copy.ReplaceImport("USER32.dll", "SetWindowsHookExA", reinterpret_cast<void*>(&NoHook));
    copy.Start();
    std::string path = copy.Path();
    other.Do([&] { copy.Stop(); });
    copy.Unload();
    EXPECT_FALSE(Mapped(path)) << "pinned for a hook that was never in place";
}

// Two settings files whose turns send events of their own: a message of 150
// sends A's ForwardFast (by A's Sensitivity) or B's Forward (by B's), one of
// -150 A's BackFast or B's Back. A record with the Sensitivity of one file
// and the events of the other sends one of the four events left.
const char FileA[] = "[Config]\nSensitivity=100\nForward=1\nForwardFast=11\nBack=3\nBackFast=13\n";
const char FileB[] = "[Config]\nSensitivity=200\nForward=2\nForwardFast=12\nBack=4\nBackFast=14\n";
const uint32_t SentBy[3][2] = {{11, 13}, {2, 4}, {ForwardFast, BackFast}};  // A, B, no file
bool Sends(int file, uint32_t event) { return event == SentBy[file][0] || event == SentBy[file][1]; }

struct BusyCase {
    const char* name;
    const char* calls[2];  // each thread's calls, over and over: s start, p stop, r reload
    bool files;            // the two files; else none, which a start reads at once
    int callsPerRound;
};

const BusyCase BusyCases[] = {
    {"starts at once, then stops at once", {"sp", "sp"}, true, 40},
    {"a start and a stop at once", {"sp", "ps"}, true, 40},
    {"starts, reloads and stops at once", {"srp", "srp"}, true, 40},
    {"a start and a reload at once", {"sr", "rs"}, true, 40},
    {"starts at once, then stops at once, with no file", {"sp", "sp"}, false, 400},
};

// Two threads start, stop and reload the module thousands of times, each
// call begun on both at the same moment and followed by a turn each way on
// the thread's own queue, while the file beside the module is replaced by
// the other one half-way through every round: renamed into place whole, with
// a write time of its own long ago, so that a reading the change overtakes
// sees it, and a reload reads at once. At the end of each round: one hook or
// none, and a registration with it; every event sent came from one whole
// file; and as each thread has read the new file since, that file is in use.
TEST_F(LifetimeTest, StartsStopsAndReloadsOnTwoThreadsKeepOneHookAndOneWholeFile) {
    const int rounds = 8;
    SimulatorThread threads[2];
    FILETIME longAgo;
    GetSystemTimeAsFileTime(&longAgo);
    ULARGE_INTEGER stamp = {{longAgo.dwLowDateTime, longAgo.dwHighDateTime}};
    stamp.QuadPart -= 36000000000ull;  // an hour
    for (const BusyCase& c : BusyCases) {
        SCOPED_TRACE(c.name);
        const int callsPerRound = c.callsPerRound;
        ModuleCopy copy;
        copy.Load();
        copy.SupplyThroughPanels();
        const std::string folder = copy.Folder();
        int inPlace = 2;
        auto put = [&](int file) {
            copy.WriteFile("next.ini", file ? FileB : FileA);
            stamp.QuadPart += 10000000;  // a second later than the last one
            copy.SetWriteTime("next.ini", {stamp.LowPart, stamp.HighPart});
            std::string from = folder + "\\next.ini", to = folder + "\\WheelThrottle.ini";
            for (int tries = 0; !MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING); ++tries) {
                ASSERT_LT(tries, 1000) << "cannot put the file in place: error " << GetLastError();
                Sleep(1);
            }
            inPlace = file;
        };
        if (c.files)
            put(0);
        for (int round = 0; round < rounds; ++round) {
            SCOPED_TRACE(::testing::Message() << "round " << round);
            std::atomic<int> made[2] = {{0}, {0}}, arrived{0};
            for (int t = 0; t < 2; ++t)
                threads[t].Begin([&, t] {
                    const char* calls = c.calls[t];
                    size_t count = strlen(calls);
                    for (int n = 0; n < callsPerRound; ++n) {
                        // The two threads begin each call at the same moment.
                        ++arrived;
                        for (int spins = 0; arrived < 2 * (n + 1); ++spins)
                            if (spins > 100000)
                                std::this_thread::yield();
                        switch (calls[size_t(round * callsPerRound + n) % count]) {
                        case 's': copy.Start(); break;
                        case 'p': copy.Stop(); break;
                        case 'r': DispatchHostEvent(DefaultReload); break;
                        }
                        TurnWheel(150);
                        TurnWheel(-150);
                        ++made[t];
                    }
                });
            while (c.files && (made[0] < callsPerRound / 2 || made[1] < callsPerRound / 2))
                Sleep(1);
            if (c.files)
                put(1 - inPlace);
            threads[0].Wait();
            threads[1].Wait();

            ASSERT_THAT(HostFaults(), IsEmpty());
            size_t hooks = LiveHookCount(), handlers = RegisteredHandlerCount();
            ASSERT_LE(hooks, 1u);
            ASSERT_EQ(handlers, hooks) << "a handler without its hook, or the other way round";
            for (uint32_t event : TakeEvents())
                ASSERT_TRUE(c.files ? Sends(0, event) || Sends(1, event) : Sends(2, event))
                    << "event " << event << ": not from one whole file";
            if (hooks) {
                threads[0].Do([] {
                    TurnWheel(150);
                    TurnWheel(-150);
                });
                threads[1].Do([] {
                    TurnWheel(150);
                    TurnWheel(-150);
                });
                ASSERT_THAT(TakeEvents(), ElementsAre(SentBy[inPlace][0], SentBy[inPlace][1])) << "the file in use";
            }
        }
        // Stopped where the hook is, so that the copy unloads.
        for (SimulatorThread& thread : threads) {
            thread.Do([] { TurnWheel(150); });
            if (!TakeEvents().empty())
                thread.Do([&] { copy.Stop(); });
        }
        copy.Stop();
        EXPECT_EQ(LiveHookCount(), 0u);
        EXPECT_EQ(RegisteredHandlerCount(), 0u);
    }
}

}  // namespace
}  // namespace fake
