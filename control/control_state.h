// The wheel control's on/off switch and the host events that throw it.
#pragma once

#include <stdint.h>

#include "control/wheel_settings.h"

// The settings in effect, read by the hook and the handler.
extern WheelSettings SettingsInUse;

// Puts a start's settings in effect, before the handler is registered: the
// switching events and the wheel's keys, with every notch sum and last turn
// forgotten.
void UseSettings(const WheelSettings& settings);

bool ControlIsOn();

// Registered with the host; looks at the event identifier only.
void __stdcall ControlEventHandler(uint32_t event, uint32_t value, void* userData);
