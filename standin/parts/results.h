// What the stand-in host's actions bring back: plain records, filled where
// the action is done and formatted by the report. An action is a script's
// line, a key in the live window, a start or a stop, or a wheel message the
// live window's own loop retrieved.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "module/wheel/wheel_over.h"
#include "module/wheel/wheel_turn.h"
#include "standin/parts/check_result.h"
#include "standin/parts/settings_file.h"

namespace standin {

// A reading the host followed at a reload event, or of a save the module
// read by itself (ReloadOnSave), as the module's own rule reads: whether the
// file was read or the settings in use were kept, and what the check says of
// the file then.
struct FollowedReload {
    SettingsReading reading = NoSettingsFileNamed;
    bool kept = false;
    bool bySave = false;  // a save read at a look, with no reload event
    SettingsFile file;  // as read then
    CheckResult check;  // judged when the action ends
};

// A wheel message the host's hook saw, what the module's rule says of it and
// what the module did with it.
struct FollowedWheel {
    WPARAM wParam = 0;
    DWORD time = 0;
    HWND window = nullptr;  // the message's own window, or null
    LPARAM position = 0;    // the pointer, in screen coordinates
    // The pointer in percent of the main window's client area, as the
    // module measures it for areas; -1 where there is none.
    int pointerX = -1, pointerY = -1;
    std::string windowClass;
    LeftAlone leftAlone = {NotLeftAlone, 0, nullptr};  // by WheelOver, when the control was on
    bool removed = false;   // false: only peeked at
    bool started = false;   // the module, when the message came
    bool on = false;        // the control's switch, when the message came
    Turn turn = {};         // by the module's rule
    int32_t notchSum = 0;   // after the message
    std::vector<uint32_t> events;  // sent while the module had the message
    std::vector<std::string> notes;         // the host's, meanwhile (a sound, say)
    std::vector<FollowedReload> reloads;    // a reload event the message sent
    // Why the message's own events are what they are, by the module's rule
    // run again with one key changed: fast as bigger than Sensitivity, as
    // quick (FastWithin; sinceLast ms after the route's last turn that way),
    // or both; and their count, from Steps (notches, up to 255), Accelerate
    // (its factor, or 0) and MaxSteps (capped).
    struct {
        bool big = false;
        bool quick = false;
        DWORD sinceLast = 0;
        uint32_t notches = 1;
        uint32_t accelerate = 0;
        bool capped = false;
    } why;
    bool onAfter = false;   // the control afterwards (a sent event may switch it)
    UINT handedOn = 0;      // what the simulator got: WM_MOUSEWHEEL, or WM_NULL
    // The referee: empty when the module did what the host's own rule says
    // it would; else what differed.
    std::string disagreement;
};

// One action of the host and what came of it, gathered when it ends.
struct ActionResult {
    std::string what;                   // the action as the log names it
    std::vector<FollowedWheel> wheels;  // the wheel messages the module saw meanwhile
    std::vector<uint32_t> events;       // the events the module sent outside them
    std::vector<std::string> notes;     // the host's notes outside them
    std::vector<FollowedReload> reloads;  // what reloads outside them read
    int32_t controlAfter = 0;           // the control's switch when the action ended
    std::string instead;                // an action that did nothing, and why
};

}  // namespace standin
