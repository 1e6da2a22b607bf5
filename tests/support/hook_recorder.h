// Sees which message hooks a module copy installs and removes, and with which
// handles: its imports of SetWindowsHookExA and UnhookWindowsHookEx are
// redirected to recorders here, the way hooking libraries patch an import
// table. The recorders call the real functions and note as host faults a
// second hook while one is live, a hook of another kind or thread, and the
// removal of a handle the module does not hold (stale, or someone else's).
#pragma once

#include <windows.h>

#include <vector>

namespace fake {

struct HookRecord {
    bool installed;  // false: removed
    HHOOK handle;
};

// Redirects the imports of a freshly loaded module: the hook functions, and
// MessageBeep when the module imports it.
void RecordHooksOf(HMODULE module);
// What the recorders saw since the last ResetHooks, in order.
std::vector<HookRecord> HookRecords();
// Hooks the module installed and has not removed.
size_t LiveHookCount();
// The system sounds the module asked for (MessageBeep), in order; none is played.
std::vector<UINT> SoundsPlayed();
void ResetHooks();

}  // namespace fake
