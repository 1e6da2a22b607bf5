// Load, start and stop: the three moments the outside world hands control to
// the module as a whole.
#include <windows.h>

#include "control/control_state.h"
#include "control/settings_in_use.h"
#include "control/wheel_hook.h"
#include "host/import_table.h"
#include "host/panel_services.h"
#include "include/wheel_throttle.h"

namespace {

HINSTANCE ModuleInstance;
HHOOK HookHandle;
bool HandlerRegistered;
// While the hook is installed the module holds a reference on its own DLL, so
// a host that frees it without a stop leaves it mapped and the hook valid
// rather than pointing into unmapped code.
HMODULE SelfReference;

void TakeDown() {
    if (HandlerRegistered) {
        HandlerRegistered = false;
        UnregisterHostEventHandler(ControlEventHandler);
    }
    if (HookHandle) {
        HHOOK hook = HookHandle;
        HookHandle = nullptr;
        UnhookWindowsHookEx(hook);
    }
    // Unless pinned, the host still holds its own reference here, so this
    // never unmaps the code it returns to.
    if (HMODULE self = SelfReference) {
        SelfReference = nullptr;
        FreeLibrary(self);
    }
}

}  // namespace

extern "C" {

// Only records the instance: no hook, no settings here (the loader lock is held).
BOOL WINAPI DllMain(HINSTANCE instance, DWORD, LPVOID) {
    ModuleInstance = instance;
    return TRUE;
}

// Takes away what the last start put in place, and nothing more: a stop
// without a start calls nothing, and a removed hook's handle is forgotten
// since Windows may hand the same value to another hook later. Each slot is
// cleared before the call it stands for, so that a stop the host makes from
// inside that call finds nothing left to undo twice.
void __stdcall DLLStop() {
    // A stop from inside one of the module's calls into the host may be
    // followed by a free before that call returns into the module: the
    // module then stays mapped until the process ends rather than return
    // into unmapped code.
    HMODULE pinned;
    if (InsideAHostCall())
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                           reinterpret_cast<LPCSTR>(&DLLStop), &pinned);
    TakeDown();
}

// A second start undoes the first, so there is never more than one hook or
// registration (two would send every event twice and flip every toggle twice).
void __stdcall DLLStart() {
    TakeDown();
    if (Panels && !ImportTable.services.pointer)
        ImportTable.services.pointer = Panels;
    HookHandle = SetWindowsHookExA(WH_GETMESSAGE, WheelHookProc, nullptr, GetCurrentThreadId());
    if (HookHandle &&
        !GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCSTR>(&WheelHookProc), &SelfReference))
        SelfReference = nullptr;
    ReadSettingsIntoUse(ModuleInstance);
    // Set before the call, for a host that stops the module from inside it.
    HandlerRegistered = true;
    if (!RegisterHostEventHandler(ControlEventHandler))
        HandlerRegistered = false;
}

}
