// The settings check: judges the settings file line by line, as a pilot wrote
// it, and names every line the module cannot use as meant, saying what the
// module does instead; the profile reader has the last word on what the
// file holds.
#pragma once

#include <string>
#include <vector>

#include "standin/parts/check_result.h"
#include "standin/parts/settings_file.h"
#include "standin/parts/settings_parse.h"

namespace standin {

// The findings for the settings file of the module at modulePath, as it was
// read into file.
CheckResult CheckSettings(const std::string& modulePath, const SettingsFile& file);

// The referee alone: for each key on which the parse differs from what the
// profile reader reads from the file at path (size bytes long), a warning.
std::vector<std::string> DisagreementsWithReader(const std::string& path, const ParsedSettings& parsed,
                                                 size_t size);

}  // namespace standin
