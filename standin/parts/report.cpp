/*
 * Turns settings, check results and action results into lines of text for the pilot.
 * SettingsSummary describes a settings file, with Events and FastSpin supplying the words for a
 * route. DescribeAction describes an action: DescribeWheel explains each followed message, and
 * AddReloads puts in the check and summary of any settings read meanwhile. The WheelSettings given
 * to these must be the ones the message was judged by, since limits, names and routes are quoted
 * from them by index.
 */
#include "standin/parts/report.h"

#include <algorithm>

#include "standin/parts/host_services.h"
#include "standin/parts/text.h"

namespace standin {
namespace {

const size_t ResultColumn = 26;

const char* StateName(int32_t state) { return state ? "on" : "off"; }

std::string Flag(bool on) { return on ? "on" : "off"; }

// A key's value in words, as the summary gives it: on or off, a choice's
// name, a number.
std::string ValueWords(SettingsKey k, uint32_t used) {
    // A choice's value is an index into its names, so it has to be one the key offers. An event of
    // 0 is spelled out as none, so that it does not read as an event number.
    const SettingsKeyInfo& key = SettingsKeys[k];
    return key.kind == FlagKind     ? Flag(used != 0)
           : key.kind == ChoiceKind ? std::string(key.choices[used])
           : key.kind == EventKind && !used ? std::string("0 (none)")
                                            : std::to_string(used);
}

// A route's events, and the lever they come from: the one it names (on the
// main route, the throttle by default), less the events its keys override;
// then, on a held route, its other keys that are not at their defaults (the
// main route's are among those [Config] sets).
std::string Events(const WheelSettings& s, int route) {
    const RouteSettings& r = s.Routes[route];
    int lever = RouteLever(route, r);
    std::vector<std::string> overriding;
    for (int turn = 0; turn < TurnKinds && lever != NoLever; ++turn) {
        SettingsKey key = EventKeyOf(turn);
        // The default is asked for with the route and its settings, so an event key set to the
        // very value it would have had anyway is not listed as overriding.
        if (r.Events[turn] != KeyDefaultValue(key, route, r))
            overriding.push_back(SettingsKeys[key].name);
    }
    std::string from;
    // r.Lever is what the file names and lever is what the route ends up with. When only the
    // second is there, the text adds "(the default)". One overriding key gives "overrides its
    // own", two give "override its own", and a key for each turn gives "override all its events".
    if (lever != NoLever)
        from = std::string("lever ") + Levers[lever].name + (r.Lever == NoLever ? " (the default)" : "") +
               (overriding.empty() ? ""
                                   : "; " + JoinWords(overriding, "and") + (overriding.size() == 1 ? " overrides" : " override") +
                                         (overriding.size() == TurnKinds ? " all its events" : " its own")) +
               ": ";
    auto number = [&](TurnKind kind) {
        uint32_t event = r.Events[kind];
        return event ? std::to_string(event) : std::string("none");
    };
    std::string flags;
    for (int k = LeverKey; k < SettingsKeyCount && route != MainRoute; ++k) {
        // The lever and the events are already in the line, and an area's rectangle is written by
        // SettingsSummary.
        if (SettingsKeys[k].kind == LeverKind || SettingsKeys[k].kind == EventKind ||
            SettingsKeys[k].kind == WhereKind)
            continue;
        uint32_t used = KeyValue(s, SettingsKey(k), route);
        if (used != KeyDefaultValue(SettingsKey(k), route, r))
            flags += std::string("; ") + SettingsKeys[k].name + " " + ValueWords(SettingsKey(k), used);
    }
    return from + "forward " + number(ForwardSlowTurn) + ", fast " + number(ForwardFastTurn) + "; back " +
           number(BackSlowTurn) + ", fast " + number(BackFastTurn) + flags;
}

// The keys of [Config] the file sets to other than their defaults, its
// main route's among them, as "Sensitivity 60, SwitchSound on, PassOn off";
// empty when there are none.
std::string ConfigKeysSet(const WheelSettings& s) {
    const RouteSettings& main = s.Routes[MainRoute];
    std::string set;
    for (int k = 0; k < SettingsKeyCount; ++k) {
        const SettingsKeyInfo& key = SettingsKeys[k];
        std::string value;
        if (key.kind == ClassKind) {
            // A class name is text, which KeyValue does not give, so it is read from the settings
            // at the key's byte offset. An empty name means the key is not set.
            const WCHAR* name = reinterpret_cast<const WCHAR*>(reinterpret_cast<const char*>(&s) + key.offset);
            if (name[0])
                value = "\"" + Utf8(name, wcslen(name)) + "\"";  // a name may hold spaces
        } else if (key.kind == LeverKind) {
            // No lever is the default here, so a lever named in the file is listed even if the
            // route would have used the same one without it.
            if (main.Lever != NoLever)
                value = Levers[main.Lever].name;
        } else {
            uint32_t used = KeyValue(s, SettingsKey(k), MainRoute);
            if (used != KeyDefaultValue(SettingsKey(k), MainRoute, main))
                value = ValueWords(SettingsKey(k), used);
        }
        if (!value.empty())
            set += (set.empty() ? "" : ", ") + std::string(key.name) + " " + value;
    }
    return set;
}

// Whether the file sets a key of how many events a turn sends.
bool StepsKeysSet(const WheelSettings& s) {
    bool set = s.MaxSteps != SettingsKeys[MaxStepsKey].fallback;
    // A route that does not exist has no say, whatever its fields hold.
    for (const RouteSettings& r : s.Routes)
        set = set || (r.Exists && (r.Steps != OneStep || r.Accelerate));
    return set;
}

// What a fast spin of five notches sends on a route (its forward events), by
// the module's own rule: as five messages of one notch 20 ms apart, and as
// one message of five notches, the way a driver hands a quick spin over.
std::string FastSpin(const WheelSettings& s, int route) {
    const RouteSettings& r = s.Routes[route];
    bool oneSpeed = r.Events[ForwardSlowTurn] == r.Events[ForwardFastTurn];
    // The speed is named only where the two events differ, since it is told by comparing event
    // numbers. A count of 0 stands alone, as there is no event to name.
    auto words = [&](const TurnEvents& sent) {
        std::string kind = oneSpeed || !sent.count ? ""
                           : sent.event == r.Events[ForwardFastTurn] ? " fast"
                                                                      : " slow";
        return std::to_string(sent.count) + kind;
    };
    // The sums are done on a state of its own, so describing the settings does not disturb the
    // sums of the messages being followed.
    TurnState state = {};
    ResetTurnState(s, state);
    std::vector<std::string> each;
    uint32_t total = 0;
    for (int n = 0; n < 5; ++n) {
        TurnEvents sent = {0, 0};
        // The five messages share one state and carry the times 0, 20, 40, 60 and 80 ms, so each
        // is counted in the light of those before it, as quick turns and part sums need.
        CountMessage(s, state, route, 120, DWORD(20 * n), sent);
        each.push_back(words(sent));
        total += sent.count;
    }
    // Without this the single message would be counted as a sixth turn of the same spin.
    ResetTurnState(s, state);
    TurnEvents once = {0, 0};
    CountMessage(s, state, route, 600, 0, once);
    std::string list;
    for (const std::string& one : each)
        list += (list.empty() ? "" : ", ") + one;
    return "a fast spin of five notches: as five messages 20 ms apart, " + list + " (" +
           std::to_string(total) + (total == 1 ? " event" : " events") + "); as one message of 600, " +
           words(once);
}

// The results, one a line, after the action's own text.
std::string Lines(const std::string& what, const std::vector<std::string>& results) {
    std::string line = what;
    // "wheel -120" has 10 characters and gets 16 spaces, so its arrow stands in column 26. A text
    // of 26 characters or more gets one space instead, while the results after the first keep to
    // column 26. With no results the text itself would be lost, so callers pass at least one.
    line.resize(line.size() < ResultColumn ? ResultColumn : line.size() + 1, ' ');
    std::string out;
    for (size_t i = 0; i < results.size(); ++i)
        out += (i ? "\n" + std::string(ResultColumn, ' ') : line) + "-> " + results[i];
    return out;
}

}  // namespace

std::vector<std::string> SettingsReport(const std::string& modulePath, hostkit::StartWay way,
                                        const SettingsFile& file) {
    std::vector<std::string> lines;
    lines.push_back("Module:   " + modulePath +
                    (way == hostkit::StartWay::ByName
                         ? ", loaded by name, as an add-on module"
                         : ", loaded as a gauge module"));
    for (const std::string& line : SettingsSummary(file))
        lines.push_back(line);
    return lines;
}

std::vector<std::string> SettingsSummary(const SettingsFile& file) {
    std::vector<std::string> lines;
    if (file.path.empty())
        lines.push_back("Settings: none: " + ReadingWords(NoSettingsFileNamed) + ", so " +
                        WhatApplies(NoSettingsFileNamed));
    else
        lines.push_back("Settings: " + file.path + ", " + ReadingState(file.reading));
    const WheelSettings& s = file.values;
    std::string set = ConfigKeysSet(s);
    lines.push_back("          " + (set.empty() ? std::string("every key of [Config] at its default")
                                                : "[Config] sets " + set));
    // One such key, on whichever route, brings in the spin line for the main route and each held
    // route. Areas are listed without one.
    bool spins = StepsKeysSet(s);
    lines.push_back("          Main route: " + Events(s, MainRoute) +
                    (s.Routes[MainRoute].PassOn ? "; the simulator gets the message too" : ""));
    if (spins)
        lines.push_back("            " + FastSpin(s, MainRoute));
    bool any = false;
    // The order of this loop is the order of precedence that the heading promises, and the same
    // goes for the areas below.
    for (int route = CtrlRoute; route < RouteCount; ++route) {
        const RouteSettings& held = s.Routes[route];
        if (!held.Exists)
            continue;
        if (!any)
            lines.push_back("          Held routes, the first held in this order wins:");
        any = true;
        lines.push_back("            [" + std::string(RouteTable[route].section) + "] while " +
                        RouteTable[route].keyName + " is held: " + Events(s, route));
        if (spins)
            lines.push_back("              " + FastSpin(s, route));
    }
    if (!any)
        lines.push_back("          Held routes: none");
    // The areas, each rectangle in percent of the simulator's window.
    bool areas = false;
    for (int route = Area1Route; route < EveryRouteCount; ++route) {
        const RouteSettings& area = s.Routes[route];
        if (!area.Exists)
            continue;
        if (!areas)
            lines.push_back(std::string("          Areas, with no held route's key held") +
                            (s.Modifier ? std::string(" and ") + ModifierNames[s.Modifier] + " held" : "") +
                            ", the first that holds the pointer wins:");
        areas = true;
        // The four bytes are left, top, right and bottom: 0, 50, 25, 100 is written as "left
        // 0-25%, top 50-100%".
        const uint8_t* w = area.Where;
        lines.push_back("            " + std::string(SectionOf(route)) + ": left " + std::to_string(w[0]) + "-" +
                        std::to_string(w[2]) + "%, top " + std::to_string(w[1]) + "-" + std::to_string(w[3]) +
                        "%: " + Events(s, route));
    }
    if (areas)
        lines.push_back("          Outside every area: the main route");
    if (s.ReloadOnSave)
        lines.push_back("          A save of this file is read within half a second of the next wheel turn, "
                        "with no key to press");
    return lines;
}

// What a reload read, as the module reads it: the check's findings and the
// settings in effect, or why the settings in use were kept.
void AddReloads(const std::vector<FollowedReload>& reloads, std::vector<std::string>& lines) {
    for (const FollowedReload& reload : reloads) {
        // Settings that were kept bring no findings and no summary, because nothing that was read
        // came into use.
        if (reload.kept) {
            lines.push_back("          The module kept the settings in use, notch sum and all: " +
                            ReadingWords(reload.reading));
            continue;
        }
        lines.push_back(reload.bySave ? "          The settings file was saved, and the module read it again "
                                        "by itself (ReloadOnSave=1):"
                                      : "          The module read its settings again:");
        // The check is only printed here. It must have been made already, which the host's actions
        // do before they return their result.
        for (const std::string& line : CheckReport(reload.file, reload.check))
            lines.push_back(line);
        for (const std::string& line : SettingsSummary(reload.file))
            lines.push_back(line);
    }
}

std::vector<std::string> DescribeAction(const ActionResult& action, const WheelSettings& settings) {
    std::vector<std::string> lines;
    // A message peeked at, then removed: the removal is "then removed".
    for (size_t i = 0; i < action.wheels.size(); ++i) {
        const FollowedWheel& wheel = action.wheels[i];
        // A turn peeked at first leaves two records, the first not removed and the second removed.
        // The second is then shown as "then removed" under the first, and does not repeat the
        // action's name.
        bool afterPeek = i > 0 && wheel.removed && !action.wheels[0].removed;
        lines.push_back(DescribeWheel(afterPeek ? "  then removed" : action.what, settings, wheel));
        AddReloads(wheel.reloads, lines);
    }
    // Each message has its own lines by now, with the events it sent. A further line is needed
    // only for what happened outside the messages.
    if (!action.wheels.empty() && action.events.empty() && action.notes.empty() && action.reloads.empty())
        return lines;
    // The state was read once, when the action ended, so each event of the action is shown with
    // that same state, even if the control changed between them.
    std::string state = std::string("control ") + StateName(action.controlAfter);
    std::vector<std::string> results;
    for (uint32_t event : action.events)
        results.push_back(EventName(event) + ", " + state);
    for (const std::string& note : action.notes)
        results.push_back(note);
    if (!action.instead.empty())
        results.push_back(action.instead);
    // An action that left no trace still gets its line, with the control's state as the result.
    if (results.empty())
        results.push_back(state);
    lines.push_back(Lines(action.what, results));
    AddReloads(action.reloads, lines);
    return lines;
}

// Why WheelOver left a message alone, in a pilot's words.
std::string LeftAloneWords(const WheelSettings& s, const FollowedWheel& wheel) {
    const LeftAlone& left = wheel.leftAlone;
    // The window that gave the reason need not be the one the message was over. The same handle
    // reads "over", another one "inside".
    std::string where = left.window == wheel.window ? "over " : "inside ";
    switch (left.reason) {
    case OverAControl:
        return where + LeftAloneClasses[left.index].words;
    case OverAnIgnoredClass:
        // What index points into depends on the reason: the built-in classes in the case above,
        // the pilot's own here. The keys are numbered from 1, so index 0 is IgnoreClass1.
        return where + Utf8(s.IgnoreClass[left.index], wcslen(s.IgnoreClass[left.index])) +
               ", a class named in IgnoreClass" + std::to_string(left.index + 1);
    case InAMenu:
        return "a menu is open";
    case MovingOrSizing:
        return "a window is being moved or sized";
    case OverAnOwnedWindow:
        return where + "a floating panel (a window with an owner; WheelOver=View takes it)";
    case NotLeftAlone:
        break;
    }
    return "";
}

// Why a message the module counted sent nothing, by its outcome: every
// outcome has its case, so that a new one gets its words (the build names an
// outcome without one).
std::string NothingSentWords(const WheelSettings& s, TurnOutcome outcome) {
    switch (outcome) {
    case KeptBack:
        return "kept back by ReverseGuard: a turn the other way within " + std::to_string(s.ReverseGuard) +
               " ms of the last one counts only once a second one confirms it";
    case ModifierNotHeld:
        return std::string("Modifier ") + ModifierNames[s.Modifier] + " not held";
    case NothingToAdd:
        return "a delta of 0 adds nothing to the notch sum";
    case NoEventThatWay:
        return "this route sends no event that way, so the turn adds nothing";
    case PartOfANotch:
        return "part of a notch";
    // DescribeWheel asks only when no event was sent, so here the turn did count but its route has
    // no event for it.
    case Turned:
        return "this route sends no event for that turn";
    }
    return "";
}

// Why a message's own events are fast and as many as they are, in the
// keys' words: "quick: 40 ms after the last; x3: Accelerate". Empty for a
// slow event sent once.
std::string WhyWords(const WheelSettings& s, const FollowedWheel& wheel) {
    std::vector<std::string> parts;
    if (!wheel.removed || wheel.events.empty())
        return "";
    if (wheel.why.big)
        parts.push_back("bigger than Sensitivity");
    if (wheel.why.quick)
        parts.push_back("quick: " + std::to_string(wheel.why.sinceLast) + " ms after the last");
    // Only the message's own events are explained. Those of a turn kept back and released by this
    // message are not in this count.
    uint32_t count = wheel.turn.own.count;
    // One notch needs no words. A count of 255 is shown as "255 or more", since it may stand for a
    // larger turn.
    std::string notches = wheel.why.notches > 1 ? "Steps=Each, " +
                              (wheel.why.notches < 255 ? std::to_string(wheel.why.notches) : "255 or more") +
                              " notches" : "";
    std::string times;
    if (!notches.empty() && wheel.why.accelerate)
        times = notches + ", and Accelerate " + std::to_string(wheel.why.accelerate);
    else if (wheel.why.accelerate)
        times = "Accelerate";
    else
        times = notches;
    if (wheel.why.capped)
        times += (times.empty() ? "" : ", ") + std::string("at most MaxSteps ") + std::to_string(s.MaxSteps);
    // Three notches give "x3: Steps=Each, 3 notches". Held to a MaxSteps of 2 they give "x2:
    // Steps=Each, 3 notches, at most MaxSteps 2". A cap is mentioned even when it leaves a single
    // event, since a count of one would otherwise hide it.
    if (count > 1 || wheel.why.capped)
        parts.push_back("x" + std::to_string(count) + ": " + times);
    std::string words;
    for (const std::string& part : parts)
        words += (words.empty() ? "" : "; ") + part;
    return words;
}

std::string DescribeWheel(const std::string& what, const WheelSettings& s,
                          const FollowedWheel& wheel) {
    const Turn& turn = wheel.turn;
    std::string state = std::string("control ") + StateName(wheel.onAfter);
    // The main route is explained only by what could have taken the message in its place. With no
    // held routes, no areas and no modifier there is nothing to tell apart, and the route is left
    // out.
    bool heldRoutes = false, areas = AnyArea(s);
    for (int route = CtrlRoute; route < RouteCount; ++route)
        heldRoutes = heldRoutes || s.Routes[route].Exists;
    // A negative place marks a pointer that was over no window, so there are no percentages to
    // give.
    std::string pointer = wheel.pointerX < 0 ? std::string("the pointer over no window of the simulator's")
                                             : "the pointer at " + std::to_string(wheel.pointerX) + "%, " +
                                                   std::to_string(wheel.pointerY) + "%";
    std::string route;
    // Areas are asked for first, because the next branch takes whatever else lies above MainRoute
    // and words it as a held key. A message that got no route leaves this text empty.
    if (IsArea(turn.route))
        route = ", " + std::string(SectionOf(turn.route)) + ", " + pointer;
    else if (turn.route > MainRoute)
        route = ", [" + std::string(RouteTable[turn.route].section) + "] route (" +
                RouteTable[turn.route].keyName + " held)";
    else if (turn.route == MainRoute && areas)
        route = ", main route (" +
                (s.Modifier != NoModifier ? std::string(ModifierNames[s.Modifier]) + " held"
                                          : std::string(heldRoutes ? "no route key held" : "")) +
                (s.Modifier != NoModifier || heldRoutes ? ", " : "") + pointer + ", in no area)";
    else if (turn.route == MainRoute && s.Modifier != NoModifier)
        route = std::string(", main route (") + ModifierNames[s.Modifier] + " held)";
    else if (turn.route == MainRoute && heldRoutes)
        route = ", main route (no route key held)";
    // The sum is shown only when notches are counted and the message was removed, as a peek adds
    // nothing to it.
    std::string sum = s.Notch && turn.route >= 0 && wheel.removed
                          ? ", sum " + std::to_string(wheel.notchSum) + " of " + std::to_string(s.Notch)
                          : "";

    std::vector<std::string> results;
    std::string shown = wheel.window ? what + " over " + wheel.windowClass : what;
    // A peek decides on a copy: nothing is forgotten or counted then.
    if (turn.keptBackFate == KeptBackForgotten && wheel.removed)
        results.push_back("the turn ReverseGuard kept back is forgotten");
    // The events of the turn kept back come first, as the module sends them;
    // each run of one event is one line, with its count.
    const std::vector<uint32_t>& sent = wheel.events;
    // The number of events at the front of the list that belong to the turn kept back. It is held
    // to the number sent, so the split stays inside the list, and a turn without an event has
    // none. When host and module disagree the host's counts do not fit the list, so it is not
    // split.
    size_t kept = turn.keptBackFate == KeptBackCountsNow && wheel.disagreement.empty()
                      ? std::min<size_t>(turn.keptBack.event ? turn.keptBack.count : 0, sent.size())
                      : 0;
    // The turn kept back sent no events of its own, but its delta went into the sum, which would
    // otherwise seem to jump.
    if (turn.keptBackFate == KeptBackCountsNow && !kept && wheel.removed)
        results.push_back("the turn kept back counts now, in the notch sum");
    for (size_t i = 0, run; i < sent.size(); i += run) {
        // A run may not cross from the turn kept back into the message's own events, even when the
        // event is the same. Two kept events followed by three of the same number make a line of
        // x2 and a line of x3, not one of x5.
        size_t end = i < kept ? kept : sent.size();
        for (run = 1; i + run < end && sent[i + run] == sent[i];)
            ++run;
        // The message itself goes on to the simulator as well (PassOn=1).
        bool handedOnToo = i + run == sent.size() && wheel.handedOn == WM_MOUSEWHEEL;
        results.push_back((i < kept ? "the turn kept back counts now: " : "") +
                          EventName(sent[i], uint32_t(run)) + ", " + state + route + (i < kept ? "" : sum) +
                          (handedOnToo ? ", the simulator gets the message too" : ""));
    }
    std::string why = WhyWords(s, wheel);
    if (!why.empty())
        results.push_back("why: " + why);
    // The reasons are tried from the outermost inwards, and each one takes for granted that those
    // before it do not apply. The outcome of the turn comes last, as it explains only a removed
    // message that the module was ready to count.
    if (sent.empty()) {
        std::string why;
        if (!wheel.started)
            why = "the module is not started";
        else if (!wheel.on)
            why = "control off";
        else if (wheel.leftAlone.reason != NotLeftAlone)
            why = "left alone (WheelOver=" + std::string(WheelOverNames[s.WheelOver]) + "): " +
                  LeftAloneWords(s, wheel);
        else if (!wheel.removed)
            why = "only peeked at: a message counts when it is removed";
        else
            why = NothingSentWords(s, turn.outcome);
        // The state is added only when the control is on. Otherwise "control off" would be said
        // twice.
        results.push_back("nothing sent: " + why + (wheel.on ? ", " + state : "") + route + sum);
    }
    if (wheel.handedOn == WM_NULL)
        results.push_back("the simulator got WM_NULL in its place");
    for (const std::string& note : wheel.notes)
        results.push_back(note);
    if (!wheel.disagreement.empty())
        results.push_back("! the stand-in host and the module disagree: " + wheel.disagreement +
                          ". Is the DLL the one that came with this program?");
    return Lines(shown, results);
}

std::string PartNotchNote(const WheelSettings& settings, int delta, bool& noted) {
    // Smooth wheels and touchpads send steps smaller than a notch.
    if (noted || settings.Notch || delta == 0 || delta % 120 == 0 ||
        delta >= 120 || delta <= -120)
        return "";
    // The caller keeps this flag, which limits the note to one. It is set only when the note is
    // given, so whole notches beforehand do not use it up.
    noted = true;
    return "Note: this wheel sends part-notches (delta " + std::string(delta > 0 ? "+" : "") +
           std::to_string(delta) + "), so each message counts as a turn. Notch=120 in the "
           "settings counts whole notches instead.";
}

std::vector<std::string> CheckReport(const SettingsFile& file, const CheckResult& result,
                                     bool loaded) {
    std::vector<std::string> lines;
    std::string subject = file.path.empty() ? "the settings" : file.path;
    if (!loaded)
        lines.push_back("Check:    the setup cannot be checked, as the module does not load; "
                        "its settings file alone:");
    // When the module did not load, the line above already carries the word "Check:", so this one
    // is indented by the same ten columns.
    std::string heading = loaded ? "Check:    " : "          ";
    const std::vector<std::string>& warnings = result.warnings;
    // Added to the line that has nothing to report, so that a missing file is not taken for one
    // that was read and found in order. Settings without a named file have none to miss.
    std::string missing = file.found || file.path.empty() ? "" : " (" + ReadingState(SettingsFileMissing) + ")";
    if (warnings.empty())
        lines.push_back(heading + "nothing to report in " + subject + missing);
    else
        lines.push_back(heading + std::to_string(warnings.size()) +
                        (warnings.size() == 1 ? " warning" : " warnings") + " about " + subject);
    for (const std::string& warning : warnings)
        lines.push_back("  ! " + warning);
    // Notes do not count as warnings, and they are listed even when the heading says there is
    // nothing to report.
    for (const std::string& note : result.notes)
        lines.push_back("  note: " + note);
    return lines;
}

}  // namespace standin
