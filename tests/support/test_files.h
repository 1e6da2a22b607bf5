// Files and folders for the test programs: paths kept as UTF-8, so that
// folders can bear names in any language, and handed to the system's wide
// functions, with the \\?\ prefix past MAX_PATH characters (which leaves ".."
// unresolved, so only there): the host kit's own conversions.
#pragma once

#include <string>

namespace test_files {

std::wstring Wide(const std::string& utf8);  // plain UTF-16, for command lines and the like
std::wstring LongPath(const std::string& utf8);  // with \\?\ past MAX_PATH
std::string Utf8(const std::wstring& wide);
void RemoveTree(const std::string& folder);

}  // namespace test_files
