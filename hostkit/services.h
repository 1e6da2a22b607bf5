// The host's panel-services tables as the module calls them: each of the
// ten entries the module uses, and every other one, hands the call to the
// observer the program supplies (the tests' recorder, the stand-in's
// journal, the benchmark's counter), with the number of the table called.
#pragma once

#include <cstdint>

#include "module/host/host_interface.h"

namespace hostkit {

typedef void(__stdcall* EventHandler)(uint32_t event, uint32_t value, void* userData);

// Each call does nothing unless the observer says otherwise.
class ServiceObserver {
public:
    virtual void EventSent(int /*table*/, uint32_t /*event*/, uint32_t /*value*/) {}
    virtual void HandlerRegistered(int /*table*/, EventHandler, void* /*userData*/) {}
    virtual void HandlerUnregistered(int /*table*/, EventHandler, void* /*userData*/) {}
    // A gauge routine's service; value is 0 for the entries that take none.
    virtual void GaugeServiceCalled(int /*table*/, PanelServiceEntry, void* /*element*/,
                                    uint32_t /*value*/) {}
    // An entry the module has no business calling.
    virtual void UnexpectedServiceCalled(int /*table*/, int /*entry*/) {}

protected:
    ~ServiceObserver() = default;
};

// Two tables, so that a test can hand different ones through Panels and
// ImportTable; a host needs only the first.
constexpr int ServiceTableCount = 2;
constexpr int ServiceTableSize = 128;
void* ServiceTable(int table = 0);

// The observer every table calls from now on; with none, calls do nothing.
void ObserveServices(ServiceObserver* observer);

}  // namespace hostkit
