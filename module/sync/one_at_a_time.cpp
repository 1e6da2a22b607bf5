#include "module/sync/one_at_a_time.h"

#include <windows.h>

#include <atomic>

namespace {

std::atomic<DWORD> Owner{0};  // the thread holding the lock, or 0
int Depth;                    // how often the owner has entered; only it writes this

}  // namespace

void WaitAMoment(unsigned& waited) { Sleep(waited++ < 64 ? 0 : 1); }

void EnterOneAtATime() {
    DWORD me = GetCurrentThreadId();
    // Only this thread ever stores its own id, so seeing it means holding it.
    if (Owner.load(std::memory_order_relaxed) == me) {
        ++Depth;
        return;
    }
    for (unsigned waited = 0;; WaitAMoment(waited)) {
        DWORD none = 0;
        if (Owner.compare_exchange_weak(none, me, std::memory_order_acquire))
            break;
    }
    Depth = 1;
}

void LeaveOneAtATime() {
    if (--Depth == 0)
        Owner.store(0, std::memory_order_release);
}
