// The host's panel-services table: an array of 32-bit __stdcall function
// pointers owned by the host. The module calls ten of its entries through
// the services pointer of ImportTable as it stands at the moment of the
// call, and does nothing when no table has been supplied; the handler's
// registration is undone through the table it was made with.
#pragma once

#include <stdint.h>

#include "module/host/host_interface.h"
#include "module/host/import_table.h"

typedef void (__stdcall *HostEventHandler)(uint32_t event, uint32_t value, void* userData);

// Called by the hook only, on its thread, while it holds a settings record,
// which counts the call. Inlined into the hook, on the path of every wheel
// message that sends; the table is read afresh at each send.
inline void SendHostEvent(uint32_t event, uint32_t value) {
    typedef void (__stdcall *SendEventService)(uint32_t event, uint32_t value);
    if (void* const* table = static_cast<void* const*>(CurrentPanelServices()))
        reinterpret_cast<SendEventService>(table[SendEventEntry])(event, value);
}
// Through the given table, which is not null.
void RegisterHostEventHandler(void* table, HostEventHandler handler);
void UnregisterHostEventHandler(void* table, HostEventHandler handler);
void CallElementService(PanelServiceEntry entry, void* element);
void CallElementValueService(PanelServiceEntry entry, void* element, uint32_t value);
