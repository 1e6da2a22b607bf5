// The host events that throw the wheel control's switch
// (module/wheel/control_switch.h) and read the settings file again.
#pragma once

#include <stdint.h>

// Registered with the host; looks at the event identifier only: the
// switching roles' events (on, off, toggle, and the one that reads the
// settings file again).
void __stdcall ControlEventHandler(uint32_t event, uint32_t value, void* userData);
