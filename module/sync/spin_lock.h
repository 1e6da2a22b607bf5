// A spin lock, not re-entrant, on the moments in which starts, stops and
// readings look at and change the module's shared state (the slots of what a
// start put in place, the registration wanted and made, the settings record
// in use), whatever threads the host calls on. It needs no runtime: an
// interlocked word and a wait that yields. It is held only while memory is
// read and written, never across a call out (to the host's services, the
// loader, the system's hook functions or the file system): so no thread
// acquires it twice, and a host whose service waits for another of its
// threads never waits for one that waits for this lock. The hook never
// takes it.
#pragma once

void AcquireSpinLock();
void ReleaseSpinLock();

// Held for the scope it is declared in; nothing in that scope calls out.
struct SpinLockGuard {
    SpinLockGuard() { AcquireSpinLock(); }
    ~SpinLockGuard() { ReleaseSpinLock(); }
    SpinLockGuard(const SpinLockGuard&) = delete;
    SpinLockGuard& operator=(const SpinLockGuard&) = delete;
};

// The back-off of the lock's wait and of the module's other waits: lets
// other threads run while waiting for one of them, at first with a yield,
// then a millisecond, so that a waiter of a higher priority than the thread
// it waits for lets that one run too.
void WaitAMoment(unsigned& waited);
