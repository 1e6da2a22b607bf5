// The spin lock on starts, stops and readings, on its own: what one thread
// does under it, no other thread does at the same time.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <thread>

#include "module/sync/spin_lock.h"

namespace {

// A plain word, neither atomic nor volatile: only the lock keeps two
// additions from overlapping.
unsigned Sum;

// Two threads add to the sum under the lock, a million times each at the
// least, and on until each has added for a tenth of a second while the other
// added too, so that a busy machine runs them side by side: not one addition
// is lost.
TEST(SpinLock, TwoThreadsAddingUnderItLoseNothing) {
    const unsigned million = 1000000;
    const DWORD atLeast = 100;  // ms
    Sum = 0;
    std::atomic<int> adding{0};
    unsigned added[2] = {};
    std::thread threads[2];
    for (int t = 0; t < 2; ++t)
        threads[t] = std::thread([&, t] {
            ++adding;
            while (adding < 2)
                std::this_thread::yield();
            DWORD began = GetTickCount();
            unsigned mine = 0;
            for (; mine < million || GetTickCount() - began < atLeast; ++mine) {
                SpinLockGuard guard;
                // A load and a store the compiler keeps apart: a thread taken
                // off its processor between the two would undo the other's
                // additions meanwhile, on one processor as on many.
                unsigned seen = Sum;
                asm volatile("" ::: "memory");
                Sum = seen + 1;
            }
            added[t] = mine;
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(Sum, added[0] + added[1]) << added[0] << " and " << added[1] << " added";
}

}  // namespace
