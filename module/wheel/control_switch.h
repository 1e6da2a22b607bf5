// Whether the wheel control is on: the switch the hook obeys, thrown by the
// switch functions and the handler (module/switching/control_state.h).
#pragma once

#include <stdint.h>

#include <atomic>

// Written on any thread, read by the hook; one aligned word, flipped
// atomically so that no toggle is lost.
extern std::atomic<int32_t> ControlActive;

// On the path of every wheel message: one load.
inline bool ControlIsOn() { return ControlActive.load(std::memory_order_relaxed) != 0; }
