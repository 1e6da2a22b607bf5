// The settings check: judges the settings file line by line, as a pilot wrote
// it, and names every line the module cannot use as meant, saying what the
// module does instead; the profile reader has the last word on what the
// file holds.
#pragma once

#include <string>
#include <vector>

#include "standin/settings_file.h"

namespace standin {

// The warnings for the settings file of the module at modulePath, as it was
// read into file; none when there is nothing to report.
std::vector<std::string> CheckSettings(const std::string& modulePath, const SettingsFile& file);

// The check's report: a heading, then each warning, or that all is well;
// for a module that does not load, that the setup cannot be checked.
std::vector<std::string> CheckReport(const SettingsFile& file,
                                     const std::vector<std::string>& warnings, bool loaded = true);

}  // namespace standin
