// Files and folders for the test programs, by UTF-8 paths that may bear
// names in any language; the conversions to the system's wide strings are
// the host kit's (hostkit/module_files.h).
#pragma once

#include <string>

namespace test_files {

// Removes the folder and all below it; \\?\ past MAX_PATH characters.
void RemoveTree(const std::string& folder);

// This process's folder below the system temp folder, NAME-PID, and a
// fresh numbered folder's path in it (neither is made here); the fresh
// folder removed with all in it, and the process's folder once it is empty.
std::string ProcessFolder(const std::string& name);
std::string FreshFolder(const std::string& name);
void RemoveFreshFolder(const std::string& folder);

}  // namespace test_files
