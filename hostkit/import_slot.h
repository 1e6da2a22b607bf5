// The import address table slot through which a loaded module calls a
// function of another DLL, so that a host of the module's (the stand-in host,
// the tests, the benchmark) can point the module's calls at one of its own,
// the way hooking libraries do.
#pragma once

#include <windows.h>

// The slot of the module's import of dll!function by name, or null.
void** FindImportSlot(HMODULE module, const char* dll, const char* function);

// Points the slot at a stand-in; false when the page cannot be unprotected.
bool RedirectImport(void** slot, void* to);
