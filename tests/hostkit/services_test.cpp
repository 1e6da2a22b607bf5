// The host kit's tables: every entry reaches the observer with the number of
// the table called and the arguments as the module passed them, and an
// entry the module has no business calling says which one it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hostkit/services.h"

namespace {

// Turns each callback into one line of text that begins with the table's number, so a test
// compares whole calls as strings. Handlers and pointers are printed as numbers and not used,
// which lets the test pass 7 and 9 in their place.
struct Seen : hostkit::ServiceObserver {
    std::vector<std::string> calls;
    void Note(int table, const std::string& what) {
        calls.push_back(std::to_string(table) + " " + what);
    }
    void EventSent(int table, uint32_t event, uint32_t value) override {
        Note(table, "event " + std::to_string(event) + " " + std::to_string(value));
    }
    void HandlerRegistered(int table, hostkit::EventHandler h, void* user) override {
        Note(table, "register " + std::to_string(uintptr_t(h)) + " " +
                        std::to_string(uintptr_t(user)));
    }
    void HandlerUnregistered(int table, hostkit::EventHandler h, void* user) override {
        Note(table, "unregister " + std::to_string(uintptr_t(h)) + " " +
                        std::to_string(uintptr_t(user)));
    }
    void GaugeServiceCalled(int table, PanelServiceEntry entry, void* element,
                            uint32_t value) override {
        Note(table, "gauge " + std::to_string(entry) + " " + std::to_string(uintptr_t(element)) +
                        " " + std::to_string(value));
    }
    void UnexpectedServiceCalled(int table, int entry) override {
        Note(table, "unexpected " + std::to_string(entry));
    }
};

// Under stdcall the callee removes its arguments from the stack, so in a 32-bit build the type
// called through must have as many words as the entry takes.
typedef void(__stdcall* OneWord)(uintptr_t);
typedef void(__stdcall* TwoWords)(uintptr_t, uintptr_t);

// Fetches the entry by index from the raw table and calls it; b is dropped for a one-word entry.
void Call(int table, int entry, uintptr_t a, uintptr_t b, bool twoWords) {
    void* proc = static_cast<void**>(hostkit::ServiceTable(table))[entry];
    if (twoWords)
        reinterpret_cast<TwoWords>(proc)(a, b);
    else
        reinterpret_cast<OneWord>(proc)(a);
}

TEST(HostKitServices, EachEntryReachesTheObserverWithItsTableAndArguments) {
    // One-word gauge entries have no second argument to report, so their value is expected as 0.
    // The unexpected ones are the table's first and last entries and 30, a gap between gauge
    // entries 29 and 31.
    const struct {
        int entry;
        bool twoWords;
        const char* seen;  // after the table's number
    } cases[] = {
        {SendEventEntry, true, "event 7 9"},
        {RegisterEventHandlerEntry, true, "register 7 9"},
        {UnregisterEventHandlerEntry, true, "unregister 7 9"},
        {GaugeRoutine1Entry, false, "gauge 24 7 0"},
        {GaugeRoutine2Entry, true, "gauge 25 7 9"},
        {GaugeRoutine3Entry, false, "gauge 26 7 0"},
        {GaugeRoutine4Entry, false, "gauge 27 7 0"},
        {GaugeRoutine5Entry, true, "gauge 28 7 9"},
        {GaugeRoutine6Entry, false, "gauge 29 7 0"},
        {GaugeRoutine7Entry, false, "gauge 31 7 0"},
        {0, true, "unexpected 0"},
        {30, true, "unexpected 30"},
        {hostkit::ServiceTableSize - 1, true, "unexpected 127"},
    };
    Seen seen;
    hostkit::ObserveServices(&seen);
    for (int table = 0; table < hostkit::ServiceTableCount; ++table) {
        for (const auto& c : cases) {
            // Emptied before each call, so the comparison also proves that exactly one callback
            // came: entry 25 in table 0 must leave just "0 gauge 25 7 9".
            seen.calls.clear();
            Call(table, c.entry, 7, 9, c.twoWords);
            EXPECT_EQ(seen.calls, std::vector<std::string>{std::to_string(table) + " " + c.seen})
                << "entry " << c.entry;
        }
    }
    // The observer is a local object, so it is withdrawn before the test returns and its address
    // goes stale.
    hostkit::ObserveServices(nullptr);
    seen.calls.clear();
    Call(0, SendEventEntry, 7, 9, true);  // with no observer, nothing happens
    EXPECT_TRUE(seen.calls.empty());
}

}  // namespace
