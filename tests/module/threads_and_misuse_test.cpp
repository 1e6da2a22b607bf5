// Other threads throwing the switch while the host thread retrieves wheel
// messages, and a host that gets the lifecycle wrong.
#include <atomic>
#include <cstring>
#include <thread>

#include "tests/support/module_test.h"

namespace fake {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ThreadsTest : public ModuleTest {};

// The host thread keeps retrieving wheel messages while the others switch.
template <typename Work>
void RunWhileTurningTheWheel(int threads, Work work) {
    std::atomic<int> running{threads};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            work(t);
            --running;
        });
    for (int turns = 0; running > 0 || turns < 200; ++turns)
        TurnWheel(turns % 2 ? 120 : -240);
    for (std::thread& t : pool)
        t.join();
}

// An odd number of flips from on, through the function and the event from
// three threads at once, must end off. Lost flips show only when an odd number
// of them is lost, so the race is run again and again.
TEST_F(ThreadsTest, NoFlipIsLostBetweenThreads) {
    ModuleCopy& copy = StartByName();
    for (int attempt = 0; attempt < 12; ++attempt) {
        copy.SetControlActive();
        const int threads = 3, flips = 10001;  // 30003 in all: odd
        RunWhileTurningTheWheel(threads, [&](int t) {
            for (int i = 0; i < flips; ++i) {
                if ((i + t) % 2)
                    copy.ToggleControl();
                else
                    DispatchHostEvent(DefaultToggle);
            }
        });
        EXPECT_EQ(copy.IsControlActive(), 0) << "attempt " << attempt;
    }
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
