// What the stand-in host tells the pilot: the settings in effect, and what
// each step or wheel message did, in the log's own line format.
#pragma once

#include <string>
#include <vector>

#include "standin/module.h"

namespace standin {

// Which module was loaded how, which settings file it reads and what it holds.
std::vector<std::string> SettingsReport(const Module& module);

// The log line for a step: what was done, then "-> " and each result, one a
// line, aligned. withheld: the wheel message reached the simulator as WM_NULL.
std::string DescribeResult(const std::string& what, Module& module, bool withheld = false);

// The same for a wheel message the module has just seen, with what the
// module made of it.
std::string DescribeWheel(const std::string& what, Module& module, const Turn& turn,
                          bool withheld);

}  // namespace standin
