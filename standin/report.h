// What the stand-in host tells the pilot: the settings in effect, and what
// each step or wheel message did, in the log's own line format.
#pragma once

#include <string>
#include <vector>

#include "standin/follower.h"
#include "standin/module.h"

namespace standin {

// Which module was loaded how, which settings file it reads and what it holds.
std::vector<std::string> SettingsReport(const Module& module);

// The log line for a step: what was done, then "-> " and each result, one a
// line, aligned. withheld: the wheel message reached the simulator as WM_NULL.
std::string DescribeResult(const std::string& what, Module& module, bool withheld = false);

// The same for a wheel message the module has seen, with what it made of it.
std::string DescribeWheel(const std::string& what, const Module& module,
                          const FollowedWheel& wheel);

// The levers a route can name, with their events, as a table in the
// README's own format.
std::vector<std::string> LeverTable();

// Said once, the first time a wheel sends part-notches while Notch is off:
// each of them counts as a turn. Empty when not due.
std::string PartNotchNote(const Module& module, int delta, bool& noted);

}  // namespace standin
