// Other threads throwing the switch while the host thread retrieves wheel
// messages, and a host that gets the lifecycle wrong.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <thread>

#include "tests/support/module_test.h"

namespace fake {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ThreadsTest : public ModuleTest {};

// The host thread keeps retrieving wheel messages while the others switch;
// they begin together, once all are there.
template <typename Work>
void RunWhileTurningTheWheel(int threads, Work work) {
    std::atomic<int> arrived{0}, running{threads};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            ++arrived;
            while (arrived < threads)
                std::this_thread::yield();
            work(t);
            --running;
        });
    for (int turns = 0; running > 0 || turns < 20; ++turns)
        TurnWheel(turns % 2 ? 120 : -240);
    for (std::thread& t : pool)
        t.join();
}

// An odd number of flips from on, through the function and the handler from
// four threads at once, must end off. Lost flips show only when an odd number
// of them is lost, so the race is run again and again. Each thread flips on
// until it has made its share while all the others were flipping too, for a
// tenth of a second at least: a busy machine that runs one thread after
// another, or starts them late, still runs them side by side for that long.
TEST_F(ThreadsTest, NoFlipIsLostBetweenThreads) {
    ModuleCopy& copy = StartByName();
    // Both called straight, as the host calls its handler: no lock of the
    // test's own between the threads.
    typedef int32_t(__stdcall * Toggle)();
    typedef void(__stdcall * Handler)(uint32_t, uint32_t, void*);
    Toggle toggle = reinterpret_cast<Toggle>(copy.Export("ToggleControl"));
    Handler handler = nullptr;
    for (const Call& call : HostCalls())
        if (call.entry == RegisterEventHandlerEntry)
            handler = reinterpret_cast<Handler>(uintptr_t(call.arg1));
    ASSERT_NE(handler, nullptr);
    const int threads = 4;
    const unsigned share = 5000;  // pairs of flips, made while all flip
    const DWORD atLeast = 100;    // ms
    for (int attempt = 0; attempt < 20; ++attempt) {
        copy.SetControlActive();
        std::atomic<int> flipping{0}, done{0};
        std::atomic<bool> stop{false};
        RunWhileTurningTheWheel(threads, [&](int t) {
            DWORD since = 0;
            bool counted = false;
            for (unsigned pairs = 0, together = 0; !stop; ++pairs) {
                // Two flips, one each way in: the sum stays even.
                toggle();
                handler(DefaultToggle, 0, nullptr);
                if (pairs == 0)
                    ++flipping;
                if (flipping < threads)
                    continue;
                if (together++ == 0)
                    since = GetTickCount();
                if (!counted && together >= share && GetTickCount() - since >= atLeast) {
                    counted = true;
                    if (++done == threads)
                        stop = true;
                }
            }
            if (t == 0)
                toggle();  // the one that makes the sum odd
        });
        EXPECT_EQ(copy.IsControlActive(), 0) << "attempt " << attempt;
    }
}

unsigned FromEnvironment(const char* name, unsigned fallback) {
    const char* given = std::getenv(name);
    return given ? unsigned(std::strtoul(given, nullptr, 10)) : fallback;
}

double Now() {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return double(now.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

// The time a thread spends in the module's calls to the file system (its
// reading of the settings), in ms: what a call takes that is its own work,
// not a wait for another call.
thread_local double InFileCalls;
struct FileCall {
    double began = Now();
    ~FileCall() { InFileCalls += Now() - began; }
};
void* FileFunctions[6];
DWORD WINAPI TimedModuleFileName(HMODULE module, LPWSTR name, DWORD size) {
    FileCall timed;
    return reinterpret_cast<decltype(&GetModuleFileNameW)>(FileFunctions[0])(module, name, size);
}
BOOL WINAPI TimedAttributes(LPCWSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID data) {
    FileCall timed;
    return reinterpret_cast<decltype(&GetFileAttributesExW)>(FileFunctions[1])(path, level, data);
}
HANDLE WINAPI TimedCreateFile(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                              DWORD disposition, DWORD flags, HANDLE model) {
    FileCall timed;
    return reinterpret_cast<decltype(&CreateFileW)>(FileFunctions[2])(path, access, share, security,
                                                                      disposition, flags, model);
}
BOOL WINAPI TimedCloseHandle(HANDLE handle) {
    FileCall timed;
    return reinterpret_cast<decltype(&CloseHandle)>(FileFunctions[3])(handle);
}
UINT WINAPI TimedProfileInt(LPCWSTR section, LPCWSTR key, INT fallback, LPCWSTR path) {
    FileCall timed;
    return reinterpret_cast<decltype(&GetPrivateProfileIntW)>(FileFunctions[4])(section, key, fallback,
                                                                                path);
}
DWORD WINAPI TimedProfileString(LPCWSTR section, LPCWSTR key, LPCWSTR fallback, LPWSTR value, DWORD size,
                                LPCWSTR path) {
    FileCall timed;
    return reinterpret_cast<decltype(&GetPrivateProfileStringW)>(FileFunctions[5])(section, key, fallback,
                                                                                   value, size, path);
}

// Four host threads start, reload and stop the module back to back (each
// turning the wheel on its own thread after its starts, as a host that
// starts the module on its message thread would) while a fifth turns the
// wheel: no call waits long for another's. A start and a reload read the
// file, which takes its time (longer the busier the machine); that time of
// its own is not counted as waiting. make fairness runs the full measure:
// 2,500 calls a thread and 100,000 wheel messages (WHEEL_FAIRNESS_CALLS,
// WHEEL_FAIRNESS_MESSAGES).
TEST_F(ThreadsTest, StartsStopsAndReloadsOnFourThreadsWaitLittleForEachOther) {
    const unsigned calls = FromEnvironment("WHEEL_FAIRNESS_CALLS", 120);
    const unsigned messages = FromEnvironment("WHEEL_FAIRNESS_MESSAGES", 4000);
    const double limit = 100;  // ms
    ModuleCopy& copy = StartByName("[Config]\nSensitivity=60\n[Shift]\nLever=Propeller\n");
    copy.SavedAgo("WheelThrottle.ini", 60000);  // no reload waits for a quiet file
    const char* const timed[][2] = {
        {"GetModuleFileNameW", reinterpret_cast<const char*>(&TimedModuleFileName)},
        {"GetFileAttributesExW", reinterpret_cast<const char*>(&TimedAttributes)},
        {"CreateFileW", reinterpret_cast<const char*>(&TimedCreateFile)},
        {"CloseHandle", reinterpret_cast<const char*>(&TimedCloseHandle)},
        {"GetPrivateProfileIntW", reinterpret_cast<const char*>(&TimedProfileInt)},
        {"GetPrivateProfileStringW", reinterpret_cast<const char*>(&TimedProfileString)},
    };
    for (int f = 0; f < 6; ++f)
        FileFunctions[f] = copy.ReplaceImport("KERNEL32.dll", timed[f][0], const_cast<char*>(timed[f][1]));
    const char* const kinds[] = {"start", "reload", "stop"};
    std::atomic<int> running{4};
    // For each thread and kind of call, the longest call and the longest wait.
    std::vector<double> longestCall(3 * 4, 0), longestWait(3 * 4, 0);
    std::vector<std::thread> pool;
    for (int t = 0; t < 4; ++t)
        pool.emplace_back([&, t] {
            MSG msg;
            PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // gives the thread its queue
            for (unsigned i = 0; i < calls; ++i) {
                int kind = int(i + unsigned(t)) % 3;
                double began = Now(), reading = InFileCalls;
                if (kind == 0)
                    copy.Start();
                else if (kind == 1)
                    DispatchHostEvent(DefaultReload);
                else
                    copy.Stop();
                double took = Now() - began;
                size_t at = size_t(t * 3 + kind);
                longestCall[at] = std::max(longestCall[at], took);
                longestWait[at] = std::max(longestWait[at], took - (InFileCalls - reading));
                if (kind == 0)
                    TurnWheel(120);
            }
            --running;
        });
    unsigned turned = 0;
    for (; running > 0 || turned < messages; ++turned)
        TurnWheel(turned % 2 ? 120 : -240);
    for (std::thread& t : pool)
        t.join();
    copy.Stop();
    double most = 0;
    for (int kind = 0; kind < 3; ++kind) {
        double call = 0, wait = 0;
        for (int t = 0; t < 4; ++t) {
            call = std::max(call, longestCall[size_t(t * 3 + kind)]);
            wait = std::max(wait, longestWait[size_t(t * 3 + kind)]);
        }
        std::cout << "longest " << kinds[kind] << ": " << call << " ms, of which waiting " << wait
                  << " ms" << std::endl;
        most = std::max(most, wait);
    }
    std::cout << 4 * calls << " calls on four threads, " << turned << " wheel messages on a fifth"
              << std::endl;
    EXPECT_LE(most, limit) << "ms, the longest a call waited";
}

class MisuseTest : public ModuleTest {};

// Panels is only looked at by start; a pointer the host places in
// ImportTable afterwards is used from the next call on.
TEST_F(MisuseTest, TableSuppliedOnlyAfterStart) {
    ModuleCopy& copy = Load();
    copy.Start();
    copy.SupplyThroughPanels();
    TurnWheel(120);
    DispatchHostEvent(DefaultOff);
    EXPECT_THAT(HostCalls(), IsEmpty());

    copy.SupplyThroughImportTable();
    TurnWheel(120);
    EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow));
    copy.Stop();  // nothing was registered, so nothing is unregistered
    EXPECT_EQ(HostCalls().size(), 1u);

    copy.Start();
    EXPECT_EQ(RegisteredHandlerCount(), 1u);
}

TEST_F(MisuseTest, StartAndStopInAnyOrderAndNumber) {
    ModuleCopy& copy = Load();
    copy.SupplyThroughPanels();
    for (const char* sequence : {"pp", "ss", "spsp", "sspp", "psssppps"}) {
        SCOPED_TRACE(sequence);
        for (const char* c = sequence; *c; ++c)
            *c == 's' ? copy.Start() : copy.Stop();
        bool started = sequence[std::strlen(sequence) - 1] == 's';
        EXPECT_EQ(RegisteredHandlerCount(), started ? 1u : 0u);
        TurnWheel(-120);
        if (started)
            EXPECT_THAT(TakeEvents(), ElementsAre(BackSlow));
        else
            EXPECT_THAT(TakeEvents(), IsEmpty());
        copy.Stop();
    }
}

TEST_F(MisuseTest, UnloadedAfterStopLeavesNothingBehindAndReloadsFresh) {
    TestHook next;
    ModuleCopy& copy = StartByName();
    copy.SetControlInactive();
    copy.Stop();
    copy.Unload();
    TurnWheel(120);  // must not reach into the unloaded module
    PostAndPeek(WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(next.seen.size(), 2u);
    EXPECT_THAT(TakeEvents(), IsEmpty());

    copy.Load();
    EXPECT_EQ(copy.IsControlActive(), 1);  // a fresh load, a fresh state
    copy.SupplyThroughPanels();
    copy.Start();
    TurnWheel(120);
    EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow));
}

TEST_F(MisuseTest, StoppedOnAnotherThreadThanItStartedOn) {
    ModuleCopy& copy = StartByName();
    std::thread([&copy] { copy.Stop(); }).join();
    EXPECT_EQ(RegisteredHandlerCount(), 0u);
    TurnWheel(120);
    EXPECT_THAT(TakeEvents(), IsEmpty());
}

}  // namespace
}  // namespace fake
