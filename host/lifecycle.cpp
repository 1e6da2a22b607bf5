// Load, start and stop: the three moments the outside world hands control to
// the module as a whole.
//
// The module's lifetime, whatever order and threads the host uses:
// - While started, the module holds a reference on its own DLL, so a host
//   that frees it without a stop leaves it mapped and its hook valid.
// - Starts, stops and reloads happen one at a time (control/one_at_a_time.h),
//   and the owner may re-enter: the host may answer a call of the module's by
//   starting or stopping it.
// - A start or a stop takes every slot it undoes (handler, hook, reference)
//   before its first call out, so that a start made inside one of those calls
//   stays whole.
// - The stop drops the module's reference last, by handing its FreeLibrary on
//   with a jump: nothing of the module runs after it, so when that reference
//   is the last one the module unloads and the host's call returns straight
//   to the host.
// - A stop made on another thread than the hook's, or while any call into or
//   out of the module is under way (control/calls_under_way.h), pins the
//   module, which then stays mapped until the process ends: that code may
//   still be running when the host frees the module. So does a start that
//   moves the hook to another thread, as the old thread may be inside it.
// - After a stop, the hook's thread sends nothing; a stop from another thread
//   lets at most the one turn already under way there finish.
#include <windows.h>

#include "control/calls_under_way.h"
#include "control/control_state.h"
#include "control/one_at_a_time.h"
#include "control/settings_in_use.h"
#include "control/wheel_hook.h"
#include "host/import_table.h"
#include "host/panel_services.h"
#include "include/wheel_throttle.h"

namespace {

HINSTANCE ModuleInstance;
HHOOK HookHandle;
DWORD HookThread;  // the thread the hook watches; 0 while stopped
void* HandlerTable;  // the table the handler is registered through, or null
HMODULE SelfReference;
// The table the module copied from Panels into ImportTable, for a start to
// tell that copy from a pointer the host placed there itself.
void* CopiedPanels;

void Pin() {
    HMODULE pinned;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                       reinterpret_cast<LPCSTR>(&Pin), &pinned);
}

// What the last start put in place, taken out of its slots in one go. A
// removed hook's handle is forgotten, since Windows may give the same value
// to another hook later.
struct PutInPlace {
    void* handlerTable;
    HHOOK hook;
    HMODULE self;
};

PutInPlace TakeSlots() {
    PutInPlace taken = {HandlerTable, HookHandle, SelfReference};
    HandlerTable = nullptr;
    HookHandle = nullptr;
    HookThread = 0;
    SelfReference = nullptr;
    return taken;
}

void Undo(const PutInPlace& taken) {
    if (taken.handlerTable)
        UnregisterHostEventHandler(taken.handlerTable, ControlEventHandler);
    if (taken.hook)
        UnhookWindowsHookEx(taken.hook);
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
    CallUnderWay counted;  // a stop or start made inside this one's calls out sees it
    OneAtATime one;
    bool otherThread = HookThread && HookThread != GetCurrentThreadId();
    PutInPlace taken = TakeSlots();
    Undo(taken);
    if (otherThread || CallsUnderWay() > 1 || HookCallUnderWay())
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
    CallUnderWay counted;
    OneAtATime one;
    // The new reference first: the old one may be all that keeps the module
    // mapped while it is dropped.
    HMODULE self;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCSTR>(&WheelHookProc), &self))
        self = nullptr;
    DWORD thread = GetCurrentThreadId();
    if (HookThread && HookThread != thread)
        Pin();
    PutInPlace taken = TakeSlots();
    Undo(taken);
    if (taken.self)
        FreeLibrary(taken.self);
    // A table handed through Panels at this start replaces the one the
    // module copied at an earlier start; a pointer the host placed in
    // ImportTable itself is the host's choice, and stays.
    void* placed = ImportTable.services.pointer;
    if (Panels && (!placed || placed == CopiedPanels))
        ImportTable.services.pointer = CopiedPanels = Panels;
    SelfReference = self;
    HookThread = thread;
    HookHandle = SetWindowsHookExA(WH_GETMESSAGE, WheelHookProc, nullptr, thread);
    ReadSettingsIntoUse(ModuleInstance, ReadingForStart);
    // Set before the call, for a host that stops the module from inside it.
    HandlerTable = CurrentPanelServices();
    if (HandlerTable)
        RegisterHostEventHandler(HandlerTable, ControlEventHandler);
}

}
