// Plain text helpers for the stand-in host, on C stdio alone (the streams
// library would triple the program's size).
#pragma once

#include <string>
#include <vector>

namespace standin {

// The whole file, bytes as they are; "-" reads standard input. False when it
// cannot be opened.
bool ReadWholeFile(const std::string& path, std::string& bytes);

// The lines of a text, without their line ends.
std::vector<std::string> SplitLines(const std::string& text);

// The words of a line, split at spaces and tabs.
std::vector<std::string> SplitWords(const std::string& line);

}  // namespace standin
