/*
 * Stands between a loaded module and the two USER32 hook functions. RecordHooksOf rewrites the
 * module's import slots so that its hook calls land in RecordSetHook and RecordUnhook, which log
 * each call, track the handles still installed and pass the work on to the system. One lock guards
 * both lists, and readers get copies or counts taken under it. Redirection touches only the module
 * given, so a fresh copy must go through RecordHooksOf before it installs its first hook.
 */
#include "tests/hook_recorder.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>

#include "tests/fake_host.h"

namespace fake {
namespace {

std::mutex Lock;
std::vector<HookRecord> Records;
std::vector<HHOOK> Live;

HHOOK WINAPI RecordSetHook(int kind, HOOKPROC proc, HINSTANCE module, DWORD thread) {
    HHOOK handle = SetWindowsHookExA(kind, proc, module, thread);
    std::lock_guard<std::mutex> guard(Lock);
    // Tested before the new handle joins the list, so an entry here is an older hook; even an
    // install that fails is noted then.
    if (!Live.empty())
        NoteFault("a second hook installed while the first is live");
    if (kind != WH_GETMESSAGE || module || thread != GetCurrentThreadId())
        NoteFault("hook of kind " + std::to_string(kind) + " for thread " + std::to_string(thread) +
                  (module ? " with a module handle" : "") + " installed");
    // A null handle is a failed install: it stays in the log but is not counted as live.
    if (handle)
        Live.push_back(handle);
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
    // The handle leaves the list before the real removal, whatever that returns.
    Live.erase(it);
    return UnhookWindowsHookEx(handle);
}

void Redirect(void** slot, void* to) {
    DWORD old = 0;
    // Import slots can lie in read-only pages, where a plain write would fault.
    if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old))
        throw std::runtime_error("cannot unprotect an import slot");
    *slot = to;
    VirtualProtect(slot, sizeof *slot, old, &old);
}

}  // namespace

void RecordHooksOf(HMODULE module) {
    auto* base = reinterpret_cast<char*>(module);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(
        base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    int redirected = 0;
    for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name;
         ++d) {
        if (lstrcmpiA(base + d->Name, "USER32.dll") != 0)
            continue;
        // The loader has overwritten FirstThunk with addresses, so names come from the parallel
        // OriginalFirstThunk array, walked in step.
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + d->OriginalFirstThunk);
        auto* slots = reinterpret_cast<void**>(base + d->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            const char* name =
                reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData)->Name;
            if (std::strcmp(name, "SetWindowsHookExA") == 0) {
                Redirect(slots, reinterpret_cast<void*>(&RecordSetHook));
                ++redirected;
            } else if (std::strcmp(name, "UnhookWindowsHookEx") == 0) {
                Redirect(slots, reinterpret_cast<void*>(&RecordUnhook));
                ++redirected;
            }
        }
    }
    // Without this, a module that lacks one import would run unrecorded and its hook tests would
    // prove nothing.
    if (redirected != 2)
        throw std::runtime_error("the module does not import both hook functions");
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
    Live.clear();
}

}  // namespace fake
