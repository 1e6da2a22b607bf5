#include "module/wheel/wheel_hook.h"

#include "module/sync/lifecycle_record.h"
#include "module/wheel/control_switch.h"
#include "module/wheel/settings_in_use.h"
#include "module/wheel/wheel_over.h"
#include "module/wheel/wheel_turn.h"
#include "module/host/panel_services.h"

namespace {

// Sends the events; false once a start or a stop came during a send, after
// which nothing more of the message is sent.
inline bool SendEvents(const TurnEvents& events, uint32_t startsAndStops) {
    for (uint32_t n = events.count; n; --n) {
        SendHostEvent(events.event, 0);
        if (StartsAndStopsSoFar() != startsAndStops)
            return false;
    }
    return true;
}

// The area under the message's pointer, or -1: the point it carries (screen
// coordinates, each a signed 16-bit number, as GET_X_LPARAM reads them) in
// the client area of its window's root owner, up through parents and owners,
// the simulator's main window. Three questions to the system, each answered
// in the process: the root owner, its client size, and the point in its
// client coordinates (GetWindowInfo, which gives the last two at once, asks
// the system's server under Wine, ten times slower). Out of line: only
// areas ask it.
__attribute__((noinline)) int AreaUnderPointer(const WheelSettings& settings, unsigned areas,
                                               const MSG* msg) {
    if (!msg->hwnd)
        return -1;
    HWND main = GetAncestor(msg->hwnd, GA_ROOTOWNER);
    RECT client;
    if (!main || !GetClientRect(main, &client))
        return -1;
    POINT point = {int16_t(LOWORD(msg->lParam)), int16_t(HIWORD(msg->lParam))};
    MapWindowPoints(nullptr, main, &point, 1);  // 0 for a client area at the screen's corner
    return AreaHolding(settings, areas, point.x, point.y, client.right, client.bottom);
}

}  // namespace

// A message counts once, when it is removed from the queue. One that is only
// peeked at changes nothing and sends nothing; it is decided on a copy of the
// state so that a host that looks at what it peeks sees what the removal will
// hand on (WM_NULL where the module will withhold it).
extern "C" void __stdcall TranslateWheelMessage(WPARAM removal, MSG* msg) {
    // A hook whose removal is under way, or on a thread a later start moved
    // the hook away from, acts no more.
    DWORD thread = ThisThread();
    if (Lifecycle.hookActsOn.load(std::memory_order_relaxed) != thread)
        return;
    // ReloadOnSave looks at the file at a removed message, the control on
    // or off, before the message is decided, so that it counts on what was
    // saved; the look holds no record of a read under way.
    bool removed = (removal & PM_REMOVE) != 0;
    if (__builtin_expect(removed, 1))
        LookForASaveIfOn();
    if (!ControlIsOn())
        return;
    // One record for the whole message, held until its last event is sent:
    // no writer rewrites it meanwhile, and a stop sees the hook at work.
    bool owned;
    SettingsRecord* in = BeginHookRead(thread, owned);
    // A message WheelOver leaves alone is as if the control were off for it.
    if (in->values.WheelOver != OverAnyWindow &&
        WhyLeftAlone(in->values, msg->hwnd).reason != NotLeftAlone) {
        EndHookRead(in, owned);
        return;
    }
    // Every event of the message is decided and all state (sums, last turns,
    // the streak, a message kept back) settled by TranslateTurn before the
    // first send: a host that removes messages inside its send-event service
    // enters this hook again from there, and each of those messages then
    // counts on the state this one left, in order; a reload there changes
    // nothing of this message. Nothing here may change after the first send.
    // One call of the rule, inlined, for removals and peeks alike.
    TurnState unchanged;
    TurnState* state = &in->turns;
    if (!removed) {
        unchanged = in->turns;
        state = &unchanged;
    }
    const WheelSettings& values = in->values;
    Turn turn = TranslateTurn(values, *state, msg->wParam, msg->time, AltHeld,
                              [&] { return AreaUnderPointer(values, state->areaRoutes, msg); });
    if (turn.withhold)
        msg->message = WM_NULL;  // keeps the simulator from acting on it too
    if (removed) {
        uint32_t startsAndStops = StartsAndStopsSoFar();
        if (SendEvents(turn.keptBack, startsAndStops))
            SendEvents(turn.own, startsAndStops);
    }
    EndHookRead(in, owned);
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
