// What the stand-in host tells the pilot: the settings in effect, and what
// each action of the host or wheel message did, in the log's own line format.
#pragma once

#include <string>
#include <vector>

#include "hostkit/exports.h"
#include "standin/parts/results.h"

namespace standin {

// Which module was loaded how, which settings file it reads and what it holds.
std::vector<std::string> SettingsReport(const std::string& modulePath, hostkit::StartWay way,
                                        const SettingsFile& file);
// The settings file and what it holds: the keys of [Config] that differ from
// their defaults, and each route's events.
std::vector<std::string> SettingsSummary(const SettingsFile& file);

// The log lines for an action: what was done, then "-> " and each result, one a
// line, aligned; a wheel message the module saw during it, each with what it
// made of it; and what a reload read. In the words of the settings in effect.
std::vector<std::string> DescribeAction(const ActionResult& action, const WheelSettings& settings);

// The log line for one wheel message, by the action's name for it.
std::string DescribeWheel(const std::string& what, const WheelSettings& settings,
                          const FollowedWheel& wheel);

// Said once, the first time a wheel sends part-notches while Notch is off:
// each of them counts as a turn. Empty when not due.
std::string PartNotchNote(const WheelSettings& settings, int delta, bool& noted);

// The check's findings as the log gives them: a heading, then each warning
// and note, or that all is well; for a module that does not load, that the
// setup cannot be checked.
std::vector<std::string> CheckReport(const SettingsFile& file, const CheckResult& result,
                                     bool loaded = true);

}  // namespace standin
