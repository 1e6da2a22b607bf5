// The stand-in host's side of the module: a panel-services table that notes
// each call the module makes, and the event dispatch a host does.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace standin {

void* ServiceTable();

// What the module did through the table since the last call, as log lines.
std::vector<std::string> TakeHostNotes();
// A line of the host's own for the log, among those.
void NoteForLog(const std::string& note);
// Events sent through the table since the last call.
std::vector<uint32_t> TakeSentEvents();
// How many sent events are waiting, and those from the mark on, taken.
size_t SentEventCount();
std::vector<uint32_t> TakeSentEventsFrom(size_t mark);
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
// and turn an event belongs to, or the bare number for other events.
std::string EventName(uint32_t event);

}  // namespace standin
