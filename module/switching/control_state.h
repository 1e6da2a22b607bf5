// The wheel control's on/off switch and the host events that throw it.
#pragma once

#include <stdint.h>

#include <atomic>

// Written by the switch functions and the handler on any thread, read by the
// hook; one aligned word, flipped atomically so that no toggle is lost.
extern std::atomic<int32_t> ControlActive;

// On the path of every wheel message: one load.
inline bool ControlIsOn() { return ControlActive.load(std::memory_order_relaxed) != 0; }

// Registered with the host; looks at the event identifier only: the
// switching roles' events (on, off, toggle, and the one that reads the
// settings file again).
void __stdcall ControlEventHandler(uint32_t event, uint32_t value, void* userData);
