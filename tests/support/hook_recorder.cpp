/*
 * Keeps a mutex-guarded record of a module's hook traffic by pointing its import slots at
 * replacement functions. RecordHooksOf patches the slots; from then on the module's calls land in
 * the recorders, which pass valid hook calls to the real functions and report rule breaches
 * through NoteFault. Tests read copies of the record.
 */
#include "tests/support/hook_recorder.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <string>

#include "tests/support/call_recorder.h"
#include "hostkit/import_slot.h"

namespace fake {
namespace {

std::mutex Lock;
std::vector<HookRecord> Records;
std::vector<HHOOK> Live;
std::vector<UINT> Sounds;

BOOL WINAPI RecordSound(UINT type) {
    std::lock_guard<std::mutex> guard(Lock);
    Sounds.push_back(type);
    return TRUE;
}

// The real hook is installed even when a rule is broken, so the module runs on and the breach
// shows up only as a noted fault.
HHOOK WINAPI RecordSetHook(int kind, HOOKPROC proc, HINSTANCE module, DWORD thread) {
    HHOOK handle = SetWindowsHookExA(kind, proc, module, thread);
    std::lock_guard<std::mutex> guard(Lock);
    if (!Live.empty())
        NoteFault("a second hook installed while the first is live");
    if (kind != WH_GETMESSAGE || module || thread != GetCurrentThreadId())
        NoteFault("hook of kind " + std::to_string(kind) + " for thread " + std::to_string(thread) +
                  (module ? " with a module handle" : "") + " installed");
    if (handle)
        Live.push_back(handle);
    // A failed installation is recorded too, with a null handle, but does not count as live.
    Records.push_back({true, handle});
    return handle;
}

// A handle the module does not hold is not handed on: were it reused by
// another hook, the real call would remove that one.
BOOL WINAPI RecordUnhook(HHOOK handle) {
    std::lock_guard<std::mutex> guard(Lock);
    Records.push_back({false, handle});
    auto it = std::find(Live.begin(), Live.end(), handle);
    if (it == Live.end()) {
        NoteFault("removal of a hook the module does not hold");
        return FALSE;
    }
    Live.erase(it);
    return UnhookWindowsHookEx(handle);
}

}  // namespace

void RecordHooksOf(HMODULE module) {
    void** install = FindImportSlot(module, "USER32.dll", "SetWindowsHookExA");
    void** remove = FindImportSlot(module, "USER32.dll", "UnhookWindowsHookEx");
    // Both slots are checked before either is changed, so this throw leaves the imports as they
    // were.
    if (!install || !remove)
        throw std::runtime_error("the module does not import both hook functions");
    if (!RedirectImport(install, reinterpret_cast<void*>(&RecordSetHook)) ||
        !RedirectImport(remove, reinterpret_cast<void*>(&RecordUnhook)))
        throw std::runtime_error("cannot unprotect an import slot");
    if (void** beep = FindImportSlot(module, "USER32.dll", "MessageBeep"))
        RedirectImport(beep, reinterpret_cast<void*>(&RecordSound));
}

std::vector<UINT> SoundsPlayed() {
    std::lock_guard<std::mutex> guard(Lock);
    return Sounds;
}

std::vector<HookRecord> HookRecords() {
    std::lock_guard<std::mutex> guard(Lock);
    return Records;
}

size_t LiveHookCount() {
    std::lock_guard<std::mutex> guard(Lock);
    return Live.size();
}

void ResetHooks() {
    std::lock_guard<std::mutex> guard(Lock);
    Records.clear();
    // Live handles are forgotten, not unhooked; removing one afterwards is noted as a fault.
    Live.clear();
    Sounds.clear();
}

}  // namespace fake
