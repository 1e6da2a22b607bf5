// The stand-in host's side of the module: a panel-services table that notes
// each call the module makes, and the event dispatch a host does.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace standin {

void* ServiceTable();

// What the host saw since it was last taken: the events the module sent and
// the host's own notes (registrations, gauge calls, sounds). An action of
// the host takes it whole; the follower takes what one wheel message
// brought, from a mark.
struct Journal {
    std::vector<uint32_t> events;
    std::vector<std::string> notes;
};
struct JournalMark {
    size_t events, notes;
};
JournalMark MarkJournal();
Journal TakeJournal(JournalMark from = {0, 0});
// Every event sent through the table since the program started, in order.
const std::vector<uint32_t>& SentEventHistory();

// As the host does for an event it dispatches, the events the module sends
// included: each registered handler once, then the watcher, if there is one.
void DispatchEvent(uint32_t event);
void WatchDispatchedEvents(void (*watcher)(uint32_t event));

// The module's system sounds (MessageBeep) are noted in the log, with the
// control's state as the module's query gives it, then played.
void HearSoundsOf(HMODULE module, int32_t(__stdcall* isControlActive)());

// "Throttle, forward slow (65600)", "Propeller, back fast (65771)": the lever
// and turn an event belongs to, or the bare number for other events; with a
// count of more than one, "Throttle, forward fast x3 (65598)" or "7 x3".
std::string EventName(uint32_t event, uint32_t count = 1);

}  // namespace standin
