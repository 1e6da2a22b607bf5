/*
 * Defines the storage for the host's services pointer, null until the host fills it in.
 */
#include "module/host/import_table.h"

extern "C" {
ImportTableRecord ImportTable = {{0x0F, nullptr}, {0, nullptr}};
void* Panels = nullptr;
}
