// Load, start and stop: the three moments the outside world hands control to
// the module as a whole.
//
// The module's lifetime, whatever order and threads the host uses. Its state
// is one record (module/sync/lifecycle_record.h); each start and stop decides
// under the spin lock (module/sync/spin_lock.h), then makes its calls out
// with the lock released:
// - While started, the module holds a reference on its own DLL, so a host
//   that frees it without a stop leaves it mapped and its hook valid.
// - A start or a stop takes every slot it undoes (hook, reference, the
//   registration it wants) under the lock, before its first call out. Each
//   taking adds one to a generation count; a start puts what it made in
//   place only if no start or stop has taken the slots since its own
//   taking, and undoes it otherwise: of a start and a stop that overlap, the
//   later to take decides. So a start made inside one of another's calls
//   out, or on a thread that call waits for, stays whole.
// - One hook at most: a hook is put in place by the thread it watches (a
//   thread's hooks end with it), and by one thread at a time, which holds
//   that right only across the system's hook call. A start or a stop
//   removes the hook it took before it undoes the registration, so a start
//   made inside that call, or on a thread the call waits for, puts its hook
//   in place once the old one is gone. A hook the system would not install
//   is not recorded: a stop removes nothing, and the next start installs
//   one.
// - One registration at most: the slots say which registration is wanted,
//   and one thread at a time makes the host's calls that bring the
//   registration made to the one wanted, those wanted meanwhile included
//   (so a start made while another thread is inside such a call has its
//   registration made by that thread, once its call returns). A
//   registration counts as made once its call has begun, so a stop from
//   inside the call undoes it when the call returns.
// - The hook acts only on the thread the current start put it on: one whose
//   removal is under way, or that a later start moved away from, sends
//   nothing more.
// - The stop drops the module's reference last, by handing its FreeLibrary on
//   with a jump: nothing of the module runs after it, so when that reference
//   is the last one the module unloads and the host's call returns straight
//   to the host.
// - A stop made on another thread than the hook's, or while any call into or
//   out of the module is in flight (the hook's included: it holds a settings
//   record), pins the module, which then stays mapped until the process
//   ends: that code may still be running when the host frees the module. So
//   does a start that moves the hook to another thread, as the old thread
//   may be inside it.
// - After a stop, the hook's thread sends nothing, not even the rest of the
//   events of a message it was sending when the stop came; a stop from
//   another thread lets at most the one turn already under way there finish.
#include <windows.h>

#include "module/sync/lifecycle_record.h"
#include "module/sync/spin_lock.h"
#include "module/switching/control_state.h"
#include "module/wheel/settings_in_use.h"
#include "module/wheel/wheel_hook.h"
#include "module/host/import_table.h"
#include "module/host/panel_services.h"
#include "module/wheel_throttle.h"

namespace {

HINSTANCE ModuleInstance;

// A system hook call (SetWindowsHookExA, UnhookWindowsHookEx) returns within
// microseconds; a thread that must wait for another's to end waits this
// long at most, for a thread stalled inside one, and then goes on without
// it: a start installs no hook (the next start installs one), a stop takes
// the hook all the same.
constexpr DWORD LongestHookChangeWait = 1000;  // milliseconds

void Pin() {
    HMODULE pinned;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                       reinterpret_cast<LPCSTR>(&Pin), &pinned);
}

bool WaitedTooLong(DWORD began) { return GetTickCount() - began >= LongestHookChangeWait; }

// What the last start put in place, taken out of its slots in one go.
struct PutInPlace {
    HHOOK hook;
    DWORD thread;
    HMODULE self;
};

// What a start or a stop decided under the lock: the calls out it makes next.
struct TakenDown {
    PutInPlace taken;
    uint32_t generation;
    DWORD changerBefore;  // to give the right to change hooks back, once the hook is removed
    bool changesHook;     // this thread took that right to remove the hook taken
    bool registrationCalls;
};

// Under the lock: whether this thread makes the registration calls now.
bool TakeTheRegistrationCalls() {
    LifecycleRecord& l = Lifecycle;
    if (l.registering || SameRegistration(l.registrationMade, l.registrationWanted))
        return false;
    l.registering = true;
    return true;
}

// Under the lock, for a start or a stop: takes the slots and wants no
// registration. False, taking nothing, while another thread changes hooks
// and there is a hook to take: it is there only for a moment.
bool TakeSlots(DWORD thread, bool waitedTooLong, TakenDown& decided) {
    LifecycleRecord& l = Lifecycle;
    if (l.hook && l.hookChanger && l.hookChanger != thread && !waitedTooLong)
        return false;
    // Past the bound the hook is taken all the same, and removed without the
    // right, which stays with the thread that holds it.
    decided.changerBefore = l.hookChanger;
    decided.changesHook = l.hook && (!l.hookChanger || l.hookChanger == thread);
    if (decided.changesHook)
        l.hookChanger = thread;
    decided.generation = ++l.generation;
    l.startsAndStops.fetch_add(1);  // a message whose events are being sent stops there
    l.hookActsOn.store(0);
    decided.taken = {l.hook, l.hookThread, l.selfReference};
    l.hook = nullptr;
    l.hookThread = 0;
    l.selfReference = nullptr;
    l.registrationWanted = {};
    decided.registrationCalls = TakeTheRegistrationCalls();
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
            LifecycleRecord& l = Lifecycle;
            if (SameRegistration(l.registrationMade, l.registrationWanted)) {
                l.registering = false;
                return;
            }
            undo = l.registrationMade.table != nullptr;
            call = undo ? l.registrationMade : l.registrationWanted;
            l.registrationMade = undo ? Registration{} : l.registrationWanted;
        }
        if (undo)
            UnregisterHostEventHandler(call.table, ControlEventHandler);
        else
            RegisterHostEventHandler(call.table, ControlEventHandler);
    }
}

void EndHookChange(DWORD changerBefore) {
    SpinLockGuard guard;
    Lifecycle.hookChanger = changerBefore;
}

// The first step of a start and the whole of a stop: takes the slots,
// waiting a moment while another thread changes hooks; removes the hook
// taken, then undoes the registration.
TakenDown TakeDown(DWORD thread) {
    TakenDown decided;
    const DWORD began = GetTickCount();
    for (unsigned waited = 0;; WaitAMoment(waited)) {
        SpinLockGuard guard;
        if (TakeSlots(thread, WaitedTooLong(began), decided))
            break;
    }
    if (decided.taken.hook) {
        UnhookWindowsHookEx(decided.taken.hook);
        if (decided.changesHook)
            EndHookChange(decided.changerBefore);
    }
    if (decided.registrationCalls)
        MakeTheRegistrationCalls();
    return decided;
}

// Under the lock, for a start that read its settings: the right to put its
// hook in place, unless a start or stop has taken the slots since its own
// taking. Waits while another thread changes hooks, LongestHookChangeWait at
// most.
enum HookRight { Overtaken, Claimed, NotClaimed };
HookRight ClaimHookChange(DWORD thread, uint32_t generation, DWORD& changerBefore) {
    const DWORD began = GetTickCount();
    for (unsigned waited = 0;; WaitAMoment(waited)) {
        {
            SpinLockGuard guard;
            LifecycleRecord& l = Lifecycle;
            if (generation != l.generation)
                return Overtaken;
            if (!l.hookChanger || l.hookChanger == thread) {
                changerBefore = l.hookChanger;
                l.hookChanger = thread;
                return Claimed;
            }
        }
        if (WaitedTooLong(began))
            return NotClaimed;
    }
}

// Under the lock: the start's hook and registration in place, if the start
// is still the current one. A hook the system would not install is not
// recorded.
bool PutStartInPlace(DWORD thread, uint32_t generation, HHOOK hook, HMODULE self, bool& registrationCalls) {
    LifecycleRecord& l = Lifecycle;
    if (generation != l.generation)
        return false;
    l.hook = hook;
    l.hookThread = hook ? thread : 0;
    l.hookActsOn.store(hook ? thread : 0);
    l.selfReference = self;
    // The registration, wanted along with the hook: made now by this
    // thread, or by one that is making those calls already, once its call
    // out returns.
    if (void* table = CurrentPanelServices())
        l.registrationWanted = {table, generation};
    registrationCalls = TakeTheRegistrationCalls();
    return true;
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
    TakenDown decided = TakeDown(thread);
    if ((decided.taken.thread && decided.taken.thread != thread) || Lifecycle.callsInFlight.load() > 1 ||
        SettingsHeld())
        Pin();
    return decided.taken.self;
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
    {
        SpinLockGuard guard;
        // A table handed through Panels at this start replaces the one the
        // module copied at an earlier start; a pointer the host placed in
        // ImportTable itself is the host's choice, and stays.
        void* placed = ImportTable.services.pointer;
        if (Panels && (!placed || placed == Lifecycle.copiedPanels))
            ImportTable.services.pointer = Lifecycle.copiedPanels = Panels;
    }
    TakenDown decided = TakeDown(thread);
    if (decided.taken.thread && decided.taken.thread != thread)
        Pin();
    if (decided.taken.self)
        FreeLibrary(decided.taken.self);

    SettingsRecord* before = BeginSettingsRead();
    bool soundBefore = before->values.SwitchSound;
    EndSettingsRead(before);
    FileReading reading = ReadSettingsIntoUse(ModuleInstance, AtStart).reading;
    // A file that stayed unreadable for the whole wait leaves the defaults
    // in use: the error sound says so, where the pilot asked for sounds.
    if (reading.gaveUp && (reading.soundAsked || soundBefore))
        MessageBeep(MB_ICONHAND);

    // The hook, unless a start or stop has taken the slots since.
    DWORD changerBefore = 0;
    HookRight right = ClaimHookChange(thread, decided.generation, changerBefore);
    HHOOK hook = nullptr;
    if (right == Claimed)
        hook = SetWindowsHookExA(WH_GETMESSAGE, WheelHookProc, nullptr, thread);
    bool placed = false, registrationCalls = false;
    if (right != Overtaken) {
        SpinLockGuard guard;
        placed = PutStartInPlace(thread, decided.generation, hook, self, registrationCalls);
        if (placed && right == Claimed)
            Lifecycle.hookChanger = changerBefore;
    }
    if (!placed) {
        // Overtaken: what this start made is its own to undo, its hook
        // before the right to change hooks goes.
        if (hook)
            UnhookWindowsHookEx(hook);
        if (right == Claimed)
            EndHookChange(changerBefore);
        if (self)
            FreeLibrary(self);
        return;
    }
    if (registrationCalls)
        MakeTheRegistrationCalls();
}

}
