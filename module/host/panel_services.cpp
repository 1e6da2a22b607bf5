#include "module/host/panel_services.h"

#include "module/host/import_table.h"
#include "module/sync/lifecycle_record.h"

namespace {

typedef void (__stdcall *HandlerService)(HostEventHandler handler, void* userData);
typedef void (__stdcall *ElementService)(void* element);
typedef void (__stdcall *ElementValueService)(void* element, uint32_t value);

// Read afresh at every call; null while the host has supplied no table.
void* const* Table() { return static_cast<void* const*>(CurrentPanelServices()); }

// Counted: a host may stop the module from inside the call, and free it
// before the call returns into the module's code.
template <typename Service, typename... Arguments>
void Call(void* const* table, PanelServiceEntry entry, Arguments... arguments) {
    CallInFlight counted;
    reinterpret_cast<Service>(table[entry])(arguments...);
}

}  // namespace

void RegisterHostEventHandler(void* table, HostEventHandler handler) {
    Call<HandlerService>(static_cast<void* const*>(table), RegisterEventHandlerEntry, handler, nullptr);
}

void UnregisterHostEventHandler(void* table, HostEventHandler handler) {
    Call<HandlerService>(static_cast<void* const*>(table), UnregisterEventHandlerEntry, handler, nullptr);
}

void CallElementService(PanelServiceEntry entry, void* element) {
    if (void* const* table = Table())
        Call<ElementService>(table, entry, element);
}

void CallElementValueService(PanelServiceEntry entry, void* element, uint32_t value) {
    if (void* const* table = Table())
        Call<ElementValueService>(table, entry, element, value);
}
