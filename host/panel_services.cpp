#include "host/panel_services.h"

#include "host/import_table.h"

namespace {

typedef void (__stdcall *SendEventService)(uint32_t event, uint32_t value);
typedef void (__stdcall *HandlerService)(HostEventHandler handler, void* userData);
typedef void (__stdcall *ElementService)(void* element);
typedef void (__stdcall *ElementValueService)(void* element, uint32_t value);

// Reads the table pointer once per call; null when the host supplied none.
template <typename Service>
Service Entry(PanelServiceEntry entry) {
    void* const* table = static_cast<void* const*>(CurrentPanelServices());
    return table ? reinterpret_cast<Service>(table[entry]) : nullptr;
}

}  // namespace

void SendHostEvent(uint32_t event, uint32_t value) {
    if (SendEventService send = Entry<SendEventService>(SendEventEntry))
        send(event, value);
}

bool RegisterHostEventHandler(HostEventHandler handler) {
    HandlerService reg = Entry<HandlerService>(RegisterEventHandlerEntry);
    if (!reg)
        return false;
    reg(handler, nullptr);
    return true;
}

bool UnregisterHostEventHandler(HostEventHandler handler) {
    HandlerService unreg = Entry<HandlerService>(UnregisterEventHandlerEntry);
    if (!unreg)
        return false;
    unreg(handler, nullptr);
    return true;
}

void CallElementService(PanelServiceEntry entry, void* element) {
    if (ElementService service = Entry<ElementService>(entry))
        service(element);
}

void CallElementValueService(PanelServiceEntry entry, void* element, uint32_t value) {
    if (ElementValueService service = Entry<ElementValueService>(entry))
        service(element, value);
}
