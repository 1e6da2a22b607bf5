// The hook's own counts: whether it is deciding a wheel message and on
// which settings record, and how many of its calls into the host are in
// flight. They are on the path of every wheel message, so the thread that
// decides writes them with plain stores. So that each word has one writer,
// every thread a start puts the hook on gets a set of its own: a thread the
// hook has just left goes on writing its own set while it finishes the
// message it was in, and the new thread writes another. Two sets are kept,
// the hook's thread's and the one it was on before; a thread that finds no
// set of its own (one the hook left two moves ago, still inside a message)
// counts in a common set, with interlocked operations.
#pragma once

#include <windows.h>
#include <stdint.h>

#include <atomic>

struct SettingsRecord;

struct HookCounts {
    std::atomic<DWORD> thread;  // whose set it is; 0: no one's yet
    // Odd while that thread decides a wheel message (in the common set: how
    // many threads decide one), with the record it decides on; null between
    // decisions.
    std::atomic<uint32_t> decisions;
    std::atomic<SettingsRecord*> holding;
    std::atomic<int32_t> callsOut;  // its calls into the host in flight
};

constexpr int HookCountSets = 2;
extern HookCounts ThreadHookCounts[HookCountSets];
extern HookCounts CommonHookCounts;
// The set of the thread the last start put the hook on: the one looked at
// first. Null before the first start.
extern std::atomic<HookCounts*> NewestHookCounts;

// A wheel message takes microseconds to decide (GetKeyState at the most);
// a wait for one is bounded all the same, in moments (WaitAMoment).
constexpr unsigned LongestDecisionWait = 200;

// The calling thread's id as GetCurrentThreadId reads it, from the thread's
// own block (fs:0x24 on every 32-bit Windows), without the call.
inline DWORD ThisThread() {
    DWORD id;
    asm("movl %%fs:0x24, %0" : "=r"(id));
    return id;
}

// The other sets', for a thread the hook has left.
HookCounts* OlderHookCountsOf(DWORD thread);

inline HookCounts* HookCountsOfThisThread() {
    DWORD me = ThisThread();
    HookCounts* newest = NewestHookCounts.load(std::memory_order_relaxed);
    if (__builtin_expect(newest && newest->thread.load(std::memory_order_relaxed) == me, 1))
        return newest;
    return OlderHookCountsOf(me);
}

inline bool IsCommon(const HookCounts* counts) { return __builtin_expect(counts == &CommonHookCounts, 0); }

inline void BeginDecision(HookCounts* counts) {
    if (!IsCommon(counts))
        counts->decisions.store(counts->decisions.load(std::memory_order_relaxed) + 1,
                                std::memory_order_relaxed);
    else
        counts->decisions.fetch_add(1);
}

inline void EndDecision(HookCounts* counts) {
    if (!IsCommon(counts))
        counts->decisions.store(counts->decisions.load(std::memory_order_relaxed) + 1,
                                std::memory_order_release);
    else
        counts->decisions.fetch_sub(1);
}

inline void EnterHookCall(HookCounts* counts) {
    if (!IsCommon(counts))
        counts->callsOut.store(counts->callsOut.load(std::memory_order_relaxed) + 1,
                               std::memory_order_relaxed);
    else
        counts->callsOut.fetch_add(1);
}

inline void LeaveHookCall(HookCounts* counts) {
    if (!IsCommon(counts))
        counts->callsOut.store(counts->callsOut.load(std::memory_order_relaxed) - 1,
                               std::memory_order_relaxed);
    else
        counts->callsOut.fetch_sub(1);
}

// Whether any of the hook's calls into the host is in flight, on any thread:
// a stop made from inside one, on the hook's thread, must pin the module.
bool HookCallInFlight();

// For a start, before it puts the hook on the thread: a set of the
// thread's own, the one it has or the older of the two. A thread may still
// be inside a decision counted in that older set: the start waits for it to
// end, for a bounded while. Called by one start at a time.
void GiveHookCountsTo(DWORD thread);
