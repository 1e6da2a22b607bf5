// The entries of a zip file, as a pilot's unpacker sees them: their names
// and their bytes (stored or deflated, inflated with zlib).
#pragma once

#include <map>
#include <string>

namespace standin_test {

// The zip's bytes in, name to bytes out; false when it is not a zip this can read.
bool ReadZip(const std::string& zip, std::map<std::string, std::string>& entries, std::string& error);

}  // namespace standin_test
