// What the settings check finds in a settings file: a plain record, so that
// the records of what a reload read can hold it without the check itself.
#pragma once

#include <string>
#include <vector>

namespace standin {

struct CheckResult {
    // What the module cannot use as meant, in the file's line order.
    std::vector<std::string> warnings;
    // Settings that work as the pilot's guide describes, but are worth saying (a
    // lever's event overridden): they leave the check's answer clean.
    std::vector<std::string> notes;
};

}  // namespace standin
