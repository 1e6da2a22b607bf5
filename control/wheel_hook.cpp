#include "control/wheel_hook.h"

#include "control/control_state.h"
#include "host/panel_services.h"

namespace {

// Written once per start, before any wheel message of that start is seen.
uint16_t Sensitivity = DefaultWheelOptions.sensitivity;
bool Invert = DefaultWheelOptions.invert;
WheelModifier Modifier = DefaultWheelOptions.modifier;
bool PassOn = DefaultWheelOptions.passOn;

// Strictly greater is fast: a turn the size of Sensitivity is slow.
uint32_t ChooseEvent(int32_t delta) {
    if (delta >= 0)
        return uint32_t(delta) > Sensitivity ? WheelForwardFastEvent : WheelForwardSlowEvent;
    return uint32_t(-delta) > Sensitivity ? WheelBackFastEvent : WheelBackSlowEvent;
}

bool ModifierHeld(WPARAM wParam) {
    switch (Modifier) {
    case ShiftModifier:
        return (wParam & MK_SHIFT) != 0;
    case CtrlModifier:
        return (wParam & MK_CONTROL) != 0;
    case AltModifier:  // the wheel message carries no Alt flag
        return GetKeyState(VK_MENU) < 0;
    case NoModifier:
        break;
    }
    return true;
}

void TranslateWheel(MSG* msg) {
    if (!ControlIsOn() || !ModifierHeld(msg->wParam))
        return;
    // The high word, signed, as GET_WHEEL_DELTA_WPARAM reads it; one event per
    // message, however many notches it carries. Widened first, so that an
    // inverted -32768 is a forward turn of 32768.
    int32_t delta = int16_t(HIWORD(msg->wParam));
    SendHostEvent(ChooseEvent(Invert ? -delta : delta), 0);
    if (!PassOn)
        msg->message = WM_NULL;  // keeps the simulator from acting on it too
}

}  // namespace

// Out of line and with the hook's own signature, so that the hook reaches it
// with a plain jump and every other message costs one comparison and the
// call on.
__attribute__((noinline)) LRESULT CALLBACK WheelMessageHookProc(int code, WPARAM removal,
                                                                LPARAM message) {
    TranslateWheel(reinterpret_cast<MSG*>(message));
    return CallNextHookEx(nullptr, code, removal, message);
}

void SetWheelOptions(const WheelOptions& options) {
    Sensitivity = options.sensitivity;
    Invert = options.invert;
    Modifier = options.modifier;
    PassOn = options.passOn;
}

// Looks at neither the hook code nor the removal flag: a wheel message that is
// only peeked at sends its event too. The message is never withheld, and
// changed only when PassOn is off and it sent an event.
LRESULT CALLBACK WheelHookProc(int code, WPARAM removal, LPARAM message) {
    if (reinterpret_cast<const MSG*>(message)->message == WM_MOUSEWHEEL)
        return WheelMessageHookProc(code, removal, message);
    return CallNextHookEx(nullptr, code, removal, message);
}
