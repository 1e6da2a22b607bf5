// The exported records through which the host hands over its services.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "module/host/host_interface.h"

struct ImportEntry {
    uint32_t id;
    void* pointer;
};

// The first entry carries the services pointer; a zero entry ends the table.
struct ImportTableRecord {
    ImportEntry services;
    ImportEntry end;
};
static_assert(offsetof(ImportTableRecord, services.pointer) == ImportTableServicesWord * 4,
              "the services pointer where the host writes it");

extern "C" {
extern ImportTableRecord ImportTable;
extern void* Panels;
}

inline void* CurrentPanelServices() { return ImportTable.services.pointer; }
