/*
 * Builds the service tables a host hands to the module and reports each call made through them to
 * one observer. A table entry is a bare function pointer with no room for context, so the table
 * and entry numbers are template arguments, and each table gets functions of its own. All of them
 * share the Observer pointer and do nothing while it is null.
 */
#include "hostkit/services.h"

#include <utility>

namespace hostkit {
namespace {

// Not owned: whoever sets it must keep the object alive until another observer or null replaces
// it.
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

// Wraps the array so that MakeTable can return it by value.
struct Table {
    void* entries[ServiceTableSize];
};

// Each gauge routine's entry: with the value for the routines that take one.
template <int T, int Routine>
void* GaugeServiceOf() {
    // Routines count from 1 and the array from 0, so routine 1 takes element 0.
    constexpr int entry = GaugeRoutineEntries[Routine - 1];
    if constexpr (GaugeRoutineTakesValue(Routine))
        return reinterpret_cast<void*>(&GaugeValueService<T, entry>);
    else
        return reinterpret_cast<void*>(&GaugeService<T, entry>);
}

template <int T, int... Index>
void SetGaugeServices(Table& table, std::integer_sequence<int, Index...>) {
    ((table.entries[GaugeRoutineEntries[Index]] = GaugeServiceOf<T, Index + 1>()), ...);
}

template <int T, int... E>
Table MakeTable(std::integer_sequence<int, E...>) {
    // Fills every entry first, so that the assignments below replace just the ones the module
    // uses. In the other order the fill would wipe them out.
    Table table = {{reinterpret_cast<void*>(&Unexpected<T, E>)...}};
    SetGaugeServices<T>(table, std::make_integer_sequence<int, GaugeRoutineCount>());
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

// The number is not checked and must be below ServiceTableCount. The pointer leads into static
// storage, so the module may keep it after the call.
void* ServiceTable(int table) { return Tables[table].entries; }

void ObserveServices(ServiceObserver* observer) { Observer = observer; }

}  // namespace hostkit
