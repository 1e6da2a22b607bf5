// The tests' observer of the host kit's panel-services tables: a record of
// every call the module makes into them, the faults it must never commit,
// and an event dispatcher for the handlers registered with them.
#pragma once

#include <windows.h>

#include "module/host/host_interface.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fake {

// Two tables, so a test can hand different ones through Panels and ImportTable.
enum Table { PrimaryTable = 0, OtherTable = 1 };

struct Call {
    int table;
    int entry;
    uint32_t arg1;
    uint32_t arg2;  // 0 for one-argument entries
    DWORD thread;
};

bool operator==(const Call& a, const Call& b);
std::ostream& operator<<(std::ostream& out, const Call& call);

// The host kit's table, with this record observing it.
void* HostTable(Table table);

// Clears the record of calls, faults and registrations.
void ResetHost();
std::vector<Call> HostCalls();
// The events sent through entry 79, in order, from any table, among the
// calls recorded from the one numbered from on; from moves past the last
// call recorded, so that a test that takes its events step by step reads
// each call once.
std::vector<uint32_t> SentEventsSince(size_t& from);
// Calls the module must never make: entries outside the ten it uses, a handler
// registered twice or unregistered without registration, processor faults.
std::vector<std::string> HostFaults();
size_t RegisteredHandlerCount();
// Notes a call the module must never make.
void NoteFault(const std::string& what);
// A host whose registration service dispatches this event to the handler at
// once, before returning; 0 for none. Cleared by ResetHost.
void RaiseAtRegistration(uint32_t event);
// A host that does this inside every call of the entry (SendEventEntry,
// the registrations, the gauge services), after recording it;
// an empty action does nothing. Cleared by ResetHost.
void DuringService(int entry, std::function<void()> action);
// A host whose registration or unregistration service (the entry) does this
// first, before the registration takes effect or is undone. Cleared by
// ResetHost.
void BeforeRegistrationService(int entry, std::function<void()> action);
// As the host does for each event it dispatches: every registered handler once.
void DispatchHostEvent(uint32_t event, uint32_t value = 0);

// Processor faults seen by a vectored handler since the last ResetHost, even
// ones the system would swallow inside a hook.
unsigned ProcessorFaultCount();
void InstallFaultCounter();

}  // namespace fake
