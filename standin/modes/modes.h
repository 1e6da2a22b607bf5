// The stand-in host's modes, side by side: each runs on its own over the
// shared parts (the module under test, the follower, the check, the report),
// and none uses another. The command line picks one.
#pragma once

#include <string>

#include "hostkit/exports.h"

namespace standin {

// The exit statuses; 2 and 3 mean the same in every mode.
enum ExitStatus {
    Done = 0,          // --check: nothing to report
    Warnings = 1,      // --check: lines of the settings file to look at; live: no window
    CannotLoad = 2,    // the module cannot be loaded
    NothingToRun = 3,  // a wrong command line, or a script that cannot be read or has a mistake
};

// The class of the stand-in host's main window: the live window, and the
// view a script points at.
constexpr char StandInWindowClass[] = "WheelThrottleStandInHost";

struct ModeOptions {
    std::string modulePath;
    hostkit::StartWay way = hostkit::StartWay::ByName;
    std::string scriptName;  // --script: the file, or - for standard input
};

// --check: the module loads and its settings file says what the pilot means.
int CheckMode(const ModeOptions& options);
// --live: a window over which real wheel turns reach the module.
int LiveMode(const ModeOptions& options);
// --script FILE: the lines of the file, each an action of the host, checked
// whole before any line runs.
int ScriptMode(const ModeOptions& options);
// --demo: the built-in demonstration, a script true to the settings in effect.
int DemoMode(const ModeOptions& options);
// --levers: the levers a route can name, with their events.
int LeversMode(const ModeOptions& options);
// --windows: the visible windows of every program and their classes.
int WindowsMode(const ModeOptions& options);

}  // namespace standin
