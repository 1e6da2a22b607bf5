// The wheel control's on/off switch and the host events that throw it.
#pragma once

#include <stdint.h>

bool ControlIsOn();

// Registered with the host; looks at the event identifier only: the three
// switching events, and the one that reads the settings file again.
void __stdcall ControlEventHandler(uint32_t event, uint32_t value, void* userData);
