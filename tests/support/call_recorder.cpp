/*
 * Keeps a record of what the module asks of the host and of what goes wrong. Once HostTable or
 * ResetHost has attached the observer, its callbacks append to Calls, keep Handlers in step with
 * the registrations and note Faults; tests read copies of these and can send events to the
 * registered handlers. Lock guards the lists and the action maps. It is released before an action
 * or a handler runs, since either may come back into this code and one thread cannot take the
 * mutex twice.
 */
#include "tests/support/call_recorder.h"

#include "hostkit/services.h"
#include "module/host/host_interface.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>

namespace fake {
namespace {

std::mutex Lock;
std::vector<Call> Calls;
std::vector<std::string> Faults;
struct Registration {
    int table;
    void* handler;
};
std::vector<Registration> Handlers;
// Atomic instead of guarded by Lock, because CountFault may run on a thread that faulted while
// holding it.
std::atomic<unsigned> ProcessorFaults{0};
std::atomic<uint32_t> EventAtRegistration{0};
std::map<int, std::function<void()>> ServiceActions, ServiceActionsFirst;

// Registration keeps handlers as void*, and DispatchHostEvent casts them back to this type. It
// must match the handlers' real signature and calling convention, or the call would upset the
// stack.
typedef void(__stdcall* Handler)(uint32_t, uint32_t, void*);

void Record(int table, int entry, uint32_t a, uint32_t b) {
    std::lock_guard<std::mutex> guard(Lock);
    Calls.push_back({table, entry, a, b, GetCurrentThreadId()});
}

// What the test asked the host to do inside the entry, once its own work is
// done (or, from the actions first, before the registrations do theirs).
void Act(int entry, const std::map<int, std::function<void()>>& actions = ServiceActions) {
    // A copy, so that the action runs with the lock released and may even replace its own entry in
    // the map. A missing or empty action does nothing.
    std::function<void()> action;
    {
        std::lock_guard<std::mutex> guard(Lock);
        auto found = actions.find(entry);
        if (found != actions.end())
            action = found->second;
    }
    if (action)
        action();
}


// Every call into the host kit's tables, recorded with the calling thread.
class Recorder : public hostkit::ServiceObserver {
public:
    void GaugeServiceCalled(int table, PanelServiceEntry entry, void* element,
                            uint32_t value) override {
        Record(table, entry, uint32_t(uintptr_t(element)), value);
        Act(entry);
    }

    void EventSent(int table, uint32_t event, uint32_t value) override {
        Record(table, SendEventEntry, event, value);
        Act(SendEventEntry);
    }

    void HandlerRegistered(int table, hostkit::EventHandler handler, void* user) override {
        // At this point the handler is not yet in Handlers. The raised event and the later action
        // come once it is, so an event dispatched from that action reaches it.
        Act(RegisterEventHandlerEntry, ServiceActionsFirst);
        Record(table, RegisterEventHandlerEntry, uint32_t(uintptr_t(handler)),
               uint32_t(uintptr_t(user)));
        {
            std::lock_guard<std::mutex> guard(Lock);
            // The table is not compared, so one handler registered in two tables is a fault too.
            // It is added all the same, and needs an unregistration for each time.
            for (const Registration& r : Handlers)
                if (r.handler == reinterpret_cast<void*>(handler))
                    Faults.push_back("handler registered twice");
            Handlers.push_back({table, reinterpret_cast<void*>(handler)});
        }
        if (uint32_t event = EventAtRegistration)
            handler(event, 0, nullptr);
        Act(RegisterEventHandlerEntry);
    }

    void HandlerUnregistered(int table, hostkit::EventHandler handler, void* user) override {
        Act(UnregisterEventHandlerEntry, ServiceActionsFirst);
        Record(table, UnregisterEventHandlerEntry, uint32_t(uintptr_t(handler)),
               uint32_t(uintptr_t(user)));
        {
            std::lock_guard<std::mutex> guard(Lock);
            auto it = Handlers.begin();
            while (it != Handlers.end() &&
                   !(it->handler == reinterpret_cast<void*>(handler) && it->table == table))
                ++it;
            if (it != Handlers.end())
                Handlers.erase(it);
            else
                Faults.push_back("handler unregistered that this table never registered");
        }
        Act(UnregisterEventHandlerEntry);
    }

    // Every entry the module has no business calling records a fault.
    void UnexpectedServiceCalled(int, int entry) override {
        NoteFault("entry " + std::to_string(entry) + " called");
    }
};

Recorder TheRecorder;

LONG CALLBACK CountFault(EXCEPTION_POINTERS* info) {
    DWORD code = info->ExceptionRecord->ExceptionCode;
    // Debug output and C++ exceptions pass through here too; count only the
    // processor's own faults.
    if (code == EXCEPTION_ACCESS_VIOLATION || code == EXCEPTION_ILLEGAL_INSTRUCTION ||
        code == EXCEPTION_INT_DIVIDE_BY_ZERO || code == EXCEPTION_STACK_OVERFLOW ||
        code == EXCEPTION_PRIV_INSTRUCTION || code == EXCEPTION_DATATYPE_MISALIGNMENT ||
        code == EXCEPTION_ARRAY_BOUNDS_EXCEEDED || code == EXCEPTION_INT_OVERFLOW)
        ++ProcessorFaults;
    // The search goes on to the code's own exception handlers, so a fault that one of them catches
    // is still counted.
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

bool operator==(const Call& a, const Call& b) {
    return a.table == b.table && a.entry == b.entry && a.arg1 == b.arg1 && a.arg2 == b.arg2 &&
           a.thread == b.thread;
}

std::ostream& operator<<(std::ostream& out, const Call& call) {
    return out << "{table " << call.table << ", entry " << call.entry << ", " << call.arg1 << ", "
               << call.arg2 << ", thread " << call.thread << "}";
}

void* HostTable(Table table) {
    hostkit::ObserveServices(&TheRecorder);
    return hostkit::ServiceTable(table);
}

void ResetHost() {
    hostkit::ObserveServices(&TheRecorder);
    std::lock_guard<std::mutex> guard(Lock);
    Calls.clear();
    Faults.clear();
    // Handlers registered before the reset are forgotten, so unregistering one of them afterwards
    // is noted as a fault.
    Handlers.clear();
    ProcessorFaults = 0;
    EventAtRegistration = 0;
    ServiceActions.clear();
    ServiceActionsFirst.clear();
}

void DuringService(int entry, std::function<void()> action) {
    std::lock_guard<std::mutex> guard(Lock);
    ServiceActions[entry] = std::move(action);
}

// Looked up just when a handler is registered or unregistered; an action given for another entry
// is kept but not run.
void BeforeRegistrationService(int entry, std::function<void()> action) {
    std::lock_guard<std::mutex> guard(Lock);
    ServiceActionsFirst[entry] = std::move(action);
}

void NoteFault(const std::string& what) {
    std::lock_guard<std::mutex> guard(Lock);
    Faults.push_back(what);
}

// Holds for later registrations until it is set again or ResetHost clears it; 0 raises nothing.
void RaiseAtRegistration(uint32_t event) { EventAtRegistration = event; }

std::vector<Call> HostCalls() {
    std::lock_guard<std::mutex> guard(Lock);
    return Calls;
}

// The caller's mark moves to the end of the record, so the next call gives just newer events. A
// mark of 5 against a record of 2 calls starts again from 0.
std::vector<uint32_t> SentEventsSince(size_t& from) {
    std::lock_guard<std::mutex> guard(Lock);
    if (from > Calls.size())
        from = 0;  // the record was cleared since
    std::vector<uint32_t> events;
    for (; from < Calls.size(); ++from) {
        const Call& call = Calls[from];
        if (call.entry != SendEventEntry)
            continue;
        // Goes straight into Faults, as NoteFault would wait for the lock held here. The fault is
        // noted on reading, so HostFaults shows it only after this call.
        if (call.arg2 != 0)
            Faults.push_back("event sent with a value other than 0");
        events.push_back(call.arg1);
    }
    return events;
}

std::vector<std::string> HostFaults() {
    std::lock_guard<std::mutex> guard(Lock);
    std::vector<std::string> faults = Faults;
    // Added to the copy and not to Faults, so asking twice does not list the count twice.
    if (ProcessorFaults)
        faults.push_back(std::to_string(ProcessorFaults) + " processor faults");
    return faults;
}

size_t RegisteredHandlerCount() {
    std::lock_guard<std::mutex> guard(Lock);
    return Handlers.size();
}

void DispatchHostEvent(uint32_t event, uint32_t value) {
    std::vector<Registration> handlers;
    {
        // Handlers are called from a copy, so one may unregister itself or others meanwhile. One
        // removed during the round is still called in it.
        std::lock_guard<std::mutex> guard(Lock);
        handlers = Handlers;
    }
    for (const Registration& r : handlers)
        reinterpret_cast<Handler>(r.handler)(event, value, nullptr);
}

unsigned ProcessorFaultCount() { return ProcessorFaults; }

void InstallFaultCounter() {
    // A static local is set up once, so repeated calls do not install a second handler that would
    // count each fault twice.
    static PVOID installed = AddVectoredExceptionHandler(1, CountFault);
    (void)installed;
}

}  // namespace fake
