// The moments in which starts, stops and readings look at and change the
// module's shared state (the slots of what a start put in place, the
// registration wanted and made, the settings record in use) happen one at a
// time, whatever threads the host calls on. The lock needs no runtime: an
// interlocked word and a wait that yields. It is held only while memory is
// read and written, never across a call out (to the host's services, the
// loader, the system's hook functions or the file system): so no thread
// enters it twice, and a host whose service waits for another of its
// threads never waits for one that waits for this lock. The hook never
// takes it.
#pragma once

void EnterOneAtATime();
void LeaveOneAtATime();

// Held for the scope it is declared in; nothing in that scope calls out.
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
