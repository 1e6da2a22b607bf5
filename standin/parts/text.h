// Plain text helpers for the stand-in host, on C stdio alone (the streams
// library would triple the program's size).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hostkit/module_files.h"

namespace standin {

// Paths are kept as UTF-8 and handed to the system's wide-character
// functions, so that a folder named in any language works: the host kit's
// conversions, and one for a counted wide string.
using hostkit::Utf8;
using hostkit::Wide;
std::string Utf8(const wchar_t* wide, size_t length);

// "+120", "-15", "0".
std::string Signed(int32_t value);

// A line on standard output, at once: a pilot watching sees each as it comes.
void PrintLine(const std::string& line);
void PrintLines(const std::vector<std::string>& lines);

// The whole file, bytes as they are; "-" reads standard input. False when it
// cannot be opened.
bool ReadWholeFile(const std::string& path, std::string& bytes);

// Why a file cannot be read, in the pilot's words: "there is no such file",
// "it is a folder", "another program holds it open", ...
std::string WhyUnreadable(const std::string& path);

// The lines of a text, without their line ends, split as the system's
// profile reader splits a settings file: at CR LF, at LF, and at a lone CR
// too (seen on Wine's reader). A script is split the same way, so that a
// script saved with either line end reads as its editor shows it.
std::vector<std::string> SplitLines(const std::string& text);

// "a, b and c" (last: "and") or "a, b or c" (last: "or").
std::string JoinWords(const std::vector<std::string>& words, const char* last);

// The words of a line, split at spaces and tabs.
std::vector<std::string> SplitWords(const std::string& line);

}  // namespace standin
