#include "hostkit/services.h"

#include <utility>

namespace hostkit {
namespace {

ServiceObserver* Observer;

template <int T, int E>
void __stdcall GaugeService(void* element) {
    if (Observer)
        Observer->GaugeServiceCalled(T, PanelServiceEntry(E), element, 0);
}

template <int T, int E>
void __stdcall GaugeValueService(void* element, uint32_t value) {
    if (Observer)
        Observer->GaugeServiceCalled(T, PanelServiceEntry(E), element, value);
}

template <int T>
void __stdcall SendEvent(uint32_t event, uint32_t value) {
    if (Observer)
        Observer->EventSent(T, event, value);
}

template <int T>
void __stdcall RegisterHandler(EventHandler handler, void* userData) {
    if (Observer)
        Observer->HandlerRegistered(T, handler, userData);
}

template <int T>
void __stdcall UnregisterHandler(EventHandler handler, void* userData) {
    if (Observer)
        Observer->HandlerUnregistered(T, handler, userData);
}

// A real host's table has services here the module has no business calling.
template <int T, int E>
void __stdcall Unexpected(uint32_t, uint32_t) {
    if (Observer)
        Observer->UnexpectedServiceCalled(T, E);
}

struct Table {
    void* entries[ServiceTableSize];
};

template <int T, int... E>
Table MakeTable(std::integer_sequence<int, E...>) {
    Table table = {{reinterpret_cast<void*>(&Unexpected<T, E>)...}};
    table.entries[GaugeRoutine1Entry] = reinterpret_cast<void*>(&GaugeService<T, GaugeRoutine1Entry>);
    table.entries[GaugeRoutine2Entry] = reinterpret_cast<void*>(&GaugeValueService<T, GaugeRoutine2Entry>);
    table.entries[GaugeRoutine3Entry] = reinterpret_cast<void*>(&GaugeService<T, GaugeRoutine3Entry>);
    table.entries[GaugeRoutine4Entry] = reinterpret_cast<void*>(&GaugeService<T, GaugeRoutine4Entry>);
    table.entries[GaugeRoutine5Entry] = reinterpret_cast<void*>(&GaugeValueService<T, GaugeRoutine5Entry>);
    table.entries[GaugeRoutine6Entry] = reinterpret_cast<void*>(&GaugeService<T, GaugeRoutine6Entry>);
    table.entries[GaugeRoutine7Entry] = reinterpret_cast<void*>(&GaugeService<T, GaugeRoutine7Entry>);
    table.entries[SendEventEntry] = reinterpret_cast<void*>(&SendEvent<T>);
    table.entries[RegisterEventHandlerEntry] = reinterpret_cast<void*>(&RegisterHandler<T>);
    table.entries[UnregisterEventHandlerEntry] = reinterpret_cast<void*>(&UnregisterHandler<T>);
    return table;
}

Table Tables[ServiceTableCount] = {
    MakeTable<0>(std::make_integer_sequence<int, ServiceTableSize>()),
    MakeTable<1>(std::make_integer_sequence<int, ServiceTableSize>()),
};

}  // namespace

void* ServiceTable(int table) { return Tables[table].entries; }

void ObserveServices(ServiceObserver* observer) { Observer = observer; }

}  // namespace hostkit
