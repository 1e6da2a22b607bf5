// The module's own cost per message, fine enough to see nanoseconds: its hook
// procedure called directly in a loop on one message record, its call on
// (CallNextHookEx) redirected to a stub, against a floor procedure that only
// calls the same stub through a pointer.
#pragma once

#include <windows.h>

#include <string>

#include "bench/module_copy.h"

// Prints a table of ns per call and module / floor per mix, and a goal line
// for each, and counts each mix with a goal in goals; false when the module
// cannot be set up (said on standard error). Copies of the module go in
// folders below root; the mixes with WheelOver go to the window.
bool RunDirectCalls(const std::string& modulePath, const std::string& root, int rounds, int calls,
                    HWND view, Goals& goals);
int DirectMixCount();
