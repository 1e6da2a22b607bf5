/*
 * Finds the set a thread counts in; a start's new thread reuses the set that is not newest, so the
 * thread just left keeps its own.
 */
#include "module/sync/hook_counts.h"

#include "module/sync/spin_lock.h"  // WaitAMoment

HookCounts ThreadHookCounts[HookCountSets];
HookCounts CommonHookCounts;
std::atomic<HookCounts*> NewestHookCounts{nullptr};

HookCounts* OlderHookCountsOf(DWORD thread) {
    for (HookCounts& counts : ThreadHookCounts)
        if (counts.thread.load(std::memory_order_relaxed) == thread)
            return &counts;
    return &CommonHookCounts;
}

bool HookCallInFlight() {
    for (const HookCounts& counts : ThreadHookCounts)
        if (counts.callsOut.load(std::memory_order_relaxed))
            return true;
    return CommonHookCounts.callsOut.load() != 0;
}

void GiveHookCountsTo(DWORD thread) {
    HookCounts* counts = OlderHookCountsOf(thread);
    if (IsCommon(counts)) {
        HookCounts* newest = NewestHookCounts.load();
        // Set 0 newest gives set 1; set 1 or null gives set 0.
        counts = newest == &ThreadHookCounts[0] ? &ThreadHookCounts[1] : &ThreadHookCounts[0];
        uint32_t seen = counts->decisions.load(std::memory_order_acquire);
        // Odd means a decision is open: 7 turning 8 ends the wait, an even count skips it.
        for (unsigned waited = 0;
             seen % 2 && counts->decisions.load() == seen && waited < LongestDecisionWait;
             WaitAMoment(waited)) {
        }
        counts->thread.store(thread);
    }
    // A thread that already has a set needs only this step.
    NewestHookCounts.store(counts);
}
