/*
 * Keeps the journal of what the module does through the service table, and passes events round to
 * the handlers registered there. The observer notes a sent event and then dispatches it before the
 * module's call returns, so a handler may send further events inside the first. DispatchEvent
 * calls the handlers in the order they registered, then the watcher. The module's MessageBeep
 * calls come in by another path, its import slot, and end up among the same notes. EventName gives
 * the words for an event number, here and in the report.
 */
#include "standin/parts/host_services.h"

#include <windows.h>

#include "hostkit/import_slot.h"
#include "hostkit/services.h"
#include "module/host/host_interface.h"
#include "module/settings/wheel_settings.h"

namespace standin {
namespace {

Journal Now;
// Unlike the journal, this is not cut when an action takes its part.
std::vector<uint32_t> History;
std::vector<hostkit::EventHandler> Handlers;

// The host kit's table, its calls noted in the journal.
class JournalObserver : public hostkit::ServiceObserver {
public:
    // As the simulator does, an event the module sends reaches every
    // registered handler too, the module's own among them.
    void EventSent(int, uint32_t event, uint32_t value) override {
        // Noted before the dispatch, so that events sent by handlers in answer stand after the one
        // that caused them.
        Now.events.push_back(event);
        History.push_back(event);
        if (value != 0)
            Now.notes.push_back("event " + EventName(event) + " sent with value " +
                                std::to_string(value));
        DispatchEvent(event);
    }

    void HandlerRegistered(int, hostkit::EventHandler handler, void*) override {
        Handlers.push_back(handler);
        Now.notes.push_back("host: event handler registered");
    }

    void HandlerUnregistered(int, hostkit::EventHandler handler, void*) override {
        // Removes the first match only, so a handler registered twice takes two unregistrations.
        // The erase invalidates the iterator, hence the return straight after it.
        for (auto it = Handlers.begin(); it != Handlers.end(); ++it) {
            if (*it == handler) {
                Handlers.erase(it);
                Now.notes.push_back("host: event handler unregistered");
                return;
            }
        }
        Now.notes.push_back("host: unregistration of a handler that was never registered");
    }

    // The placeholder gauge hands each of its routines on to the simulator;
    // what the simulator makes of it is the simulator's business.
    void GaugeServiceCalled(int, PanelServiceEntry entry, void*, uint32_t value) override {
        bool withValue = false;
        // Routines count from 1 and the table from 0. An entry that is not in the table is noted
        // without a value.
        for (int routine = 1; routine <= GaugeRoutineCount; ++routine)
            if (GaugeRoutineEntries[routine - 1] == entry)
                withValue = GaugeRoutineTakesValue(routine);
        Now.notes.push_back(
            withValue ? "the \"throttle\" gauge handed the call on to the simulator, with " +
                            std::to_string(value)
                      : "the \"throttle\" gauge handed the call on to the simulator");
    }

    void UnexpectedServiceCalled(int, int entry) override {
        Now.notes.push_back("host: unexpected call to service " + std::to_string(entry));
    }
};

JournalObserver Observer;

}  // namespace

void* ServiceTable() {
    // The observer is in place before the table is handed out, so that the module's very first
    // call is noted.
    hostkit::ObserveServices(&Observer);
    return hostkit::ServiceTable();
}

JournalMark MarkJournal() { return {Now.events.size(), Now.notes.size()}; }

// Takes the tail from the mark on and leaves what came before it for a later take: with 5 events
// and a mark at 3, events 3 and 4 are returned and the first three stay. The mark must not lie
// beyond the present sizes, so it is good only until something earlier in the journal is taken.
Journal TakeJournal(JournalMark from) {
    Journal taken;
    taken.events.assign(Now.events.begin() + long(from.events), Now.events.end());
    taken.notes.assign(Now.notes.begin() + long(from.notes), Now.notes.end());
    Now.events.resize(from.events);
    Now.notes.resize(from.notes);
    return taken;
}

const std::vector<uint32_t>& SentEventHistory() { return History; }

void (*Watcher)(uint32_t);

void WatchDispatchedEvents(void (*watcher)(uint32_t)) { Watcher = watcher; }

void DispatchEvent(uint32_t event) {
    // A handler may register or unregister handlers while it runs, which would upset a loop over
    // the list itself. The copy fixes who is called for this event.
    std::vector<hostkit::EventHandler> handlers = Handlers;
    for (hostkit::EventHandler handler : handlers)
        handler(event, 0, nullptr);
    if (Watcher)
        Watcher(event);
}

namespace {

int32_t(__stdcall* ControlState)();

BOOL WINAPI NoteSound(UINT type) {
    const char* name = type == MB_ICONASTERISK      ? "Asterisk (MB_ICONASTERISK)"
                       : type == MB_ICONEXCLAMATION ? "Exclamation (MB_ICONEXCLAMATION)"
                       : type == MB_ICONHAND        ? "Critical Stop (MB_ICONHAND)"
                       : type == MB_ICONQUESTION    ? "Question (MB_ICONQUESTION)"
                       : type == MB_OK              ? "Default Beep (MB_OK)"
                                                    : nullptr;
    // The query is asked at the moment of the sound, so the note gives the state the module had
    // reached when it asked for it. With no query set, the state is left out.
    std::string state = ControlState ? std::string("control ") + (ControlState() ? "on" : "off") + ", " : "";
    Now.notes.push_back(state + "the module asked for the sound " +
                    (name ? std::string(name) : std::to_string(type)));
    return MessageBeep(type);
}

}  // namespace

void HearSoundsOf(HMODULE module, int32_t(__stdcall* isControlActive)()) {
    ControlState = isControlActive;
    // A module that does not import MessageBeep has no slot to redirect, and then no sounds are
    // noted.
    if (void** slot = FindImportSlot(module, "USER32.dll", "MessageBeep"))
        RedirectImport(slot, reinterpret_cast<void*>(&NoteSound));
}

std::string EventName(uint32_t event, uint32_t count) {
    const char* const turns[TurnKinds] = {"forward slow", "forward fast", "back slow", "back fast"};
    const char* const ways[TurnKinds] = {"forward", "forward", "back", "back"};
    std::string number = std::to_string(event);
    std::string times = count > 1 ? " x" + std::to_string(count) : "";
    for (const LeverInfo& lever : Levers) {
        for (int kind = 0; kind < TurnKinds; ++kind) {
            if (lever.events[kind] != event)
                continue;
            // Slow and fast of one direction are an even and odd pair, so kind 2 or 3 compares
            // events 2 and 3. When the two are equal the number cannot tell the speeds apart, and
            // only the direction is named.
            bool oneSpeed = lever.events[kind & ~1] == lever.events[kind | 1];
            return std::string(lever.name) + ", " + (oneSpeed ? ways[kind] : turns[kind]) + times + " (" +
                   number + ")";
        }
    }
    return number + times;
}

}  // namespace standin
