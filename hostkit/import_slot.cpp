/*
 * Walks a loaded module's import descriptors to the slot that holds a function's address, and
 * overwrites such a slot. RedirectImport takes what FindImportSlot returned, once the caller has
 * ruled out null.
 */
#include "hostkit/import_slot.h"

#include <cstring>

void** FindImportSlot(HMODULE module, const char* dll, const char* function) {
    auto* base = reinterpret_cast<char*>(module);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(
        base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name;
         ++d) {
        if (lstrcmpiA(base + d->Name, dll) != 0)
            continue;
        // Two parallel arrays: the loader has replaced the slots' contents with addresses, so the
        // names come from the original list. The third name belongs to the third slot.
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + d->OriginalFirstThunk);
        auto* slots = reinterpret_cast<void**>(base + d->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            // An import by ordinal has no name to compare; the loop still advances both arrays,
            // keeping them in step.
            if (names->u1.Ordinal & IMAGE_ORDINAL_FLAG32)
                continue;
            const char* name =
                reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData)->Name;
            if (std::strcmp(name, function) == 0)
                return slots;
        }
    }
    return nullptr;
}

bool RedirectImport(void** slot, void* to) {
    DWORD old = 0;
    if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old))
        return false;
    *slot = to;
    // Puts the page's earlier protection back. The call fails without a place for the old value,
    // hence old twice.
    VirtualProtect(slot, sizeof *slot, old, &old);
    return true;
}
