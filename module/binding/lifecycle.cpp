// Load, start and stop: the three moments the outside world hands control to
// the module as a whole.
//
// The module's lifetime, whatever order and threads the host uses:
// - While started, the module holds a reference on its own DLL, so a host
//   that frees it without a stop leaves it mapped and its hook valid.
// - A start or a stop takes every slot it undoes (hook, reference, the
//   registration it wants) under the spin lock (module/sync/spin_lock.h),
//   before its first call out, and makes its calls out with the lock
//   released. Each taking adds one to a generation count; a start puts what
//   it made in place only if no start or stop has taken the slots since its
//   own taking, and undoes it otherwise: of a start and a stop that overlap,
//   the later to take decides. So a start made inside one of another's calls
//   out, or on a thread that call waits for, stays whole.
// - One hook at most: hooks are put in place and removed by one thread at a
//   time, which holds that right only across the system's hook call. A
//   start or a stop removes the hook it took before it undoes the
//   registration, so a start made inside that call, or on a thread the call
//   waits for, puts its hook in place once the old one is gone.
// - One registration at most: the slots say which registration is wanted,
//   and one thread at a time makes the host's calls that bring the
//   registration made to the one wanted, those wanted meanwhile included
//   (so a start made while another thread is inside such a call has its
//   registration made by that thread, once its call returns). A
//   registration counts as made once its call has begun, so a stop from
//   inside the call undoes it when the call returns.
// - The stop drops the module's reference last, by handing its FreeLibrary on
//   with a jump: nothing of the module runs after it, so when that reference
//   is the last one the module unloads and the host's call returns straight
//   to the host.
// - A stop made on another thread than the hook's, or while any call into or
//   out of the module is in flight (module/sync/calls_in_flight.h), pins the
//   module, which then stays mapped until the process ends: that code may
//   still be running when the host frees the module. So does a start that
//   moves the hook to another thread, as the old thread may be inside it.
// - After a stop, the hook's thread sends nothing, not even the rest of the
//   events of a message it was sending when the stop came; a stop from
//   another thread lets at most the one turn already under way there finish.
#include <windows.h>

#include "module/sync/calls_in_flight.h"
#include "module/switching/control_state.h"
#include "module/sync/hook_counts.h"
#include "module/sync/spin_lock.h"
#include "module/wheel/settings_in_use.h"
#include "module/wheel/wheel_hook.h"
#include "module/host/import_table.h"
#include "module/host/panel_services.h"
#include "module/wheel_throttle.h"

namespace {

HINSTANCE ModuleInstance;

// Under the lock, all of them.
HHOOK HookHandle;
DWORD HookThread;  // the thread the hook watches; 0 while stopped
HMODULE SelfReference;
uint32_t Generation;  // one more at every start's and stop's taking of the slots
DWORD HookChanger;    // the thread putting a hook in place or removing one, or 0
// The table the module copied from Panels into ImportTable, for a start to
// tell that copy from a pointer the host placed there itself.
void* CopiedPanels;

// The handler's registration with the host: through which table, for which
// start's generation; no table, none.
struct Registration {
    void* table;
    uint32_t start;
};
bool Same(const Registration& a, const Registration& b) {
    return a.table == b.table && (!a.table || a.start == b.start);
}
Registration Wanted, Made;
bool Registering;  // a thread is making the calls that bring Made to Wanted

void Pin() {
    HMODULE pinned;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                       reinterpret_cast<LPCSTR>(&Pin), &pinned);
}

// What the last start put in place, taken out of its slots in one go. A
// removed hook's handle is forgotten, since Windows may give the same value
// to another hook later.
struct PutInPlace {
    HHOOK hook;
    DWORD thread;
    HMODULE self;
};

// Under the lock, for a start or a stop: takes the slots and wants no
// registration. False, taking nothing, while another thread changes hooks
// and there is a hook to take: it is there only for a moment.
bool TakeSlots(DWORD thread, uint32_t& generation, PutInPlace& taken, DWORD& changerBefore) {
    if (HookHandle && HookChanger && HookChanger != thread)
        return false;
    changerBefore = HookChanger;
    if (HookHandle)
        HookChanger = thread;
    generation = ++Generation;
    StartsAndStops.fetch_add(1);  // a message whose events are being sent stops there
    taken = {HookHandle, HookThread, SelfReference};
    HookHandle = nullptr;
    HookThread = 0;
    SelfReference = nullptr;
    Wanted = {};
    return true;
}

// Under the lock: whether this thread makes the registration calls now.
bool TakeTheCalls() {
    if (Registering || Same(Made, Wanted))
        return false;
    Registering = true;
    return true;
}

// The calls out that bring the registration made to the one wanted, for
// whatever start or stop wants it, until the two agree.
void MakeTheRegistrationCalls() {
    for (;;) {
        Registration call;
        bool undo;
        {
            SpinLockGuard guard;
            if (Same(Made, Wanted)) {
                Registering = false;
                return;
            }
            undo = Made.table != nullptr;
            call = undo ? Made : Wanted;
            Made = undo ? Registration{} : Wanted;
        }
        if (undo)
            UnregisterHostEventHandler(call.table, ControlEventHandler);
        else
            RegisterHostEventHandler(call.table, ControlEventHandler);
    }
}

void EndHookChange(DWORD changerBefore) {
    SpinLockGuard guard;
    HookChanger = changerBefore;
}

// Takes the slots, waiting a moment while another thread changes hooks;
// removes the hook taken, then undoes the registration.
PutInPlace TakeDown(DWORD thread, uint32_t& generation) {
    PutInPlace taken;
    DWORD changerBefore;
    bool calls;
    for (unsigned waited = 0;; WaitAMoment(waited)) {
        SpinLockGuard guard;
        if (TakeSlots(thread, generation, taken, changerBefore)) {
            calls = TakeTheCalls();
            break;
        }
    }
    if (taken.hook) {
        UnhookWindowsHookEx(taken.hook);
        EndHookChange(changerBefore);
    }
    if (calls)
        MakeTheRegistrationCalls();
    return taken;
}

}  // namespace

extern "C" {

// Only records the instance: no hook, no settings here (the loader lock is held).
BOOL WINAPI DllMain(HINSTANCE instance, DWORD, LPVOID) {
    ModuleInstance = instance;
    return TRUE;
}

// The stop's work: everything but dropping the module's reference, which it
// returns (or null) for DLLStop to hand on to FreeLibrary.
HMODULE __stdcall TakeDownForStop() {
    CallInFlight counted;  // a stop or start made inside this one's calls out sees it
    DWORD thread = GetCurrentThreadId();
    uint32_t generation;
    PutInPlace taken = TakeDown(thread, generation);
    if ((taken.thread && taken.thread != thread) || CallsInFlight() > 1 || HookCallInFlight())
        Pin();
    return taken.self;
}

// A stop without a start calls nothing.
__attribute__((naked)) void __stdcall DLLStop() {
    asm("    call _TakeDownForStop@0\n"
        "    testl %eax, %eax\n"
        "    jz 1f\n"
        "    popl %ecx\n"                // the host's return address
        "    pushl %eax\n"               // FreeLibrary's one argument
        "    pushl %ecx\n"
        "    jmp *__imp__FreeLibrary@4\n"  // returns to the host, not here
        "1:  ret\n");
}

// A second start undoes the first, so there is never more than one hook or
// registration (two would send every event twice and flip every toggle twice).
void __stdcall DLLStart() {
    CallInFlight counted;
    // The new reference first: the old one may be all that keeps the module
    // mapped while it is dropped.
    HMODULE self;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCSTR>(&WheelHookProc), &self))
        self = nullptr;
    DWORD thread = GetCurrentThreadId();
    uint32_t generation;
    {
        SpinLockGuard guard;
        // A table handed through Panels at this start replaces the one the
        // module copied at an earlier start; a pointer the host placed in
        // ImportTable itself is the host's choice, and stays.
        void* placed = ImportTable.services.pointer;
        if (Panels && (!placed || placed == CopiedPanels))
            ImportTable.services.pointer = CopiedPanels = Panels;
    }
    PutInPlace taken = TakeDown(thread, generation);
    if (taken.thread && taken.thread != thread)
        Pin();
    if (taken.self)
        FreeLibrary(taken.self);
    ReadSettingsIntoUse(ModuleInstance, ReadingForStart);

    // The hook, unless a start or stop has taken the slots since.
    DWORD changerBefore = 0;
    bool current, claimed = false;
    for (unsigned waited = 0;; WaitAMoment(waited)) {
        SpinLockGuard guard;
        current = generation == Generation;
        if (!current)
            break;
        if (!HookChanger || HookChanger == thread) {
            changerBefore = HookChanger;
            HookChanger = thread;
            claimed = true;
            break;
        }
    }
    HHOOK hook = nullptr;
    bool calls = false;
    if (claimed) {
        GiveHookCountsTo(thread);
        hook = SetWindowsHookExA(WH_GETMESSAGE, WheelHookProc, nullptr, thread);
        SpinLockGuard guard;
        current = generation == Generation;
        if (current) {
            HookHandle = hook;
            HookThread = thread;
            SelfReference = self;
            HookChanger = changerBefore;
            claimed = false;
            // The registration, wanted along with the hook: made now by this
            // thread, or by one that is making those calls already, once its
            // call out returns.
            if (void* table = CurrentPanelServices())
                Wanted = {table, generation};
            calls = TakeTheCalls();
        }
    }
    if (!current) {
        // Overtaken: what this start made is its own to undo.
        if (hook)
            UnhookWindowsHookEx(hook);
        if (claimed)
            EndHookChange(changerBefore);
        if (self)
            FreeLibrary(self);
        return;
    }
    if (calls)
        MakeTheRegistrationCalls();
}

}
