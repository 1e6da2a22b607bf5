#include "standin/settings_check.h"

#include "standin/text.h"

#include <windows.h>

#include <algorithm>
#include <cctype>

namespace standin {
namespace {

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

// A line as the pilot wrote it, cut to a readable length.
std::string Shown(const std::string& text) {
    return text.size() > 60 ? text.substr(0, 57) + "..." : text;
}

size_t Distance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t up = row[j];
            bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// " (did you mean X?)" for the nearest known name, when one is near enough.
std::string Nearest(const std::string& name, const std::vector<std::string>& known) {
    std::string best;
    size_t bestDistance = std::string::npos;
    for (const std::string& candidate : known) {
        size_t d = Distance(name, candidate);
        if (d < bestDistance) {
            bestDistance = d;
            best = candidate;
        }
    }
    size_t allowed = std::max<size_t>(2, best.size() / 3);
    return bestDistance <= allowed ? " (did you mean " + best + "?)" : "";
}

int SectionIndex(const std::string& name) {
    for (int route = MainRoute; route < RouteCount; ++route)
        if (Same(name, RouteTable[route].section))
            return route;
    return -1;
}

// The key of that name in the section, or SettingsKeyCount.
SettingsKey FindKey(const std::string& name, int section) {
    for (int key = 0; key < SettingsKeyCount; ++key)
        if (Same(name, SettingsKeys[key].name) &&
            (section == MainRoute || SettingsKeys[key].inHeldRoutes))
            return SettingsKey(key);
    return SettingsKeyCount;
}

std::vector<std::string> KeyNames(int section) {
    std::vector<std::string> names;
    for (const SettingsKeyInfo& key : SettingsKeys)
        if (section == MainRoute || key.inHeldRoutes)
            names.push_back(key.name);
    return names;
}

std::vector<std::string> SectionNames() {
    std::vector<std::string> names;
    for (const RouteInfo& route : RouteTable)
        names.push_back(route.section);
    return names;
}

std::string AllSections() {
    std::string all;
    for (int route = MainRoute; route < RouteCount; ++route)
        all += std::string(route ? ", " : "") + "[" + RouteTable[route].section + "]";
    return all;
}

// The line each key of each section was first set on (0: not set), and each
// section's line, for the cross-checks.
struct Parsed {
    bool configSeen = false;
    int keyLine[RouteCount][SettingsKeyCount] = {};
    int sectionLine[RouteCount] = {};
};

std::string Where(int line) { return line ? "line " + std::to_string(line) + ": " : ""; }

// 0, 1, 2: the on, off and toggle switches.
std::string SwitchName(int which) { return SettingsKeys[SetControlActiveKey + which].name; }

// The value text as the reader sees it: without surrounding quotes.
std::string Unquoted(const std::string& value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// One key=value line of a known key: is the value what the key wants?
void CheckValue(const SettingsKeyInfo& key, const std::string& value, uint32_t used, int line,
                std::vector<std::string>& warnings) {
    std::string at = "line " + std::to_string(line) + ": " + key.name + "=" + Shown(value);
    std::string v = Unquoted(value);
    if (key.value == ModifierValue) {
        std::string first = v.substr(0, v.find_first_of(" \t;"));
        bool known = false;
        for (const char* name : ModifierNames)
            known = known || Same(first, name);
        if (!known)
            warnings.push_back(at + " names no key the module knows (None, Shift, Ctrl or Alt): "
                                    "the module uses None" + Nearest(first, {"None", "Shift", "Ctrl", "Alt"}));
        else if (first.size() != v.size())
            warnings.push_back(at + " has text after the key's name: the module reads " +
                               ModifierNames[used] + " and ignores the rest; put a comment on a "
                               "line of its own");
        return;
    }
    std::string number = std::to_string(used);
    if (v.empty()) {
        warnings.push_back(at + " has no value: the module uses " + number);
        return;
    }
    size_t digits = v.find_first_not_of("0123456789", v[0] == '-' || v[0] == '+' ? 1 : 0);
    bool signedStart = v[0] == '-' || v[0] == '+';
    bool leading = v.size() > (signedStart ? 1u : 0u) && std::isdigit(static_cast<unsigned char>(v[signedStart]));
    if (!leading || v.compare(0, 2, "0x") == 0 || v.compare(0, 2, "0X") == 0) {
        std::string what = key.value == FlagValue ? "is not 0 or 1" : "is not a whole number";
        std::string effect = key.value == FlagValue ? (used ? " (on)" : " (off)")
                             : std::string(key.name) == "Sensitivity" && used == 0
                                 ? ", so every turn is fast"
                                 : "";
        warnings.push_back(at + " " + what + ": the module reads it as " + number + effect);
        return;
    }
    if (digits != std::string::npos) {
        std::string rest = Trim(v.substr(digits));
        warnings.push_back(at + " has text after the number: the module reads " + number +
                           " and ignores the rest" +
                           (rest[0] == ';' || rest[0] == '#' ? "; put a comment on a line of its own"
                                                             : ""));
        return;
    }
    std::string plain = v[0] == '+' ? v.substr(1) : v;
    bool negative = plain[0] == '-';
    std::string magnitude = negative ? plain.substr(1) : plain;
    magnitude.erase(0, std::min(magnitude.find_first_not_of('0'), magnitude.size() - 1));
    bool past32 = magnitude.size() > 10 || (magnitude.size() == 10 && magnitude > "4294967295");
    unsigned long long parsed = past32 ? 0 : std::stoull(magnitude);
    switch (key.value) {
    case WordValue:
        if (negative || past32 || parsed > 65535)
            warnings.push_back(at + " is out of its range, 0 to 65535: the module uses " + number);
        break;
    case EventValue:
        if (negative || past32)
            warnings.push_back(at + " is out of its range, 0 to 4294967295: the module reads it as " +
                               number);
        break;
    case FlagValue:
        if (negative || past32 || parsed > 1)
            warnings.push_back(at + " should be 0 or 1: the module takes any number but 0 as on");
        break;
    case ModifierValue:
        break;
    }
}

// The value the module reads for a key of a section. A held route that does
// not exist reads nothing but its Forward and Back, which are 0.
uint32_t UsedValue(const WheelSettings& s, int section, SettingsKey key) {
    const RouteSettings& route = s.Routes[section];
    switch (key) {
    case SensitivityKey: return s.Sensitivity;
    case SetControlActiveKey: return s.SetControlActive;
    case SetControlInactiveKey: return s.SetControlInactive;
    case ToggleControlKey: return s.ToggleControl;
    case ModifierKey: return s.Modifier;
    case NotchKey: return s.Notch;
    case FastWithinKey: return s.FastWithin;
    case InvertKey: return route.Exists && route.Invert;
    case PassOnKey: return route.Exists && route.PassOn;
    default: return route.Exists ? route.Events[key - ForwardKey] : 0;
    }
}

std::string ReadAsText(const std::string& path) {
    std::string bytes;
    ReadWholeFile(path, bytes);
    // The reader takes UTF-16 too; the check reads its ASCII.
    if (bytes.compare(0, 2, "\xFF\xFE") == 0) {
        std::string narrow;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            narrow += bytes[i + 1] ? '?' : bytes[i];
        return narrow;
    }
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        return bytes.substr(3);
    return bytes;
}

void CheckLines(const SettingsFile& file, Parsed& parsed, std::vector<std::string>& warnings) {
    std::vector<std::string> lines = SplitLines(ReadAsText(file.path));
    int section = -2;  // -2: before any section; -1: an unknown one
    bool ignoredSection = false;
    bool seen[RouteCount] = {};
    for (int number = 1; number <= int(lines.size()); ++number) {
        std::string line = Trim(lines[number - 1]);
        std::string at = "line " + std::to_string(number) + ": ";
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            if (close == std::string::npos) {
                warnings.push_back(at + Shown(line) + " has no closing ]: the module sees no "
                                   "section there, and the keys below it are not read");
                section = -1;
                continue;
            }
            std::string name = Trim(line.substr(1, close - 1));
            section = SectionIndex(name);
            ignoredSection = false;
            if (section < 0) {
                warnings.push_back(at + "the module knows no section [" + Shown(name) +
                                   "], so it reads nothing below it" +
                                   Nearest(name, SectionNames()) + "; its sections are " +
                                   AllSections());
            } else if (seen[section]) {
                warnings.push_back(at + "a second [" + std::string(RouteTable[section].section) +
                                   "] section: the module reads only the first one, so the keys "
                                   "below are ignored");
                ignoredSection = true;
            } else {
                seen[section] = true;
                parsed.sectionLine[section] = number;
                parsed.configSeen = parsed.configSeen || section == MainRoute;
            }
            continue;
        }
        size_t equals = line.find('=');
        if (equals == std::string::npos) {
            warnings.push_back(at + Shown(line) + " is not a key=value line: the module ignores it" +
                               (line[0] == '#' ? "; comments start with ;" : ""));
            continue;
        }
        std::string name = Trim(line.substr(0, equals));
        std::string value = Trim(line.substr(equals + 1));
        if (section == -2) {
            warnings.push_back(at + Shown(line) + " comes before any section: the module ignores "
                               "it; put it under [Config]");
            continue;
        }
        if (section == -1 || ignoredSection)
            continue;  // said once, at the section
        SettingsKey key = FindKey(name, section);
        if (key == SettingsKeyCount) {
            warnings.push_back(at + "the module knows no key " + Shown(name) + " in [" +
                               RouteTable[section].section + "] and ignores it" +
                               Nearest(name, KeyNames(section)));
            continue;
        }
        int& firstLine = parsed.keyLine[section][key];
        if (firstLine) {
            warnings.push_back(at + SettingsKeys[key].name + " appears again in [" +
                               RouteTable[section].section + "]: the module uses the first one, on line " +
                               std::to_string(firstLine));
            continue;
        }
        firstLine = number;
        CheckValue(SettingsKeys[key], value, UsedValue(file.values, section, key), number,
                   warnings);
    }
}

// Settings that are each fine but do not work together.
void CheckTogether(const SettingsFile& file, const Parsed& parsed,
                   std::vector<std::string>& warnings) {
    const WheelSettings& s = file.values;
    const uint32_t switches[3] = {s.SetControlActive, s.SetControlInactive, s.ToggleControl};
    auto switchLine = [&](int which) { return parsed.keyLine[MainRoute][SetControlActiveKey + which]; };
    for (int a = 0; a < 3; ++a) {
        for (int b = a + 1; b < 3; ++b) {
            if (switches[a] != switches[b])
                continue;
            // What the shared event does from on and from off, in the order on, off, over.
            auto after = [&](int32_t before) {
                int32_t now = before;
                if (switches[a] == switches[0]) now = 1;
                if (switches[a] == switches[1]) now = 0;
                if (switches[a] == switches[2]) now = !now;
                return now;
            };
            std::string effect = after(0) == after(1)
                                     ? std::string("it always leaves the control ") +
                                           (after(0) ? "on" : "off")
                                     : "it switches the control over";
            warnings.push_back(Where(switchLine(b) ? switchLine(b) : switchLine(a)) + SwitchName(a) + " and " + SwitchName(b) +
                               " are both " + std::to_string(switches[a]) +
                               ": that one event does both, in the order on, off, over, so " +
                               effect);
        }
    }
    for (int which = 0; which < 3; ++which) {
        for (int route = MainRoute; route < RouteCount; ++route) {
            const RouteSettings& r = s.Routes[route];
            std::string keys;
            for (int kind = 0; kind < TurnKinds && r.Exists; ++kind)
                if (r.Events[kind] && r.Events[kind] == switches[which])
                    keys += std::string(keys.empty() ? "" : ", ") +
                            SettingsKeys[ForwardKey + kind].name;
            if (keys.empty())
                continue;
            warnings.push_back(Where(switchLine(which)) + SwitchName(which) + " is " +
                               std::to_string(switches[which]) + ", which the wheel also sends ([" +
                               RouteTable[route].section + "] " + keys +
                               "): every such turn switches the wheel control too");
        }
    }
    const int modifierRoute[4] = {-1, ShiftRoute, CtrlRoute, AltRoute};
    int shadowed = modifierRoute[s.Modifier];
    if (shadowed > 0 && s.Routes[shadowed].Exists) {
        warnings.push_back(Where(parsed.keyLine[MainRoute][ModifierKey]) + "Modifier is " + ModifierNames[s.Modifier] + ", but " +
                           ModifierNames[s.Modifier] + " also picks the [" +
                           RouteTable[shadowed].section +
                           "] route, so the main route is never taken and its events never sent");
    }
    for (int route = CtrlRoute; route < RouteCount; ++route) {
        if (parsed.sectionLine[route] && !s.Routes[route].Exists)
            warnings.push_back("line " + std::to_string(parsed.sectionLine[route]) + ": [" +
                               RouteTable[route].section + "] has no Forward or Back event, so it is "
                               "no route: with " + RouteTable[route].section +
                               " held the wheel takes the main route");
    }
}

std::string Folder(const std::string& path) { return path.substr(0, path.find_last_of("\\/") + 1); }

std::string FileName(const std::string& path) { return path.substr(path.find_last_of("\\/") + 1); }

// A settings file under a name the module does not read.
void CheckLookAlikes(const SettingsFile& file, std::vector<std::string>& warnings) {
    std::string folder = Folder(file.path), name = FileName(file.path);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(Wide(folder + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    std::vector<std::string> others;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        std::string other = Utf8(found.cFileName, wcslen(found.cFileName));
        std::string lower = Lower(other);
        if (Same(other, name))
            continue;
        if (lower.compare(0, Lower(name).size() + 1, Lower(name) + ".") == 0)
            warnings.push_back("the file " + other + " is there, but the module reads " + name +
                               ": Windows hides the last extension, so the file's real name has "
                               "one too many; rename it to " + name);
        else if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".ini") == 0)
            others.push_back(other);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    for (const std::string& other : others)
        warnings.push_back("the file " + other + " is there, but the module reads " + name +
                           " (the settings file takes the DLL's name): if it holds the module's "
                           "settings, rename it to " + name);
}

}  // namespace

std::vector<std::string> CheckSettings(const std::string& modulePath, const SettingsFile& file) {
    std::vector<std::string> warnings;
    if (file.path.empty()) {
        warnings.push_back("the module's path, " + modulePath + ", is too long to name a settings "
                           "file beside it, so the defaults apply: move it to a shorter path");
        return warnings;
    }
    if (!file.found) {
        CheckLookAlikes(file, warnings);
        return warnings;
    }
    Parsed parsed;
    CheckLines(file, parsed, warnings);
    if (!parsed.configSeen)
        warnings.insert(warnings.begin(), "the file has no [Config] section: the module reads its "
                                          "keys only from under a [Config] line, so the defaults "
                                          "apply");
    CheckTogether(file, parsed, warnings);
    return warnings;
}

std::vector<std::string> CheckReport(const SettingsFile& file,
                                     const std::vector<std::string>& warnings) {
    std::vector<std::string> lines;
    std::string subject = file.path.empty() ? "the settings" : file.path;
    if (warnings.empty()) {
        lines.push_back("Check:    nothing to report in " + subject +
                        (file.found || file.path.empty() ? "" : " (not there: the defaults apply)"));
        return lines;
    }
    lines.push_back("Check:    " + std::to_string(warnings.size()) +
                    (warnings.size() == 1 ? " warning" : " warnings") + " about " + subject);
    for (const std::string& warning : warnings)
        lines.push_back("  ! " + warning);
    return lines;
}

}  // namespace standin
