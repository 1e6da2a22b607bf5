// What one wheel message does while the control is on: which route takes it,
// whether it completes a turn, and which event that turn sends. The hook runs
// it on every wheel message; the stand-in host runs it beside the module to
// say why a message sent what it sent, or nothing.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "module/settings/wheel_settings.h"

struct TurnState {
    // From the settings, at start: the flags of the held routes that exist,
    // and whether the keyboard must be asked about Alt.
    WORD heldRouteFlags;
    bool altRouteExists;
    // A bit for each route whose turns may send more than one event: with
    // Steps=Each, or Accelerate and FastWithin. The others send one.
    WORD manyStepRoutes;
    // A bit for each area that exists, Area1's the lowest: 0 without areas,
    // and then the pointer is never asked about.
    uint8_t areaRoutes;
    // Quick turns in a row (FastWithin), all on quickRoute, the route of the
    // last turn that sent: 0 to 3, where 3 stands for three or more.
    uint8_t quickTurns;
    int quickRoute;
    // Notch mode: the running sum belongs to the route that last added to it.
    int32_t notchSum;
    int sumRoute;
    struct {
        // The last turn that sent an event, for FastWithin.
        bool seen;
        bool forward;
        DWORD time;
        // The last message counted (that sent an event or added to the notch
        // sum), for ReverseGuard.
        bool counted;
        bool countedForward;
        DWORD countedTime;
    } last[EveryRouteCount];
    // ReverseGuard: the one message kept back, its delta as the route turns it.
    struct {
        bool waiting;
        int route;
        int32_t delta;
        DWORD time;
    } keptBack;
};

enum TurnOutcome {
    ModifierNotHeld,  // no route takes the message
    NothingToAdd,     // notch mode, delta 0
    NoEventThatWay,   // notch mode: the route sends nothing for either turn that way
    PartOfANotch,     // notch mode: added to the sum, which holds no whole notch
    Turned,
    KeptBack,         // ReverseGuard: a lone turn the other way, kept back until the next one counted
};

// What became of a message ReverseGuard kept back, at the next message counted.
enum KeptBackFate : uint8_t {
    NoneKeptBack,       // no message was kept back
    KeptBackCountsNow,  // confirmed: it counts first, as of the time it came
    KeptBackForgotten,
};

// The events of one message: count times the one event; a count of 0 sends nothing.
struct TurnEvents {
    uint32_t event;
    uint32_t count;
};

struct Turn {
    TurnOutcome outcome;
    int route;            // the route that took the message, or -1
    TurnEvents keptBack;  // KeptBackCountsNow: the kept-back message's events, sent first
    TurnEvents own;       // this message's
    bool withhold;        // the message reaches the simulator as WM_NULL
    KeptBackFate keptBackFate;
};

// Every start and every reload begins with no sums, no last turns, no streak
// and nothing kept back.
inline void ResetTurnState(const WheelSettings& settings, TurnState& state) {
    state.heldRouteFlags = 0;
    state.manyStepRoutes = 0;
    state.areaRoutes = 0;
    for (int route = MainRoute; route < EveryRouteCount; ++route) {
        const RouteSettings& r = settings.Routes[route];
        if (IsArea(route) && r.Exists)
            state.areaRoutes |= uint8_t(1u << (route - Area1Route));
        else if (route != MainRoute && r.Exists)
            state.heldRouteFlags |= RouteTable[route].keyFlag;
        if (r.Steps == StepEachNotch || Accelerates(settings, r))
            state.manyStepRoutes |= WORD(1u << route);
        state.last[route].seen = false;
        state.last[route].counted = false;
    }
    state.altRouteExists = settings.Routes[AltRoute].Exists;
    state.quickTurns = 0;
    state.quickRoute = MainRoute;
    state.notchSum = 0;
    state.sumRoute = MainRoute;
    state.keptBack.waiting = false;
}

// Whether Alt is held, as the keyboard state of the message's thread has it:
// the wheel message carries no flag for Alt. The hook and the stand-in
// host's follower hand it to the rule; a lambda rather than a function, so
// that the rule can inline it.
inline constexpr auto AltHeld = [] { return GetKeyState(VK_MENU) < 0; };

// The area of these that holds the point, the first by number, or -1: x
// and y in the main window's client coordinates, width and height its
// client size. An area's left and top edges are in it, its right and bottom
// ones are not; an empty client area holds no point.
inline int AreaHolding(const WheelSettings& settings, unsigned areas, int32_t x, int32_t y, int32_t width,
                       int32_t height) {
    if (width <= 0 || height <= 0)
        return -1;
    for (int area = 0; area < AreaCount; ++area) {
        const uint8_t* w = settings.Routes[Area1Route + area].Where;
        if ((areas & (1u << area)) && 100 * x >= w[0] * width && 100 * x < w[2] * width &&
            100 * y >= w[1] * height && 100 * y < w[3] * height)
            return Area1Route + area;
    }
    return -1;
}

// The first held route whose key or button is held, else, while the main
// route's modifier is held (or it has none), the area under the pointer
// (areaOf: the route of the area that holds it, or -1), else the main route;
// -1 for none. Without held routes this is the modifier test alone, and
// without areas the pointer is never asked about; the keyboard is asked
// about Alt only when it matters, and once at most: an Alt route not held
// has answered Modifier=Alt too (the keyboard state of the thread changes
// only as it retrieves messages, and each question is a round trip to the
// system's server under Wine).
template <typename AltTest, typename AreaTest>
int ChooseRoute(const WheelSettings& settings, const TurnState& state, WORD keys, AltTest altHeld,
                AreaTest areaOf) {
    WORD held = keys & state.heldRouteFlags;
    if (held | state.altRouteExists) {
        for (int route = CtrlRoute; route < RouteCount; ++route)
            if (route == AltRoute ? state.altRouteExists && altHeld()
                                  : (held & RouteTable[route].keyFlag) != 0)
                return route;
    }
    // Most pilots set no Modifier: that case is the one laid out straight.
    if (__builtin_expect(settings.Modifier != NoModifier, 0)) {
        switch (settings.Modifier) {
        case ShiftModifier:
            if (!(keys & MK_SHIFT))
                return -1;
            break;
        case CtrlModifier:
            if (!(keys & MK_CONTROL))
                return -1;
            break;
        case AltModifier:  // the wheel message carries no Alt flag
            // Past an Alt route, the keyboard has said that Alt is not held.
            if (state.altRouteExists || !altHeld())
                return -1;
            break;
        case NoModifier:
            break;
        }
    }
    if (__builtin_expect(state.areaRoutes != 0, 0)) {
        int area = areaOf();
        if (area >= 0)
            return area;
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

// A turn's event: strictly greater than Sensitivity is fast, and so is a
// quick turn, one within FastWithin of the route's last turn the same way.
// The millisecond counter wraps every 49.7 days; the unsigned difference
// does not mind.
inline uint32_t TurnEvent(const WheelSettings& settings, const TurnState& state, int route,
                          bool forward, uint32_t size, DWORD time, bool& quick) {
    const auto& last = state.last[route];
    quick = settings.FastWithin && last.seen && last.forward == forward &&
            DWORD(time - last.time) <= settings.FastWithin;
    bool fast = size > settings.Sensitivity || quick;
    return settings.Routes[route].Events[(forward ? ForwardSlowTurn : BackSlowTurn) + fast];
}

// A turn that sends nothing ends the streak all the same when it goes the
// other way on the streak's route (the streak's turns went the way of that
// route's last turn).
inline void EndStreakOnATurnBack(TurnState& state, int route, bool forward) {
    if (route == state.quickRoute && forward != state.last[route].forward)
        state.quickTurns = 0;
}

// A turn that sends on a route whose turns may send more than one event:
// moves the streak, and gives the number of events. Out of line: only
// Steps=Each and Accelerate need it.
__attribute__((noinline)) inline uint32_t CountManySteps(const WheelSettings& settings, TurnState& state,
                                                         int route, uint32_t size, bool quick) {
    state.quickTurns = !quick ? 0 : state.quickRoute != route ? 1 : state.quickTurns + (state.quickTurns < 3);
    state.quickRoute = route;
    const RouteSettings& r = settings.Routes[route];
    uint32_t count = 1;
    if (r.Steps == StepEachNotch) {
        count = size / (settings.Notch ? settings.Notch : 120);
        count += !count;
    }
    if (state.quickTurns == 3 && r.Accelerate > 1)
        count *= r.Accelerate;
    return count < settings.MaxSteps ? count : settings.MaxSteps;
}

// Counts one message of the route, its delta as the route turns it: in notch
// mode it adds to the sum, and a message that makes a turn sends its events,
// every one of the kind the turn's size and speed choose. Steps=Each sends
// one a whole notch (of Notch, else of 120), at least one; a quick turn
// after two quick ones in a row on the route sends Accelerate times as many;
// none sends more than MaxSteps. A turn that sends is the route's last turn
// and moves the streak; one that sends nothing changes neither, but one on
// the streak's route the other way than the streak's turns ends the streak.
// Inlined on the path of every wheel message.
inline __attribute__((always_inline)) TurnOutcome CountMessage(const WheelSettings& settings,
                                                              TurnState& state, int route,
                                                              int32_t delta, DWORD time,
                                                              TurnEvents& events) {
    bool forward = delta >= 0;
    uint32_t size = delta < 0 ? uint32_t(-delta) : uint32_t(delta);
    if (settings.Notch && !TakeWholeNotches(state, route, delta, settings.Notch, size))
        return PartOfANotch;
    bool quick;
    events.event = TurnEvent(settings, state, route, forward, size, time, quick);
    auto& last = state.last[route];
    if (!events.event) {
        EndStreakOnATurnBack(state, route, forward);
        return Turned;
    }
    last.seen = true;
    last.forward = forward;
    last.time = time;
    events.count = 1;
    if (!(state.manyStepRoutes & (1u << route))) {
        state.quickTurns = 0;  // a turn here ends a streak elsewhere, and this route starts none
        return Turned;
    }
    events.count = CountManySteps(settings, state, route, size, quick);
    return Turned;
}

// A kept-back message that counts now: rare, so called rather than inlined.
__attribute__((noinline)) inline void CountKeptBackMessage(const WheelSettings& settings, TurnState& state,
                                                       int route, int32_t delta, DWORD time,
                                                       TurnEvents& events) {
    CountMessage(settings, state, route, delta, time, events);
}

// ReverseGuard, for a message the module counts: true when the message is
// kept back, a lone turn the other way within ReverseGuard of the last
// message counted on its route. A message kept back before is decided first:
// one the same way on the same route within ReverseGuard of it counts now,
// before this one (its events in turn.keptBack); any other forgets it.
// Inlined: with ReverseGuard on, every message the module counts comes here.
inline __attribute__((always_inline)) bool GuardAgainstReversal(const WheelSettings& settings,
                                                                TurnState& state, int32_t delta,
                                                                DWORD time, Turn& turn) {
    bool forward = delta >= 0;
    auto& kept = state.keptBack;
    if (kept.waiting) {
        kept.waiting = false;
        bool confirms = kept.route == turn.route && (kept.delta >= 0) == forward &&
                        DWORD(time - kept.time) <= settings.ReverseGuard;
        turn.keptBackFate = confirms ? KeptBackCountsNow : KeptBackForgotten;
        if (confirms)
            CountKeptBackMessage(settings, state, turn.route, kept.delta, kept.time, turn.keptBack);
    }
    auto& last = state.last[turn.route];
    if (turn.keptBackFate != KeptBackCountsNow && last.counted && last.countedForward != forward &&
        DWORD(time - last.countedTime) <= settings.ReverseGuard) {
        kept = {true, turn.route, delta, time};
        return true;
    }
    last.counted = true;
    last.countedForward = forward;
    last.countedTime = time;
    return false;
}

// The rest of TranslateTurn, below, for a message a route took (route, as
// in turn.route). Inlined into it twice: once for the main route, the route
// of most messages, where the route is then a constant, and once for any
// other.
inline __attribute__((always_inline)) void TurnOnRoute(const WheelSettings& settings, TurnState& state,
                                                       int route, WPARAM wParam, DWORD time, Turn& turn) {
    const RouteSettings& r = settings.Routes[route];
    // The high word, signed, as GET_WHEEL_DELTA_WPARAM reads it, widened first
    // so that an inverted -32768 is a forward turn of 32768.
    int32_t delta = int16_t(HIWORD(wParam));
    if (r.Invert)
        delta = -delta;
    if (settings.Notch) {
        // A direction that sends nothing adds nothing, so a turn that way
        // neither takes the sum nor is kept from the simulator.
        const uint32_t* events = r.Events + (delta >= 0 ? ForwardSlowTurn : BackSlowTurn);
        if (delta == 0 || !(events[0] | events[1])) {
            turn.outcome = delta == 0 ? NothingToAdd : NoEventThatWay;
            if (delta)
                EndStreakOnATurnBack(state, route, delta >= 0);
            return;
        }
    }
    if (settings.ReverseGuard) {
        // Without Notch, a message counts when it sends an event.
        bool quick;
        uint32_t size = delta < 0 ? uint32_t(-delta) : uint32_t(delta);
        bool counts = settings.Notch || TurnEvent(settings, state, route, delta >= 0, size, time, quick);
        if (counts && GuardAgainstReversal(settings, state, delta, time, turn)) {
            turn.outcome = KeptBack;
            turn.withhold = !r.PassOn;
            return;
        }
    }
    turn.outcome = CountMessage(settings, state, route, delta, time, turn.own);
    turn.withhold = !r.PassOn && (settings.Notch || turn.own.event || turn.keptBack.event);
}

// wParam and time as the retrieved message has them. A message is withheld
// (with the route's PassOn off) only when the module acts on it: when it sends
// an event, in notch mode when it adds to the sum, or when ReverseGuard keeps
// it back.
// areaOf gives the area under the message's pointer (AreaHolding), asked
// only where an area may take the message.
template <typename AltTest, typename AreaTest>
Turn TranslateTurn(const WheelSettings& settings, TurnState& state, WPARAM wParam, DWORD time,
                   AltTest altHeld, AreaTest areaOf) {
    Turn turn;
    turn.outcome = ModifierNotHeld;
    turn.route = ChooseRoute(settings, state, LOWORD(wParam), altHeld, areaOf);
    turn.keptBack.event = 0;
    turn.keptBack.count = 0;
    turn.own.event = 0;
    turn.own.count = 0;
    turn.withhold = false;
    turn.keptBackFate = NoneKeptBack;
    if (turn.route == MainRoute)
        TurnOnRoute(settings, state, MainRoute, wParam, time, turn);
    else if (turn.route >= 0)
        TurnOnRoute(settings, state, turn.route, wParam, time, turn);
    return turn;
}

// For a pointer that is over no area.
template <typename AltTest>
Turn TranslateTurn(const WheelSettings& settings, TurnState& state, WPARAM wParam, DWORD time,
                   AltTest altHeld) {
    return TranslateTurn(settings, state, wParam, time, altHeld, [] { return -1; });
}
