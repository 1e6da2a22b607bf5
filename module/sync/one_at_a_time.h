// Starts, stops and reloads happen one at a time, whatever threads the host
// calls them on. The lock needs no runtime: an interlocked word holding the
// owner's thread, and a wait that yields. The owner may enter again (the host
// may answer one of the module's calls by starting, stopping or reloading it
// on the same thread); only the hook never takes it.
#pragma once

void EnterOneAtATime();
void LeaveOneAtATime();

// Held for the scope it is declared in.
struct OneAtATime {
    OneAtATime() { EnterOneAtATime(); }
    ~OneAtATime() { LeaveOneAtATime(); }
    OneAtATime(const OneAtATime&) = delete;
    OneAtATime& operator=(const OneAtATime&) = delete;
};

// Lets other threads run while waiting for one of them: at first a yield,
// then a millisecond, so that a waiter of a higher priority than the thread
// it waits for lets that one run too.
void WaitAMoment(unsigned& waited);
