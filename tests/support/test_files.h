// Files and folders for the test programs, by UTF-8 paths that may bear
// names in any language; the conversions to the system's wide strings are
// the host kit's (hostkit/module_files.h).
#pragma once

#include <windows.h>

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

// Gives a file another last write time: as a file saved that long ago, or
// (as a FILETIME) one stamped by a clock ahead of this one.
void SetWriteTime(const std::string& path, const FILETIME& written);
void SavedAgo(const std::string& path, unsigned milliseconds);
// How long before a test a settings file it writes as its set-up was saved:
// long enough that a start or a reload reads it at once, as a file the
// pilot saved before the flight. A test of a save in progress gives its
// file the time it needs.
constexpr unsigned SavedBeforeTheTest = 60000;

}  // namespace test_files
