// The wheel control's on/off switch and the host events that throw it.
#pragma once

#include <stdint.h>

// Set at every start from the settings file, before the handler is registered.
void SetSwitchingEvents(uint32_t activate, uint32_t deactivate, uint32_t toggle);

bool ControlIsOn();

// Registered with the host; looks at the event identifier only.
void __stdcall ControlEventHandler(uint32_t event, uint32_t value, void* userData);
