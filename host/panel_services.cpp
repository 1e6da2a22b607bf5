/*
 * Turns the host's table of untyped pointers into typed calls. Each sending, registering or
 * element call reads the current table through Table(), picks its slot with At() and calls it.
 * With no table the call does nothing, and the two registration functions report that as false.
 */
#include "host/panel_services.h"

#include "host/import_table.h"

namespace {

typedef void (__stdcall *SendEventService)(uint32_t event, uint32_t value);
typedef void (__stdcall *HandlerService)(HostEventHandler handler, void* userData);
typedef void (__stdcall *ElementService)(void* element);
typedef void (__stdcall *ElementValueService)(void* element, uint32_t value);

// Read afresh at every call; null while the host has supplied no table.
void* const* Table() { return static_cast<void* const*>(CurrentPanelServices()); }

// Nothing checks Service against the entry: a __stdcall callee removes its own arguments, so a
// type with the wrong parameters would unbalance the stack.
template <typename Service>
Service At(void* const* table, PanelServiceEntry entry) {
    return reinterpret_cast<Service>(table[entry]);
}

}  // namespace

void SendHostEvent(uint32_t event, uint32_t value) {
    if (void* const* table = Table())
        At<SendEventService>(table, SendEventEntry)(event, value);
}

bool RegisterHostEventHandler(HostEventHandler handler) {
    void* const* table = Table();
    if (table)
        At<HandlerService>(table, RegisterEventHandlerEntry)(handler, nullptr);
    // True means that a table was there and the call was made; the service itself returns nothing
    // to pass on.
    return table != nullptr;
}

bool UnregisterHostEventHandler(HostEventHandler handler) {
    void* const* table = Table();
    if (table)
        At<HandlerService>(table, UnregisterEventHandlerEntry)(handler, nullptr);
    return table != nullptr;
}

void CallElementService(PanelServiceEntry entry, void* element) {
    if (void* const* table = Table())
        At<ElementService>(table, entry)(element);
}

void CallElementValueService(PanelServiceEntry entry, void* element, uint32_t value) {
    if (void* const* table = Table())
        At<ElementValueService>(table, entry)(element, value);
}
