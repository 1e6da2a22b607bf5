// The host's panel-services table: an array of 32-bit __stdcall function
// pointers owned by the host. The module calls ten of its entries, always
// through the services pointer of ImportTable as it stands at the moment of
// the call, and does nothing when no table has been supplied.
#pragma once

#include <stdint.h>

#include "module/binding/host_interface.h"

typedef void (__stdcall *HostEventHandler)(uint32_t event, uint32_t value, void* userData);

// Called by the hook only, on its thread.
void SendHostEvent(uint32_t event, uint32_t value);
// Both return whether a table was there to call.
bool RegisterHostEventHandler(HostEventHandler handler);
bool UnregisterHostEventHandler(HostEventHandler handler);
void CallElementService(PanelServiceEntry entry, void* element);
void CallElementValueService(PanelServiceEntry entry, void* element, uint32_t value);
