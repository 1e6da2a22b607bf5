// The settings check: reads the settings file line by line, as a pilot wrote
// it, and names every line the module cannot use as meant, saying what the
// module does instead.
#pragma once

#include <string>
#include <vector>

#include "standin/module.h"

namespace standin {

// The warnings for the settings file of the module at modulePath, as it was
// read into file; none when there is nothing to report.
std::vector<std::string> CheckSettings(const std::string& modulePath, const SettingsFile& file);

// The check's report: a heading, then each warning, or that all is well.
std::vector<std::string> CheckReport(const SettingsFile& file,
                                     const std::vector<std::string>& warnings);

}  // namespace standin
