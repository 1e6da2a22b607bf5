// How many calls into the module (the handler, the switch functions, a
// start or a stop) and out of it (into the host) are under way, on any
// thread. A stop made while one is under way pins the module: that code may
// still be running, or about to return into the module, when the host frees
// it. The hook's own path is counted apart (control/hook_counts.h); a stop
// made on another thread than the hook's pins the module for it.
#pragma once

#include <stdint.h>

#include <atomic>

void EnterCall();
void LeaveCall();
int32_t CallsUnderWay();

// Changed by every start and every stop: the hook sends the events of one
// message only while it stays as it was before the first, so that a host
// that stops the module from inside its send service (or stops and starts
// it there) gets nothing more of that message.
extern std::atomic<uint32_t> StartsAndStops;
inline uint32_t Lifetime() { return StartsAndStops.load(std::memory_order_relaxed); }

// Counted for the scope it is declared in.
struct CallUnderWay {
    CallUnderWay() { EnterCall(); }
    ~CallUnderWay() { LeaveCall(); }
    CallUnderWay(const CallUnderWay&) = delete;
    CallUnderWay& operator=(const CallUnderWay&) = delete;
};
