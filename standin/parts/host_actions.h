// The host's actions: what the simulator does to the module (loads it,
// starts and stops it, dispatches an event, retrieves a wheel message, calls
// its functions), done on this thread as the simulator's own loop would,
// each returning what came of it. The modes name the actions and say when
// to take them; the report formats what they return.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "standin/parts/module_under_test.h"
#include "standin/parts/results.h"

namespace standin {

// Loads the module and follows it from then on, until it is freed (the
// follower's hook goes first); false with the loader's reason in the pilot's
// words.
bool OpenModule(ModuleUnderTest& module, const std::string& path, hostkit::StartWay way,
                std::string& error);

ActionResult StartModule(ModuleUnderTest& module, const std::string& what);
ActionResult StopModule(ModuleUnderTest& module, const std::string& what);
// The host dispatches the event to every registered handler.
ActionResult RaiseEvent(ModuleUnderTest& module, uint32_t event, const std::string& what);
// Where a wheel message's pointer is: over a window at a point of its
// client area, or for no window at all.
struct WheelPointer {
    HWND window = nullptr;
    int x = 0, y = 0;  // client coordinates
};

// A wheel message posted to the pointer's window, or to this thread, and
// retrieved, with the keys and buttons held (MK_SHIFT, ...) and Alt; peeked
// at first when peek. It carries the pointer's place on the screen.
ActionResult TurnWheel(ModuleUnderTest& module, int32_t delta, WORD keys, bool alt, bool peek,
                       const WheelPointer& pointer, const std::string& what);

// Ends an action done by the caller (a call into the module, a wait): what
// the module did since the last action ended, and what the check says of
// each settings file a reload read meanwhile.
ActionResult FinishAction(ModuleUnderTest& module, const std::string& what);
// An action that did nothing, with the reason.
ActionResult RefusedAction(ModuleUnderTest& module, const std::string& what, const std::string& why);

// The wheel messages some loop of this thread retrieved since the last
// action ended, one action each, named "wheel" and their delta; peeks, which
// change nothing, are left out.
std::vector<ActionResult> RetrievedWheels(ModuleUnderTest& module);

}  // namespace standin
