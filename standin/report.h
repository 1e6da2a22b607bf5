// What the stand-in host tells the pilot: the settings in effect, and what
// each step or wheel message did, in the log's own line format.
#pragma once

#include <string>
#include <vector>

#include "standin/follower.h"
#include "standin/module.h"
#include "standin/step_result.h"

namespace standin {

// Which module was loaded how, which settings file it reads and what it holds.
std::vector<std::string> SettingsReport(const Module& module);
// The settings file and what it holds: the keys of [Config] that differ from
// their defaults, and each route's events.
std::vector<std::string> SettingsSummary(const SettingsFile& file);

// The log lines for a step: what was done, then "-> " and each result, one a
// line, aligned; a wheel message the module saw during it, each with what it
// made of it; and what a reload read.
std::vector<std::string> DescribeStep(const StepResult& step, const Module& module);

// The log line for one wheel message, by the step's name for it.
std::string DescribeWheel(const std::string& what, const Module& module,
                          const FollowedWheel& wheel);

// The levers a route can name, with their events, as a plain table.
std::vector<std::string> LeverTable();

// Said once, the first time a wheel sends part-notches while Notch is off:
// each of them counts as a turn. Empty when not due.
std::string PartNotchNote(const Module& module, int delta, bool& noted);

}  // namespace standin
