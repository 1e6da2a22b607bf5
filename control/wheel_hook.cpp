#include "control/wheel_hook.h"

#include "control/control_state.h"
#include "control/wheel_turn.h"
#include "host/panel_services.h"

WheelSettings WheelHookSettings;

namespace {

TurnState HookTurnState;

void TranslateWheel(MSG* msg) {
    if (!ControlIsOn())
        return;
    Turn turn = TranslateTurn(WheelHookSettings, HookTurnState, msg->wParam, msg->time,
                              [] { return GetKeyState(VK_MENU) < 0; });
    if (turn.event)
        SendHostEvent(turn.event, 0);
    if (turn.withhold)
        msg->message = WM_NULL;  // keeps the simulator from acting on it too
}

}  // namespace

void PrepareWheelHook() { ResetTurnState(WheelHookSettings, HookTurnState); }

// Out of line and with the hook's own signature, so that the hook reaches it
// with a plain jump and every other message costs one comparison and the
// call on.
__attribute__((noinline)) LRESULT CALLBACK WheelMessageHookProc(int code, WPARAM removal,
                                                                LPARAM message) {
    TranslateWheel(reinterpret_cast<MSG*>(message));
    return CallNextHookEx(nullptr, code, removal, message);
}

// Looks at neither the hook code nor the removal flag: a wheel message that is
// only peeked at counts too. The message is never withheld, and changed only
// when its route's PassOn is off and the route acted on it.
LRESULT CALLBACK WheelHookProc(int code, WPARAM removal, LPARAM message) {
    if (reinterpret_cast<const MSG*>(message)->message == WM_MOUSEWHEEL)
        return WheelMessageHookProc(code, removal, message);
    return CallNextHookEx(nullptr, code, removal, message);
}
