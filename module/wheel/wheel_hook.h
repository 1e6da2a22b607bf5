// The message hook that turns wheel messages into host events: the main
// route's (the throttle by default) or those of a route picked by a held key
// or mouse button.
#pragma once

#include <windows.h>

extern "C" {
// The hook procedure Windows calls for every message the thread retrieves.
LRESULT CALLBACK WheelHookProc(int code, WPARAM removal, LPARAM message);
// Its path for wheel messages: what the message does, before it is handed on.
void __stdcall TranslateWheelMessage(WPARAM removal, MSG* message);
}
