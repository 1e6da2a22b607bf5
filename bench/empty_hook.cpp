// The floor for the benchmark: a WH_GETMESSAGE hook that only hands on,
// built and installed the way the module builds and installs its own.
#include <windows.h>

namespace {

HHOOK Hook;

LRESULT CALLBACK EmptyHookProc(int code, WPARAM removal, LPARAM message) {
    return CallNextHookEx(nullptr, code, removal, message);
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

void __stdcall StartEmptyHook() {
    Hook = SetWindowsHookExA(WH_GETMESSAGE, EmptyHookProc, nullptr, GetCurrentThreadId());
}

void __stdcall StopEmptyHook() { UnhookWindowsHookEx(Hook); }

}
