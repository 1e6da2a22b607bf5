/*
 * Reads input whole as bytes and cuts text into lines and words by searching from one separator to
 * the next.
 */
#include "standin/text.h"

#include <cstdio>

namespace standin {

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    FILE* file = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    // Cleared only once the file is open, so a failed open leaves the caller's text as it was.
    bytes.clear();
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.append(buffer, n);
    if (file != stdin)
        std::fclose(file);
    return true;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // One CR before the LF goes; a lone CR elsewhere stays in the line.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        // A final line end adds no empty line: "a\n" gives one line, while "a\n\nb" gives three.
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    size_t start = line.find_first_not_of(" \t");
    while (start != std::string::npos) {
        size_t end = line.find_first_of(" \t", start);
        words.push_back(line.substr(start, end == std::string::npos ? end : end - start));
        start = end == std::string::npos ? end : line.find_first_not_of(" \t", end);
    }
    return words;
}

}  // namespace standin
