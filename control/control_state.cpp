#include "control/control_state.h"

#include <atomic>

#include "control/wheel_hook.h"
#include "include/wheel_throttle.h"

namespace {

// Written by the switch functions and the handler on any thread, read by the
// hook; one aligned word, flipped atomically so that no toggle is lost.
std::atomic<int32_t> ControlActive{1};
static_assert(sizeof(ControlActive) == 4 && std::atomic<int32_t>::is_always_lock_free,
              "ControlActive must stay one lock-free 32-bit word");

int32_t Flip() { return ControlActive.fetch_xor(1) ^ 1; }

}  // namespace

WheelSettings SettingsInUse;

void UseSettings(const WheelSettings& settings) {
    SettingsInUse = settings;
    PrepareWheelHook();
}

bool ControlIsOn() { return ControlActive.load(std::memory_order_relaxed) != 0; }

// Three independent tests: an identifier configured for several switches
// applies each matching action in turn.
void __stdcall ControlEventHandler(uint32_t event, uint32_t, void*) {
    if (event == SettingsInUse.SetControlActive)
        ControlActive = 1;
    if (event == SettingsInUse.SetControlInactive)
        ControlActive = 0;
    if (event == SettingsInUse.ToggleControl)
        Flip();
}

extern "C" {

void __stdcall SetControlActive() { ControlActive = 1; }

void __stdcall SetControlInactive() { ControlActive = 0; }

int32_t __stdcall ToggleControl() { return Flip(); }

int32_t __stdcall IsControlActive() { return ControlActive; }

}
