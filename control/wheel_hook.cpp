#include "control/wheel_hook.h"

#include "control/control_state.h"
#include "host/panel_services.h"

namespace {

// A turn whose size is greater than this is fast; equal counts as slow.
uint16_t Sensitivity = DefaultSensitivity;

uint32_t ChooseEvent(int32_t delta) {
    if (delta >= 0)
        return uint32_t(delta) > Sensitivity ? WheelForwardFastEvent : WheelForwardSlowEvent;
    return uint32_t(-delta) > Sensitivity ? WheelBackFastEvent : WheelBackSlowEvent;
}

// Kept out of line so that the path every other message takes stays a single
// comparison and the call on.
__attribute__((noinline)) void TranslateWheel(WPARAM wParam) {
    if (!ControlIsOn())
        return;
    // The high word, signed, as GET_WHEEL_DELTA_WPARAM reads it; one event per
    // message, however many notches it carries.
    SendHostEvent(ChooseEvent(int16_t(HIWORD(wParam))), 0);
}

}  // namespace

void SetSensitivity(uint16_t sensitivity) { Sensitivity = sensitivity; }

// Looks at neither the hook code nor the removal flag: a wheel message that is
// only peeked at sends its event too. The message is never changed or withheld.
LRESULT CALLBACK WheelHookProc(int code, WPARAM removal, LPARAM message) {
    const MSG* msg = reinterpret_cast<const MSG*>(message);
    if (__builtin_expect(msg->message == WM_MOUSEWHEEL, 0))
        TranslateWheel(msg->wParam);
    return CallNextHookEx(nullptr, code, removal, message);
}
