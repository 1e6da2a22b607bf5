#include "module/sync/spin_lock.h"

#include <windows.h>

#include <atomic>

namespace {

std::atomic<LONG> Held{0};

}  // namespace

void WaitAMoment(unsigned& waited) { Sleep(waited++ < 64 ? 0 : 1); }

// Held for a few hundred instructions at a time, so a waiter rarely waits
// past its first yields.
void AcquireSpinLock() {
    for (unsigned waited = 0;; WaitAMoment(waited)) {
        LONG free = 0;
        if (Held.load(std::memory_order_relaxed) == 0 &&
            Held.compare_exchange_weak(free, 1, std::memory_order_acquire))
            return;
    }
}

void ReleaseSpinLock() { Held.store(0, std::memory_order_release); }
