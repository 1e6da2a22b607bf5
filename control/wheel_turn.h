// What one wheel message does while the control is on: which route takes it,
// whether it completes a turn, and which event that turn sends. The hook runs
// it on every wheel message; the stand-in host runs it beside the module to
// say why a message sent what it sent, or nothing.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "control/wheel_settings.h"

struct TurnState {
    // From the settings, at start: the flags of the held routes that exist,
    // and whether the keyboard must be asked about Alt.
    WORD heldRouteFlags;
    bool altRouteExists;
    // Notch mode: the running sum belongs to the route that last added to it.
    int32_t notchSum;
    int sumRoute;
    // The last turn of each route that sent an event, for FastWithin.
    struct {
        bool seen;
        bool forward;
        DWORD time;
    } last[RouteCount];
};

enum TurnOutcome {
    ModifierNotHeld,  // no route takes the message
    NothingToAdd,     // notch mode, delta 0
    NoEventThatWay,   // notch mode: the route sends nothing for either turn that way
    PartOfANotch,     // notch mode: added to the sum, which holds no whole notch
    Turned,
};

struct Turn {
    TurnOutcome outcome;
    int route;        // the route that took the message, or -1
    uint32_t event;   // what the turn sends; 0: nothing
    bool withhold;    // the message reaches the simulator as WM_NULL
};

// Every start begins with no sums and no last turns.
inline void ResetTurnState(const WheelSettings& settings, TurnState& state) {
    state.heldRouteFlags = 0;
    for (int route = MainRoute; route < RouteCount; ++route) {
        if (route != MainRoute && settings.Routes[route].Exists)
            state.heldRouteFlags |= RouteTable[route].keyFlag;
        state.last[route].seen = false;
    }
    state.altRouteExists = settings.Routes[AltRoute].Exists;
    state.notchSum = 0;
    state.sumRoute = MainRoute;
}

// The first held route whose key or button is held, else the main route while
// its modifier is held; -1 for none. Without held routes this is the modifier
// test alone; the keyboard is asked about Alt only when it matters.
template <typename AltHeld>
int ChooseRoute(const WheelSettings& settings, const TurnState& state, WORD keys, AltHeld altHeld) {
    WORD held = keys & state.heldRouteFlags;
    if (held | state.altRouteExists) {
        for (int route = CtrlRoute; route < RouteCount; ++route)
            if (route == AltRoute ? state.altRouteExists && altHeld()
                                  : (held & RouteTable[route].keyFlag) != 0)
                return route;
    }
    switch (settings.Modifier) {
    case ShiftModifier:
        return keys & MK_SHIFT ? MainRoute : -1;
    case CtrlModifier:
        return keys & MK_CONTROL ? MainRoute : -1;
    case AltModifier:  // the wheel message carries no Alt flag
        return altHeld() ? MainRoute : -1;
    case NoModifier:
        break;
    }
    return MainRoute;
}

// Adds the delta to the route's running sum; true when the sum holds one
// whole notch or more, which are taken off it and whose size is returned.
// A turn the other way first forgets a part-notch.
inline bool TakeWholeNotches(TurnState& state, int route, int32_t delta, uint32_t notch,
                             uint32_t& size) {
    if (state.sumRoute != route) {
        state.sumRoute = route;
        state.notchSum = 0;
    }
    if ((state.notchSum > 0 && delta < 0) || (state.notchSum < 0 && delta > 0))
        state.notchSum = 0;
    state.notchSum += delta;
    uint32_t magnitude = state.notchSum < 0 ? uint32_t(-state.notchSum) : uint32_t(state.notchSum);
    if (magnitude < notch)
        return false;
    size = magnitude - magnitude % notch;
    state.notchSum += state.notchSum < 0 ? int32_t(size) : -int32_t(size);
    return true;
}

// wParam and time as the retrieved message has them. A message is withheld
// (with the route's PassOn off) only when the module acts on it: when it sends
// an event, or in notch mode when it adds to the sum.
template <typename AltHeld>
Turn TranslateTurn(const WheelSettings& settings, TurnState& state, WPARAM wParam, DWORD time,
                   AltHeld altHeld) {
    Turn turn = {ModifierNotHeld, ChooseRoute(settings, state, LOWORD(wParam), altHeld), 0, false};
    if (turn.route < 0)
        return turn;
    const RouteSettings& route = settings.Routes[turn.route];
    // The high word, signed, as GET_WHEEL_DELTA_WPARAM reads it, widened first
    // so that an inverted -32768 is a forward turn of 32768.
    int32_t delta = int16_t(HIWORD(wParam));
    if (route.Invert)
        delta = -delta;
    bool forward = delta >= 0;
    const uint32_t* events = route.Events + (forward ? ForwardSlowTurn : BackSlowTurn);
    uint32_t size = delta < 0 ? uint32_t(-delta) : uint32_t(delta);
    if (settings.Notch) {
        // A direction that sends nothing adds nothing, so a turn that way
        // neither takes the sum nor is kept from the simulator.
        if (delta == 0 || !(events[0] | events[1])) {
            turn.outcome = delta == 0 ? NothingToAdd : NoEventThatWay;
            return turn;
        }
        turn.outcome = PartOfANotch;
        turn.withhold = !route.PassOn;  // no view zoom from part-notches either
        if (!TakeWholeNotches(state, turn.route, delta, settings.Notch, size))
            return turn;
    }
    // One event per turn, however many notches it carries; strictly greater
    // than Sensitivity is fast, and so is a quick turn the same way. The
    // millisecond counter wraps every 49.7 days; the unsigned difference does
    // not mind.
    turn.outcome = Turned;
    auto& last = state.last[turn.route];
    bool quick = settings.FastWithin && last.seen && last.forward == forward &&
                 DWORD(time - last.time) <= settings.FastWithin;
    bool fast = size > settings.Sensitivity || quick;
    turn.event = events[fast];
    if (turn.event) {
        turn.withhold = !route.PassOn;
        last.seen = true;
        last.forward = forward;
        last.time = time;
    }
    return turn;
}
