// The settings check: judges the settings file line by line, as a pilot wrote
// it, and names every line the module cannot use as meant, saying what the
// module does instead; the profile reader has the last word on what the
// file holds.
#pragma once

#include <string>
#include <vector>

#include "standin/settings_file.h"
#include "standin/settings_parse.h"

namespace standin {

struct CheckResult {
    // What the module cannot use as meant, in the file's line order.
    std::vector<std::string> warnings;
    // Settings that work as the pilot's guide describes, but are worth saying (a
    // lever's event overridden): they leave the check's answer clean.
    std::vector<std::string> notes;
};

// The findings for the settings file of the module at modulePath, as it was
// read into file.
CheckResult CheckSettings(const std::string& modulePath, const SettingsFile& file);

// The referee alone: for each key on which the parse differs from what the
// profile reader reads from the file at path (size bytes long), a warning.
std::vector<std::string> DisagreementsWithReader(const std::string& path, const ParsedSettings& parsed,
                                                 size_t size);

// The check's report: a heading, then each warning and note, or that all is
// well; for a module that does not load, that the setup cannot be checked.
std::vector<std::string> CheckReport(const SettingsFile& file, const CheckResult& result,
                                     bool loaded = true);

}  // namespace standin
