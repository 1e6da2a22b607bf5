// The module's lifecycle in one record: what the last start put in place
// and what the starts and stops want in place, the registration with the
// host, the copied services table, and the counts that tell a stop whether
// the module's code may still be running on another thread. The lifetime
// rule that governs it is written at the top of module/binding/lifecycle.cpp.
#pragma once

#include <windows.h>
#include <stdint.h>

#include <atomic>

// The handler's registration with the host: through which table, for which
// start's generation; no table, none.
struct Registration {
    void* table;
    uint32_t generation;
};
inline bool SameRegistration(const Registration& a, const Registration& b) {
    return a.table == b.table && (!a.table || a.generation == b.generation);
}

struct LifecycleRecord {
    // Under the spin lock (module/sync/spin_lock.h), all of them.
    uint32_t generation;   // one more at every start's and stop's taking of the slots
    // What the last start put in place; a removed hook's handle is
    // forgotten, since Windows may give the same value to another hook later.
    HHOOK hook;
    DWORD hookThread;      // the thread the hook watches; 0 while there is none
    HMODULE selfReference; // the reference the last start took on the module's own DLL
    DWORD hookChanger;     // the thread inside a system call that puts a hook in place or removes one, or 0
    Registration registrationWanted;
    Registration registrationMade;  // counts as made once its call has begun
    bool registering;      // a thread is making the calls that bring made to wanted
    // The table the module copied from Panels into ImportTable, for a start
    // to tell that copy from a pointer the host placed there itself.
    void* copiedPanels;

    // Interlocked, read without the lock.
    // The thread the hook acts on: the latest start's, once it is current;
    // 0 after a stop. A hook whose removal is under way, or on a thread a
    // later start moved it away from, sends nothing more.
    std::atomic<DWORD> hookActsOn;
    // Changed by every start and every stop: the hook sends the events of
    // one message only while it stays as it was before the first, so that a
    // host that stops the module from inside its send service (or stops and
    // starts it there) gets nothing more of that message.
    std::atomic<uint32_t> startsAndStops;
    // Calls into the module (the handler, the switch functions, the gauge
    // routines, a start or a stop) and out of it into the host's services,
    // begun and not yet returned, on any thread. The hook's own are counted
    // by the settings record it holds (module/wheel/settings_in_use.h).
    std::atomic<int32_t> callsInFlight;
};

extern LifecycleRecord Lifecycle;

inline uint32_t StartsAndStopsSoFar() { return Lifecycle.startsAndStops.load(std::memory_order_relaxed); }

// Counted for the scope it is declared in.
struct CallInFlight {
    CallInFlight() { Lifecycle.callsInFlight.fetch_add(1); }
    ~CallInFlight() { Lifecycle.callsInFlight.fetch_sub(1); }
    CallInFlight(const CallInFlight&) = delete;
    CallInFlight& operator=(const CallInFlight&) = delete;
};

// The calling thread's id as GetCurrentThreadId reads it, from the thread's
// own block (fs:0x24 on every 32-bit Windows), without the call.
inline DWORD ThisThread() {
    DWORD id;
    asm("movl %%fs:0x24, %0" : "=r"(id));
    return id;
}
