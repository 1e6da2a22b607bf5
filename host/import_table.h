// The exported records through which the host hands over its services.
#pragma once

#include <stdint.h>

struct ImportEntry {
    uint32_t id;
    void* pointer;
};

// The first entry carries the services pointer; a zero entry ends the table.
struct ImportTableRecord {
    ImportEntry services;
    ImportEntry end;
};

extern "C" {
extern ImportTableRecord ImportTable;
extern void* Panels;
}

inline void* CurrentPanelServices() { return ImportTable.services.pointer; }
