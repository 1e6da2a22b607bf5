#include "standin/parts/settings_parse.h"

#include <windows.h>

#include <algorithm>
#include <cctype>

#include "standin/parts/text.h"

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
    for (int route = MainRoute; route < EveryRouteCount; ++route)
        if (Same(name, SectionOf(route)))
            return route;
    return UnknownSection;
}

SettingsKey FindKey(const std::string& name, int route) {
    for (int key = 0; key < SettingsKeyCount; ++key)
        if (Same(name, SettingsKeys[key].name) &&
            (SettingsKeys[key].place == RouteKey || (route == MainRoute && SettingsKeys[key].place == ModuleKey) ||
             (IsArea(route) && SettingsKeys[key].place == AreaKey)))
            return SettingsKey(key);
    return SettingsKeyCount;
}

bool ReaderSpace(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1A'; }

std::string ReaderTrim(const std::string& s) {
    size_t first = 0, last = s.size();
    while (first < last && ReaderSpace(s[first]))
        ++first;
    while (last > first && ReaderSpace(s[last - 1]))
        --last;
    return s.substr(first, last - first);
}

std::string UpToNul(const std::string& s) { return s.substr(0, s.find('\0')); }

namespace {

std::string FromCodePage(UINT codePage, const std::string& bytes) {
    if (bytes.empty())
        return "";
    int n = MultiByteToWideChar(codePage, 0, bytes.data(), int(bytes.size()), nullptr, 0);
    std::wstring wide(size_t(n), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), int(bytes.size()), &wide[0], n);
    return Utf8(wide);
}

// UTF-16 after its byte-order mark, as the reader takes it, made UTF-8.
std::string FromUtf16(const std::string& bytes, bool bigEndian) {
    std::wstring wide;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        unsigned char a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        wide += wchar_t(bigEndian ? (a << 8 | b) : (b << 8 | a));
    }
    return Utf8(wide);
}

// The text as the reader reads it, made UTF-8: after a UTF-8 mark, UTF-8
// (seen on Wine's reader); after a UTF-16 mark, UTF-16 in its order;
// otherwise the system's ANSI code page, whatever the bytes, NULs and all.
// notPlainText says why a file is not plain text.
std::string TextOf(const std::string& bytes, std::string& notPlainText) {
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        if (bytes.find('\0') != std::string::npos)
            notPlainText = "it holds NUL bytes";
        return FromCodePage(CP_UTF8, bytes.substr(3));
    }
    if (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0) {
        std::string text = FromUtf16(bytes, bytes[0] == '\xFE');
        if (text.find('\0') != std::string::npos)
            notPlainText = "it holds NUL characters";
        return text;
    }
    if (bytes.find('\0') != std::string::npos) {
        size_t oddZeros = 0, evenZeros = 0;
        for (size_t i = 0; i < bytes.size(); ++i)
            (i % 2 ? oddZeros : evenZeros) += bytes[i] == '\0';
        bool utf16 = std::max(oddZeros, evenZeros) * 4 >= bytes.size();
        notPlainText = utf16 ? "it is saved as UTF-16 without a byte-order mark" : "it holds NUL bytes";
    }
    return FromCodePage(CP_ACP, bytes);
}

}  // namespace

// How the reader parses a line (all seen on Wine's reader): it trims its
// white space; a line that starts with [ and holds a ] opens a section named
// by what stands between the [ and the last ] of the line; any other line is
// a key, named by what stands before its first =, its value after it. A
// line with no = is a key with no value, for which the reader gives the
// default, and which hides the same key further down. A name or value the
// reader hands out ends at a NUL; the trimming is done before that cut.
ParsedSettings ParseSettings(const std::string& bytes) {
    ParsedSettings parsed;
    std::string text = TextOf(bytes, parsed.notPlainText);
    std::vector<std::string> lines = SplitLines(text);  // as the reader splits them
    int section = BeforeAnySection;
    bool repeated = false;
    bool seen[EveryRouteCount] = {};
    for (int number = 1; number <= int(lines.size()); ++number) {
        SettingsLine line;
        line.number = number;
        line.text = ReaderTrim(lines[number - 1]);
        line.section = section;
        line.repeated = repeated;
        const std::string& t = line.text;
        size_t close = t.rfind(']');
        size_t equals = t.find('=');
        if (t.empty()) {
            line.kind = SettingsLine::Blank;
        } else if (t[0] == '[' && close != std::string::npos) {
            line.kind = SettingsLine::Section;
            line.name = UpToNul(ReaderTrim(t.substr(1, close - 1)));
            section = SectionIndex(line.name);
            repeated = section >= 0 && seen[section];
            line.section = section;
            line.repeated = repeated;
            if (section >= 0 && !seen[section]) {
                seen[section] = true;
                parsed.sectionLine[section] = number;
            }
        } else {
            // A key, with a value or without.
            bool bare = equals == std::string::npos;
            line.kind = t[0] == ';'  ? SettingsLine::Comment
                        : t[0] == '[' ? SettingsLine::UnclosedSection
                        : bare        ? SettingsLine::NotAnEntry
                                      : SettingsLine::Entry;
            line.name = UpToNul(bare ? t : ReaderTrim(t.substr(0, equals)));
            if (!bare)
                line.value = UpToNul(ReaderTrim(t.substr(equals + 1)));
            SettingsKey key = section >= 0 ? FindKey(line.name, section) : SettingsKeyCount;
            if (key != SettingsKeyCount && !repeated && !parsed.keyLine[section][key]) {
                parsed.keyLine[section][key] = number;
                parsed.keyValue[section][key] = line.value;
                parsed.keyBare[section][key] = bare;
            }
        }
        parsed.lines.push_back(line);
    }
    return parsed;
}

}  // namespace standin
