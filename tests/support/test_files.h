// Files and folders for the test programs, by UTF-8 paths that may bear
// names in any language; the conversions to the system's wide strings are
// the host kit's (hostkit/module_files.h).
#pragma once

#include <string>

namespace test_files {

// Removes the folder and all below it; \\?\ past MAX_PATH characters.
void RemoveTree(const std::string& folder);

}  // namespace test_files
