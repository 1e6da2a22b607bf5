/*
 * Turns what the host recorded into lines of text for the log. SettingsReport lists how the module
 * was loaded, the settings in use and the routes that exist. DescribeResult and DescribeWheel
 * gather the events sent, the control state and the host's notes into a list of results, which
 * Lines sets out in an aligned column after the step's own text. The state kept between calls lies
 * outside: DescribeResult collects events and notes through the Take functions when it is called,
 * and PartNotchNote remembers through its caller's flag that it has spoken. LeverTable prints the
 * lever list as a table with pipes.
 */
#include "standin/report.h"

#include <algorithm>

#include "standin/host_services.h"
#include "standin/text.h"

namespace standin {
namespace {

// Column where the arrow of a result stands. Continuation lines are indented by the same number,
// so the arrows line up.
const size_t ResultColumn = 26;

std::string Flag(bool on) { return on ? "on" : "off"; }

std::string Events(const RouteSettings& route) {
    // The lever it names, or the one whose four events it has.
    int named = route.Lever;
    // A lever set in the route ends the loop before its first pass. Otherwise the first lever
    // whose events all equal the route's own gives the name, so plain event numbers that happen to
    // match a lever are shown with it too.
    for (int l = 0; l < LeverCount && named == NoLever; ++l)
        if (std::equal(route.Events, route.Events + TurnKinds, Levers[l].events))
            named = l;
    std::string lever = named != NoLever ? std::string("lever ") + Levers[named].name + ": " : "";
    auto number = [&](TurnKind kind) {
        // Event 0 means that the turn sends nothing, so it is shown as "none" and not as a number.
        uint32_t event = route.Events[kind];
        return event ? std::to_string(event) : std::string("none");
    };
    return lever + "forward " + number(ForwardSlowTurn) + ", fast " + number(ForwardFastTurn) + "; back " +
           number(BackSlowTurn) + ", fast " + number(BackFastTurn);
}

// What the last start found of the settings file, and what applies.
std::string ReadingState(SettingsReading reading) {
    switch (reading) {
    case SettingsRead: return ", found";
    case SettingsFileMissing: return ", not there: the defaults apply";
    case SettingsFileEmpty: return ", found but empty: the defaults apply";
    case SettingsFileUnreadable:
        return ", found but it cannot be read (another program holds it open, or it is a "
               "folder): the defaults apply";
    case SettingsFileKeptChanging:
        return ", saved again each time it was read: its last reading applies";
    case NoSettingsFileNamed: break;
    }
    // Reached when no settings file could be named. SettingsReport does not get here with an empty
    // path, as it has a sentence of its own for that.
    return "";
}

// The results, one a line, after the step's own text.
std::string Lines(const std::string& what, const std::vector<std::string>& results) {
    std::string line = what;
    // Pads the step's text to column 26, or adds one space when it is already that long. Text of
    // 10 characters gets 16 spaces; text of 30 becomes 31 wide, and only its first arrow then
    // stands further right.
    line.resize(line.size() < ResultColumn ? ResultColumn : line.size() + 1, ' ');
    std::string out;
    // The step's text goes out with the first result only. An empty list would lose that text, so
    // both callers add a result of their own when nothing else was found.
    for (size_t i = 0; i < results.size(); ++i)
        out += (i ? "\n" + std::string(ResultColumn, ' ') : line) + "-> " + results[i];
    return out;
}

// What the host noted beside the events: registrations, gauge calls.
void AddHostNotes(std::vector<std::string>& results) {
    for (const std::string& note : TakeHostNotes())
        results.push_back(note);
}

}  // namespace

// Takes the values from the module's settings as they now apply, not from the file, so defaults
// appear here like written values.
std::vector<std::string> SettingsReport(const Module& module) {
    std::vector<std::string> lines;
    lines.push_back("Module:   " + module.Path() +
                    (module.Way() == LoadWay::ByName
                         ? ", loaded by name (table through Panels, then DLLStart)"
                         : ", loaded as a gauge module (table through ImportTable, then Linkage)"));
    const SettingsFile& file = module.Settings();
    if (file.path.empty())
        lines.push_back("Settings: none: the module's path is too long to name a settings file"
                        " beside it, so the defaults apply");
    else
        lines.push_back("Settings: " + file.path + ReadingState(file.reading));
    const WheelSettings& s = file.values;
    const RouteSettings& main = s.Routes[MainRoute];
    lines.push_back("          Sensitivity " + std::to_string(s.Sensitivity) + ", SetControlActive " +
                    std::to_string(s.SetControlActive) + ", SetControlInactive " +
                    std::to_string(s.SetControlInactive) + ", ToggleControl " +
                    std::to_string(s.ToggleControl));
    // A reload event of 0 is shown as off, as is a Notch or FastWithin of 0 below.
    lines.push_back("          ReloadSettings " +
                    (s.ReloadSettings ? std::to_string(s.ReloadSettings) : std::string("off")) +
                    ", SwitchSound " + Flag(s.SwitchSound));
    lines.push_back("          Invert " + Flag(main.Invert) + ", Modifier " +
                    ModifierNames[s.Modifier] + ", PassOn " + Flag(main.PassOn));
    lines.push_back("          Notch " +
                    (s.Notch ? std::to_string(s.Notch) + " (whole notches count)"
                             : std::string("off (every message counts)")) +
                    ", FastWithin " +
                    (s.FastWithin ? std::to_string(s.FastWithin) + " ms" : std::string("off")));
    // This line appears only when WheelOver or an IgnoreClass slot is set. The four slots are
    // tested by hand here, while the loop below runs to IgnoreClassCount, so a change to that
    // count must be made here as well.
    if (s.WheelOver != OverAnyWindow || s.IgnoreClass[0][0] || s.IgnoreClass[1][0] ||
        s.IgnoreClass[2][0] || s.IgnoreClass[3][0]) {
        // Indexed by s.WheelOver, so the texts must stay in the order of WheelOverNames.
        const char* const rules[] = {"any window", "the view: dialogs, lists and menus keep the wheel",
                                     "the main window's view: floating panels, dialogs, lists and "
                                     "menus keep the wheel"};
        std::string line = "          WheelOver " + std::string(WheelOverNames[s.WheelOver]) +
                           " (the wheel moves a lever over " + rules[s.WheelOver] + ")";
        // Slots count from 0 and the keys from 1: slot 0 is shown as IgnoreClass1. Empty slots are
        // left out, but the others keep their numbers.
        for (int n = 0; n < IgnoreClassCount; ++n)
            if (s.IgnoreClass[n][0])
                line += ", IgnoreClass" + std::to_string(n + 1) + " " +
                        Utf8(s.IgnoreClass[n], wcslen(s.IgnoreClass[n]));
        lines.push_back(line);
    }
    lines.push_back("          Main route: " + Events(main));
    bool any = false;
    // Goes through the held routes in table order, the order of precedence that the heading
    // states.
    for (int route = CtrlRoute; route < RouteCount; ++route) {
        const RouteSettings& held = s.Routes[route];
        if (!held.Exists)
            continue;
        // Written just before the first route that exists, so there is no heading without routes
        // under it.
        if (!any)
            lines.push_back("          Held routes, the first held in this order wins:");
        any = true;
        lines.push_back("            [" + std::string(RouteTable[route].section) + "] while " +
                        RouteTable[route].keyName + " is held: " + Events(held) + "; Invert " +
                        Flag(held.Invert) + ", PassOn " + Flag(held.PassOn));
    }
    if (!any)
        lines.push_back("          Held routes: none");
    return lines;
}

// The control state is read now, after the step, so every event of the step is shown with the same
// final state.
std::string DescribeResult(const std::string& what, Module& module, bool withheld) {
    std::string state = std::string("control ") + StateName(module.IsControlActive());
    std::vector<std::string> results;
    for (uint32_t event : TakeSentEvents())
        results.push_back(EventName(event) + ", " + state);
    if (withheld)
        results.push_back("the simulator got WM_NULL in its place");
    AddHostNotes(results);
    // With no event, no withheld message and no note, the control state alone is the result. This
    // also keeps the list from being empty, which Lines needs.
    if (results.empty())
        results.push_back(state);
    return Lines(what, results);
}

// Why WheelOver left a message alone, in a pilot's words.
std::string LeftAloneWords(const WheelSettings& s, const FollowedWheel& wheel) {
    const LeftAlone& left = wheel.leftAlone;
    // "Over" means that the window under the wheel is itself the reason; "inside" means that
    // another window, recorded in leftAlone, is.
    std::string where = left.window == wheel.window ? "over " : "inside ";
    // The reason decides what left.index counts: an entry of LeftAloneClasses for a control, a
    // slot of IgnoreClass for a named class. The other cases do not use it.
    switch (left.reason) {
    case OverAControl:
        return where + LeftAloneClasses[left.index].words;
    case OverAnIgnoredClass:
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

std::string DescribeWheel(const std::string& what, const Module& module,
                          const FollowedWheel& wheel) {
    const WheelSettings& s = module.Settings().values;
    const Turn& turn = wheel.turn;
    // The state after the message, which can differ from wheel.on, the value tested further down
    // to explain why nothing was sent.
    std::string state = std::string("control ") + StateName(wheel.onAfter);
    bool heldRoutes = false;
    for (int route = CtrlRoute; route < RouteCount; ++route)
        heldRoutes = heldRoutes || s.Routes[route].Exists;
    std::string route;
    // The main route is named only when there is something to tell it from: a Modifier, or at
    // least one held route. A route below MainRoute adds no text.
    if (turn.route > MainRoute)
        route = ", [" + std::string(RouteTable[turn.route].section) + "] route (" +
                RouteTable[turn.route].keyName + " held)";
    else if (turn.route == MainRoute && s.Modifier != NoModifier)
        route = std::string(", main route (") + ModifierNames[s.Modifier] + " held)";
    else if (turn.route == MainRoute && heldRoutes)
        route = ", main route (no route key held)";
    // A sum is shown only for a message that was removed and had a route while Notch is on, for
    // example "sum 40 of 120".
    std::string sum = s.Notch && turn.route >= 0 && wheel.removed
                          ? ", sum " + std::to_string(wheel.notchSum) + " of " + std::to_string(s.Notch)
                          : "";

    std::vector<std::string> results;
    std::string shown = wheel.window ? what + " over " + wheel.windowClass : what;
    for (uint32_t event : wheel.events)
        results.push_back(EventName(event) + ", " + state + route + sum);
    if (results.empty()) {
        std::string why;
        // The order matters: the first cause that applies is given. A module that is not started
        // or a control that is off explains the silence before the window, the peek or the outcome
        // of the turn does, and the last else takes the outcomes not named above it.
        if (!wheel.started)
            why = "the module is not started";
        else if (!wheel.on)
            why = "control off";
        else if (wheel.leftAlone.reason != NotLeftAlone)
            why = "left alone (WheelOver=" + std::string(WheelOverNames[s.WheelOver]) + "): " +
                  LeftAloneWords(s, wheel);
        else if (!wheel.removed)
            why = "only peeked at: a message counts when it is removed";
        else if (turn.outcome == ModifierNotHeld)
            why = std::string("Modifier ") + ModifierNames[s.Modifier] + " not held";
        else if (turn.outcome == NothingToAdd)
            why = "a delta of 0 adds nothing to the notch sum";
        else if (turn.outcome == NoEventThatWay)
            why = "this route sends no event that way, so the turn adds nothing";
        else if (turn.outcome == PartOfANotch)
            why = "part of a notch";
        else
            why = "this route sends no event for that turn";
        // The state is left out when the control was off, as the reason already says so.
        results.push_back("nothing sent: " + why + (wheel.on ? ", " + state : "") + route + sum);
    }
    if (wheel.handedOn == WM_NULL)
        results.push_back("the simulator got WM_NULL in its place");
    AddHostNotes(results);
    return Lines(shown, results);
}

// Speaks only for a delta strictly between -120 and 120 that is not 0, and only while Notch is
// off. A delta of 40 gives the note; 120, 240 and 0 do not.
std::string PartNotchNote(const Module& module, int delta, bool& noted) {
    // Smooth wheels and touchpads send steps smaller than a notch.
    if (noted || module.Settings().values.Notch || delta == 0 || delta % 120 == 0 ||
        delta >= 120 || delta <= -120)
        return "";
    // Set only when the note is really given, so whole notches that come first do not use it up.
    // The caller must pass the same flag each time for the note to come once.
    noted = true;
    // The plus sign is added by hand because std::to_string writes a sign only for negative
    // numbers.
    return "Note: this wheel sends part-notches (delta " + std::string(delta > 0 ? "+" : "") +
           std::to_string(delta) + "), so each message counts as a turn. Notch=120 in the "
           "settings counts whole notches instead.";
}

}  // namespace standin

namespace standin {

std::vector<std::string> LeverTable() {
    std::vector<std::string> lines = {
        "| `Lever` | forward, slow | forward, fast | back, slow | back, fast | forward means |",
        "|---|---|---|---|---|---|"};
    for (const LeverInfo& lever : Levers) {
        std::string row = std::string("| `") + lever.name + "` |";
        // The numbers go out in the order of the events array, which must match the four turn
        // columns of the heading.
        for (uint32_t event : lever.events)
            row += " " + std::to_string(event) + " |";
        lines.push_back(row + " " + lever.forwardMeans + " |");
    }
    return lines;
}

}  // namespace standin
