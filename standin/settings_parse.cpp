#include "standin/settings_parse.h"

#include <cctype>

#include "standin/text.h"

namespace standin {

std::string Lower(std::string s) {
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool Same(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }

std::string Trim(const std::string& s) {
    size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::string Unquoted(const std::string& value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

int SectionIndex(const std::string& name) {
    for (int route = MainRoute; route < RouteCount; ++route)
        if (Same(name, RouteTable[route].section))
            return route;
    return UnknownSection;
}

SettingsKey FindKey(const std::string& name, int route) {
    for (int key = 0; key < SettingsKeyCount; ++key)
        if (Same(name, SettingsKeys[key].name) &&
            (route == MainRoute || SettingsKeys[key].place == RouteKey))
            return SettingsKey(key);
    return SettingsKeyCount;
}

namespace {

// UTF-16 with its byte-order mark, as the reader takes it, made UTF-8.
std::string FromUtf16(const std::string& bytes, bool bigEndian) {
    std::wstring wide;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        unsigned char a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        wide += wchar_t(bigEndian ? (a << 8 | b) : (b << 8 | a));
    }
    return Utf8(wide);
}

// Text the reader can read, or why the file is not such text.
std::string TextOf(const std::string& bytes, std::string& notPlainText) {
    if (bytes.compare(0, 2, "\xFF\xFE") == 0)
        return FromUtf16(bytes, false);
    if (bytes.compare(0, 2, "\xFE\xFF") == 0)
        return FromUtf16(bytes, true);
    if (bytes.find('\0') != std::string::npos) {
        size_t oddZeros = 0;
        for (size_t i = 1; i < bytes.size(); i += 2)
            oddZeros += bytes[i] == '\0';
        // The reader reads such a file as plain text, NULs and all; UTF-16
        // without its mark gives it no line it can use.
        bool utf16 = oddZeros * 4 >= bytes.size();
        notPlainText = utf16 ? "it is saved as UTF-16 without a byte-order mark"
                             : "it holds NUL bytes";
        return utf16 ? "" : bytes;
    }
    return bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? bytes.substr(3) : bytes;
}

// The lines as the profile reader splits them: at CR LF, at LF, and at a
// lone CR too (seen on Wine's reader).
std::vector<std::string> ReaderLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

}  // namespace

ParsedSettings ParseSettings(const std::string& bytes) {
    ParsedSettings parsed;
    std::string text = TextOf(bytes, parsed.notPlainText);
    std::vector<std::string> lines = ReaderLines(text);
    int section = BeforeAnySection;
    bool repeated = false;
    bool seen[RouteCount] = {};
    for (int number = 1; number <= int(lines.size()); ++number) {
        SettingsLine line;
        line.number = number;
        line.text = Trim(lines[number - 1]);
        line.section = section;
        line.repeated = repeated;
        const std::string& t = line.text;
        size_t close = t.find(']');
        if (t.empty()) {
            line.kind = SettingsLine::Blank;
        } else if (t[0] == ';') {
            line.kind = SettingsLine::Comment;
        } else if (t[0] == '[' && close != std::string::npos) {
            // A header opens a section; a line that only looks like one (no
            // closing bracket) is an entry of the section it stands in.
            line.kind = SettingsLine::Section;
            line.name = Trim(t.substr(1, close - 1));
            section = SectionIndex(line.name);
            repeated = section >= 0 && seen[section];
            line.section = section;
            line.repeated = repeated;
            if (section >= 0 && !seen[section]) {
                seen[section] = true;
                parsed.sectionLine[section] = number;
            }
        } else if (t[0] == '[') {
            line.kind = SettingsLine::UnclosedSection;
        } else if (t.find('=') == std::string::npos) {
            line.kind = SettingsLine::NotAnEntry;
        } else {
            line.kind = SettingsLine::Entry;
            size_t equals = t.find('=');
            line.name = Trim(t.substr(0, equals));
            // The reader hands a value out as a string, which ends at a NUL.
            line.value = Trim(t.substr(equals + 1));
            line.value = line.value.substr(0, line.value.find('\0'));
            SettingsKey key = section >= 0 ? FindKey(line.name, section) : SettingsKeyCount;
            if (key != SettingsKeyCount && !repeated && !parsed.keyLine[section][key]) {
                parsed.keyLine[section][key] = number;
                parsed.keyValue[section][key] = line.value;
            }
        }
        parsed.lines.push_back(line);
    }
    return parsed;
}

}  // namespace standin
