#include "control/wheel_hook.h"

#include "control/control_state.h"
#include "control/settings_in_use.h"
#include "control/wheel_over.h"
#include "control/wheel_turn.h"
#include "host/panel_services.h"

namespace {

// A lambda rather than a function, so that the turn rule can inline it.
constexpr auto AltHeld = [] { return GetKeyState(VK_MENU) < 0; };

}  // namespace

// A message counts once, when it is removed from the queue. One that is only
// peeked at changes nothing and sends nothing; it is decided on a copy of the
// state so that a host that looks at what it peeks sees what the removal will
// hand on (WM_NULL where the module will withhold it).
extern "C" void __stdcall TranslateWheelMessage(WPARAM removal, MSG* msg) {
    if (!ControlIsOn())
        return;
    // One record for the whole message, held so that no reading on another
    // thread rewrites it meanwhile; let go of before anything is sent.
    HookCounts* counts = HookCountsOfThisThread();
    SettingsRecord* in = HoldCurrentSettings(counts);
    // A message WheelOver leaves alone is as if the control were off for it.
    if (in->values.WheelOver != OverAnyWindow &&
        WhyLeftAlone(in->values, msg->hwnd).reason != NotLeftAlone) {
        LetGoOfSettings(counts);
        return;
    }
    Turn turn;
    if (!(removal & PM_REMOVE)) {
        TurnState unchanged = in->turns;
        turn = TranslateTurn(in->values, unchanged, msg->wParam, msg->time, AltHeld);
        turn.event = 0;
    } else {
        // All state (sums, last turns) is settled by TranslateTurn before the
        // send: a host that removes messages inside its send-event service
        // enters this hook again from there, and each of those messages then
        // counts on the state this one left, in order. Nothing here may
        // change after the send.
        turn = TranslateTurn(in->values, in->turns, msg->wParam, msg->time, AltHeld);
    }
    LetGoOfSettings(counts);
    if (turn.withhold)
        msg->message = WM_NULL;  // keeps the simulator from acting on it too
    if (turn.event)
        SendHostEvent(turn.event, 0);
}

// Every message costs the hook code's test, one comparison and the call on.
// A negative code is handed on at once, the message unread, as the hook
// contract asks. The call on is a jump with the hook handle's null slipped in
// under the return address, so that CallNextHookEx returns straight to
// Windows: a hook further down the chain that stops and frees the module
// never returns into this code. The stack the caller sees is the same, as
// CallNextHookEx takes its four arguments off where the caller put three and
// the null.
extern "C" __attribute__((naked)) LRESULT CALLBACK WheelHookProc(int, WPARAM, LPARAM) {
    asm("    cmpl $0, 4(%esp)\n"             // the hook code
        "    jl 1f\n"
        "    movl 12(%esp), %eax\n"          // the message record
        "    cmpl $0x20A, 4(%eax)\n"         // WM_MOUSEWHEEL
        "    jne 1f\n"
        "    pushl %eax\n"
        "    pushl 12(%esp)\n"               // the removal flag
        "    call _TranslateWheelMessage@8\n"
        "1:  popl %ecx\n"
        "    pushl $0\n"
        "    pushl %ecx\n"
        "    jmp *__imp__CallNextHookEx@16\n");
}
