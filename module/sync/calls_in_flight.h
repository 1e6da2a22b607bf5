// The count of calls in flight: how many calls into the module (the
// handler, the switch functions, a start or a stop) and out of it (into the
// host) have begun and not yet returned, on any thread. A stop made while one
// is in flight pins the module (GetModuleHandleEx's pin): that code may still
// be running, or about to return into the module, when the host frees it.
// The hook's own path is counted apart (module/sync/hook_counts.h); a stop
// made on another thread than the hook's pins the module for it.
#pragma once

#include <stdint.h>

#include <atomic>

void EnterCall();
void LeaveCall();
int32_t CallsInFlight();

// Changed by every start and every stop: the hook sends the events of one
// message only while it stays as it was before the first, so that a host
// that stops the module from inside its send service (or stops and starts
// it there) gets nothing more of that message.
extern std::atomic<uint32_t> StartsAndStops;
inline uint32_t Lifetime() { return StartsAndStops.load(std::memory_order_relaxed); }

// Counted for the scope it is declared in.
struct CallInFlight {
    CallInFlight() { EnterCall(); }
    ~CallInFlight() { LeaveCall(); }
    CallInFlight(const CallInFlight&) = delete;
    CallInFlight& operator=(const CallInFlight&) = delete;
};
