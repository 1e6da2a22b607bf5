/*
 * Converts, prints, reads, splits and joins text, keeping no state between calls. ReadWholeFile
 * reports failure only as false; WhyUnreadable then examines the path afresh to find the reason.
 * The splitters return pieces without their separators, and an empty list for empty text.
 */
#include "standin/parts/text.h"

#include <windows.h>

#include <cstdio>

namespace standin {

// The length decides where the text ends, so wide needs no terminating NUL.
std::string Utf8(const wchar_t* wide, size_t length) { return Utf8(std::wstring(wide, length)); }

std::string Signed(int32_t value) { return (value > 0 ? "+" : "") + std::to_string(value); }

void PrintLine(const std::string& line) {
    std::printf("%s\n", line.c_str());
    // Output to a pipe or file is buffered in blocks, so without the flush lines would arrive
    // late.
    std::fflush(stdout);
}

void PrintLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        PrintLine(line);
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    DWORD attributes = path == "-" ? 0 : GetFileAttributesW(Wide(path).c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so it is ruled out first;
    // a missing file then fails at the open below.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    FILE* file = path == "-" ? stdin : _wfopen(Wide(path).c_str(), L"rb");
    if (!file)
        return false;
    // Cleared only once the file is open: on failure the caller's bytes stay as they were.
    bytes.clear();
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.append(buffer, n);
    if (file != stdin)
        std::fclose(file);
    return true;
}

std::string WhyUnreadable(const std::string& path) {
    std::wstring wide = Wide(path);
    DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return GetLastError() == ERROR_PATH_NOT_FOUND ? "there is no such folder" : "there is no such file";
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return "it is a folder, not a file";
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Taken at once, before another system call can overwrite it.
    DWORD error = GetLastError();
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        // The file opens now, so this attempt gives no more exact reason.
        return "it cannot be read";
    }
    return error == ERROR_SHARING_VIOLATION ? "another program holds it open"
           : error == ERROR_ACCESS_DENIED   ? "this program may not read it (check its permissions)"
                                            : "Windows gave error " + std::to_string(error);
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        // CR LF counts as one line end, so "a\r\n\r\nb" gives "a", "" and "b". A line end that
        // closes the text adds no empty line; without one, start passes the size and the loop
        // ends.
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

std::string JoinWords(const std::vector<std::string>& words, const char* last) {
    std::string all;
    // The first word is tested before the last, so a single word stands without "and" or "or".
    for (size_t i = 0; i < words.size(); ++i)
        all += (i == 0 ? "" : i + 1 == words.size() ? std::string(" ") + last + " " : std::string(", ")) +
               words[i];
    return all;
}

std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    size_t start = line.find_first_not_of(" \t");
    while (start != std::string::npos) {
        size_t end = line.find_first_of(" \t", start);
        words.push_back(line.substr(start, end == std::string::npos ? end : end - start));
        // Skips the whole run of blanks, so start is always at a word and no empty word is stored.
        start = end == std::string::npos ? end : line.find_first_not_of(" \t", end);
    }
    return words;
}

}  // namespace standin
