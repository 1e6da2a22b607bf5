/*
 * Compares a settings file with what the module made of it and words each difference as a warning.
 * CheckSettings leads: with no file to read it explains that and stops; otherwise it parses the
 * file's bytes and passes the result, with the module's values, through checks of single lines, of
 * the parser against the Windows profile reader, and of settings that clash. The checks share one
 * list of warnings and append to it, so their order is the order the pilot reads. Line numbers
 * come from the parsed file, where 0 stands for a key or section that is not there. CheckReport
 * then lays the list out for display.
 */
#include "standin/settings_check.h"

#include <windows.h>

#include <algorithm>
#include <cctype>

#include "standin/settings_parse.h"
#include "standin/text.h"

namespace standin {
namespace {

// A line as the pilot wrote it, cut to a readable length, with any control
// character shown as ?.
std::string Shown(const std::string& text) {
    // Text of up to 60 characters stays whole. From 61 on, 57 characters and three dots make
    // exactly 60 again.
    std::string shown = text.size() > 60 ? text.substr(0, 57) + "..." : text;
    // The cast matters: where char is signed, bytes from 0x80 up would be negative, and so below
    // 0x20, and letters beyond ASCII would turn into question marks.
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20)
            c = '?';
    return shown;
}

// Edit distance: the fewest insertions, deletions and replacements that turn a into b, ignoring
// case. It keeps one row of the usual table instead of the whole of it. "Lver" against "Lever"
// gives 1; an empty a gives the length of b.
size_t Distance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        // Holds the value up and to the left of the current cell, which the single row would
        // otherwise have overwritten.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // Saved before row[j] is replaced, as it becomes the diagonal for the next column.
            size_t up = row[j];
            bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
            // The three choices are dropping a character of a, inserting one of b, and matching or
            // replacing, which costs nothing when the letters agree.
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
        // Strictly less, so on a tie the name that comes first in the list is suggested.
        if (d < bestDistance) {
            bestDistance = d;
            best = candidate;
        }
    }
    // Two edits are allowed, or a third of the suggested name's length if that is more. For
    // "Sensitivity", 11 letters, that is 3. An empty list leaves the distance at npos, so nothing
    // is suggested.
    size_t allowed = std::max<size_t>(2, best.size() / 3);
    return bestDistance <= allowed ? " (did you mean " + best + "?)" : "";
}

// Names pilots write for the modifier keys, and the module's own name.
std::string ModifierSuggestion(const std::string& name) {
    const struct {
        const char* written;
        const char* meant;
    } aliases[] = {{"control", "Ctrl"}, {"ctl", "Ctrl"}, {"strg", "Ctrl"}, {"alternate", "Alt"},
                   {"menu", "Alt"}, {"altgr", "Alt"}, {"shft", "Shift"}, {"off", "None"}};
    // Asked before the spelling distance, which would miss some of these: "control" is three
    // deletions away from "Ctrl", and only two edits are allowed for a name that short.
    for (const auto& alias : aliases)
        if (Same(name, alias.written))
            return std::string(" (did you mean ") + alias.meant + "?)";
    return Nearest(name, {"None", "Shift", "Ctrl", "Alt"});
}

// The keys that may be suggested for a section: all of them for the main route, and for a held
// route only those marked inHeldRoutes. A suggestion therefore does not name a key that the
// section cannot take.
std::vector<std::string> KeyNames(int section) {
    std::vector<std::string> names;
    for (const SettingsKeyInfo& key : SettingsKeys)
        if (section == MainRoute || key.inHeldRoutes)
            names.push_back(key.name);
    return names;
}

// Gives Nearest its candidates for a misspelt section name, without brackets.
std::vector<std::string> SectionNames() {
    std::vector<std::string> names;
    for (const RouteInfo& route : RouteTable)
        names.push_back(route.section);
    return names;
}

// Builds the list shown after an unknown section name. The comma is left out for route 0, so this
// relies on MainRoute being 0.
std::string AllSections() {
    std::string all;
    for (int route = MainRoute; route < RouteCount; ++route)
        all += std::string(route ? ", " : "") + "[" + RouteTable[route].section + "]";
    return all;
}

std::string Where(int line) { return line ? "line " + std::to_string(line) + ": " : ""; }

// 0, 1, 2: the on, off and toggle switches; 3: the reload event.
std::string SwitchName(int which) { return SettingsKeys[SetControlActiveKey + which].name; }

// The value the module reads for a key of a section. A held route that does
// not exist reads nothing but its Forward and Back, which are 0.
uint32_t UsedValue(const WheelSettings& s, int section, SettingsKey key) {
    const RouteSettings& route = s.Routes[section];
    // Numbers and flags are returned alike as 32-bit values so that CheckValue can print and
    // compare them in one way. The lever is cast to unsigned here and cast back there to recognise
    // NoLever.
    switch (key) {
    case SensitivityKey: return s.Sensitivity;
    case SetControlActiveKey: return s.SetControlActive;
    case SetControlInactiveKey: return s.SetControlInactive;
    case ToggleControlKey: return s.ToggleControl;
    case ReloadSettingsKey: return s.ReloadSettings;
    case SwitchSoundKey: return s.SwitchSound;
    case ModifierKey: return s.Modifier;
    case LeverKey: return uint32_t(route.Lever);
    case NotchKey: return s.Notch;
    case FastWithinKey: return s.FastWithin;
    case WheelOverKey: return s.WheelOver;
    case IgnoreClass1Key:
    case IgnoreClass2Key:
    case IgnoreClass3Key:
    case IgnoreClass4Key: return 0;  // a name: the check reads it from the line
    case InvertKey: return route.Exists && route.Invert;
    case PassOnKey: return route.Exists && route.PassOn;
    case ForwardKey:
    case ForwardFastKey:
    case BackKey:
    // The four event keys must follow one another in the order of the turn kinds, since the
    // difference from ForwardKey is the index into Events.
    case BackFastKey: return route.Exists ? route.Events[key - ForwardKey] : 0;
    default: return 0;
    }
}

// What the module uses for a key when its line is deleted.
uint32_t DefaultValue(const WheelSettings& s, int section, SettingsKey key) {
    bool held = section != MainRoute;
    int lever = s.Routes[section].Lever;
    // Must come before the switch: with a lever in the section, deleting an event line brings back
    // the lever's event and not the general default.
    if (lever != NoLever && key >= ForwardKey && key <= BackFastKey)
        return Levers[lever].events[key - ForwardKey];
    switch (key) {
    case SensitivityKey: return DefaultSensitivity;
    case SetControlActiveKey: return DefaultSetControlActive;
    case SetControlInactiveKey: return DefaultSetControlInactive;
    case ToggleControlKey: return DefaultToggleControl;
    case ReloadSettingsKey: return DefaultReloadSettings;
    case PassOnKey: return held ? 0 : 1;
    // In a held route a fast turn without its own key takes the slow turn's event, so with
    // Forward=5 the default of ForwardFast is 5. The main route has fixed defaults instead.
    case ForwardFastKey: return held ? UsedValue(s, section, ForwardKey) : DefaultMainEvents[ForwardFastTurn];
    case BackFastKey: return held ? UsedValue(s, section, BackKey) : DefaultMainEvents[BackFastTurn];
    case ForwardKey: return held ? 0 : DefaultMainEvents[ForwardSlowTurn];
    case BackKey: return held ? 0 : DefaultMainEvents[BackSlowTurn];
    // Keys not named above get 0 here. For lever, modifier, window rule and class keys the result
    // is not used, as CheckValue returns before it looks at the fallback.
    default: return 0;
    }
}

// The profile reader's number for a plain decimal value: it reads at most 29
// characters, and wraps past 32 bits.
const size_t ReaderValueLength = 29;
// True when the value starts with an optional sign and a digit, and is not a 0 followed by a
// letter. "-5" and "12abc" pass, the text after the number being reported separately; "0x10",
// "abc" and a lone "+" do not.
bool PlainDecimal(const std::string& v) {
    size_t sign = v[0] == '-' || v[0] == '+';
    return v.size() > sign && std::isdigit(static_cast<unsigned char>(v[sign])) &&
           !(v.size() > sign + 1 && v[sign] == '0' && std::isalpha(static_cast<unsigned char>(v[sign + 1])));
}
// Computes in 32 bits on purpose, so that the result can be compared with the reader's:
// "4294967296" gives 0 and "-1" gives 4294967295. Digits after the 29th character are dropped, and
// the number ends at the first character that is not a digit.
uint32_t ReaderDecimal(const std::string& value) {
    std::string v = value.substr(0, ReaderValueLength);
    size_t i = v[0] == '-' || v[0] == '+';
    uint32_t number = 0;
    for (; i < v.size() && std::isdigit(static_cast<unsigned char>(v[i])); ++i)
        number = number * 10 + uint32_t(v[i] - '0');
    return v[0] == '-' ? 0u - number : number;
}

// One key=value line of a known key: is the value what the key wants?
void CheckValue(const SettingsKeyInfo& key, const std::string& value, uint32_t used,
                uint32_t fallback, int line, std::vector<std::string>& warnings) {
    std::string at = "line " + std::to_string(line) + ": " + key.name + "=" + Shown(value);
    std::string v = Unquoted(value);
    // Values that are names are dealt with first, each kind in a block that returns. Only numbers
    // and flags reach the code further down.
    if (key.value == LeverValue) {
        // The name ends at the first space, tab or semicolon. Comparing its length with that of
        // the whole value shows whether something follows it.
        std::string first = v.substr(0, v.find_first_of(" \t;"));
        std::vector<std::string> names;
        for (const LeverInfo& lever : Levers)
            names.push_back(lever.name);
        // The module's own result decides here: used holds NoLever when the module recognised no
        // name. Past this test it is a valid index into Levers.
        if (int32_t(used) == NoLever)
            warnings.push_back(at + " names no lever the module knows, so the route keeps the "
                                    "events it has without one" + Nearest(first, names) +
                                    " (WheelThrottleHost.exe --levers lists them)");
        else if (first.size() != v.size())
            warnings.push_back(at + " has text after the lever's name: the module reads " +
                               Levers[used].name + " and ignores the rest; put a comment on a "
                               "line of its own");
        return;
    }
    if (key.value == WheelOverValue) {
        std::string first = v.substr(0, v.find_first_of(" \t;"));
        // Looked up by name because the number alone cannot tell: a rule that is not known is used
        // as Any, just as a written Any is.
        bool known = false;
        for (const char* name : WheelOverNames)
            known = known || Same(first, name);
        if (!known)
            warnings.push_back(at + " names no rule the module knows (Any, View or Main): the "
                                    "module uses Any, and the wheel moves a lever over every window" +
                                    Nearest(first, {"Any", "View", "Main"}));
        else if (first.size() != v.size())
            warnings.push_back(at + " has text after the rule's name: the module reads " +
                               WheelOverNames[used] + " and ignores the rest; put a comment on a "
                               "line of its own");
        return;
    }
    if (key.value == ClassValue) {
        std::string first = v.substr(0, v.find_first_of(" \t;"));
        // One place of the capacity is kept for the terminating null.
        const size_t longest = ClassNameCapacity - 1;
        if (v.empty())
            warnings.push_back(at + " has no value: it names no window class");
        else if (Wide(first).size() > longest)
            warnings.push_back(at + " is " + std::to_string(Wide(first).size()) +
                               " characters long: the module reads only the first " +
                               std::to_string(longest) + ", so no window of that class is left "
                               "alone (a window class name that long is rare: check it with "
                               "WheelThrottleHost.exe --windows)");
        else if (first.size() != v.size())
            warnings.push_back(at + " has text after the class name: the module reads " + first +
                               " and ignores the rest; put a comment on a line of its own");
        return;
    }
    if (key.value == ModifierValue) {
        std::string first = v.substr(0, v.find_first_of(" \t;"));
        // An unknown key name is used as None, so the number in used cannot show the mistake and
        // the written name is compared instead.
        bool known = false;
        for (const char* name : ModifierNames)
            known = known || Same(first, name);
        if (!known)
            warnings.push_back(at + " names no key the module knows (None, Shift, Ctrl or Alt): "
                                    "the module uses None" + ModifierSuggestion(first));
        else if (first.size() != v.size())
            warnings.push_back(at + " has text after the key's name: the module reads " +
                               ModifierNames[used] + " and ignores the rest; put a comment on a "
                               "line of its own");
        return;
    }
    std::string number = std::to_string(used);
    // The advice to delete the line is given only when that would change the value in use.
    std::string deleted = used == fallback ? "" : "; delete the line for the default, " +
                                                      std::to_string(fallback);
    // The tests from here on build on one another: an empty value, no number at all, too long,
    // text after the number, then the range. Each returns, so a value gets one warning at most and
    // the later steps can rely on what the earlier ones ruled out.
    if (v.empty()) {
        warnings.push_back(at + " has no value: the module uses " + number + deleted);
        return;
    }
    if (!PlainDecimal(v)) {
        std::string what = key.value == FlagValue ? "is not 0 or 1" : "is not a decimal number";
        std::string effect = key.value == FlagValue ? (used ? " (on)" : " (off)") : "";
        warnings.push_back(at + " " + what + ": the module's reader reads it as " + number +
                           effect + deleted);
        return;
    }
    if (v.size() > ReaderValueLength) {
        warnings.push_back(at + " is " + std::to_string(v.size()) +
                           " characters long: the module's reader reads only the first " +
                           std::to_string(ReaderValueLength) + ", so the module uses " + number);
        return;
    }
    // The search starts after a sign, so it finds the end of the digits. For "120 ; fast" it gives
    // 3, and the trimmed rest begins with a semicolon, which adds the advice about comments.
    size_t digits = v.find_first_not_of("0123456789", v[0] == '-' || v[0] == '+' ? 1 : 0);
    if (digits != std::string::npos) {
        std::string rest = Trim(v.substr(digits));
        warnings.push_back(at + " has text after the number: the module reads " + number +
                           " and ignores the rest" +
                           (rest[0] == ';' || rest[0] == '#' ? "; put a comment on a line of its own"
                                                             : ""));
        return;
    }
    // From here the value is a sign, if there is one, and digits only, at most 29 characters in
    // all.
    std::string plain = v[0] == '+' ? v.substr(1) : v;
    bool negative = plain[0] == '-';
    std::string magnitude = negative ? plain.substr(1) : plain;
    // Drops leading zeros but keeps the last digit: "007" becomes "7" and "000" becomes "0".
    // Without the limit of size minus 1, a value of zeros alone would be emptied and std::stoull
    // would throw.
    magnitude.erase(0, std::min(magnitude.find_first_not_of('0'), magnitude.size() - 1));
    // Without leading zeros, more digits mean a larger number, and two texts of ten digits compare
    // in the same order as their numbers. So "4294967296" is found too large without being
    // converted.
    bool past32 = magnitude.size() > 10 || (magnitude.size() == 10 && magnitude > "4294967295");
    // At most ten digits get this far, so the conversion cannot overflow. A number past 32 bits is
    // given as 0 here, and for that reason the range tests ask past32 as well.
    unsigned long long parsed = past32 ? 0 : std::stoull(magnitude);
    switch (key.value) {
    case WordValue:
        // The minus sign is tested by itself because parsed holds only the digits: for "-5" it is
        // 5.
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
    // These kinds have returned above. They are listed so that the switch names them without a
    // default.
    case ModifierValue:
    case LeverValue:
    case WheelOverValue:
    case ClassValue:
        break;
    }
}

// Goes through the lines in file order and gives a line one warning at most. The tests run from
// the outside in: the kind of line, its section, its key, a repeat, and last the value, so a value
// is checked only if the module reads that line.
void CheckLines(const SettingsFile& file, const ParsedSettings& parsed,
                std::vector<std::string>& warnings) {
    // The check goes on after this warning, since the reader may still find keys in such a file
    // and the pilot should see what comes of them.
    if (!parsed.notPlainText.empty())
        warnings.push_back("the file is not plain text: " + parsed.notPlainText +
                           ". Save it as plain text (ANSI or UTF-8); what the module reads from "
                           "it now is shown below");
    for (const SettingsLine& line : parsed.lines) {
        std::string at = "line " + std::to_string(line.number) + ": ";
        switch (line.kind) {
        case SettingsLine::Blank:
        case SettingsLine::Comment:
            continue;
        case SettingsLine::Section:
            // A negative section is a name that is not in RouteTable, so it must not be used as an
            // index. Sections that are known but come a second time are told apart by repeated.
            if (line.section < 0)
                warnings.push_back(at + "the module knows no section [" + Shown(line.name) +
                                   "], so it reads nothing below it" +
                                   Nearest(line.name, SectionNames()) + "; its sections are " +
                                   AllSections());
            else if (line.repeated)
                warnings.push_back(at + "a second [" + std::string(RouteTable[line.section].section) +
                                   "] section: the module reads only the first one, so the keys "
                                   "below are ignored");
            continue;
        case SettingsLine::UnclosedSection: {
            // A section line without its bracket does not start a section, so line.section is here
            // the one still in force from above. The text says what that means for the keys that
            // follow.
            std::string stay =
                line.section == BeforeAnySection
                    ? "the keys below it come before any section and are not read"
                : line.section < 0 || line.repeated
                    ? "the keys below it stay in the section above, which the module does not read"
                    : "the keys below it stay in [" +
                          std::string(RouteTable[line.section].section) + "]";
            warnings.push_back(at + Shown(line.text) + " has no closing ]: the module does not "
                               "read it as a section, so " + stay);
            continue;
        }
        case SettingsLine::NotAnEntry:
            warnings.push_back(at + Shown(line.text) + " is not a key=value line: the module "
                               "ignores it" + (line.text[0] == '#' ? "; comments start with ;" : ""));
            continue;
        case SettingsLine::Entry:
            break;
        }
        // Only a line with an equals sign gets here, such as "#Notch=120". It is an entry whose
        // key starts with #, unlike the # lines without a key, which are dealt with above.
        if (line.name[0] == '#') {
            warnings.push_back(at + Shown(line.text) + ": comments start with ; in this file, "
                               "not #, so the module reads a key named " + Shown(line.name) +
                               " and ignores it");
            continue;
        }
        // Tested before the general check for a negative section, so that these lines get a
        // warning of their own; they have no section line at which it could have been given.
        if (line.section == BeforeAnySection) {
            warnings.push_back(at + Shown(line.text) + " comes before any section: the module "
                               "ignores it; put it under [Config]");
            continue;
        }
        if (line.section < 0 || line.repeated)
            continue;  // said once, at the section
        SettingsKey key = FindKey(line.name, line.section);
        // FindKey returns SettingsKeyCount for a name that the section does not know, and that
        // value is not a valid index into SettingsKeys.
        if (key == SettingsKeyCount) {
            std::string section = RouteTable[line.section].section;
            // The key exists, but only in the main section. If this line is in the main section
            // itself, the same search fails again and the next branches take over.
            if (FindKey(line.name, MainRoute) != SettingsKeyCount)
                warnings.push_back(at + SettingsKeys[FindKey(line.name, MainRoute)].name +
                                   " is not a key of [" + section + "]: the module ignores it "
                                   "here; it belongs under [Config], where it applies to every route");
            else if (Lower(line.name).compare(0, 11, "ignoreclass") == 0 && line.section == MainRoute)
                warnings.push_back(at + "the module knows no key " + Shown(line.name) +
                                   " and ignores it: it reads IgnoreClass1 to IgnoreClass" +
                                   std::to_string(IgnoreClassCount) + " only");
            else
                warnings.push_back(at + "the module knows no key " + Shown(line.name) + " in [" +
                                   section + "] and ignores it" +
                                   Nearest(line.name, KeyNames(line.section)));
            continue;
        }
        // keyLine keeps the first line of a key in its section. Later ones are named as repeats
        // and their values are not checked, because the module does not use them.
        int firstLine = parsed.keyLine[line.section][key];
        if (firstLine != line.number) {
            warnings.push_back(at + SettingsKeys[key].name + " appears again in [" +
                               RouteTable[line.section].section +
                               "]: the module uses the first one, on line " +
                               std::to_string(firstLine));
            continue;
        }
        CheckValue(SettingsKeys[key], line.value, UsedValue(file.values, line.section, key),
                   DefaultValue(file.values, line.section, key), line.number, warnings);
    }
}

// The profile reader is the referee: for every key of every section, what
// the check parsed must be what the reader returns. A difference is the
// check's own fault; it is said, so that it can be mended.
void CheckAgainstReader(const SettingsFile& file, const ParsedSettings& parsed,
                        std::vector<std::string>& warnings) {
    std::wstring path = Wide(file.path);
    // Passed to the reader as the default, so that a key which is missing can be told from one
    // that is there but empty.
    const wchar_t absent[] = L"\x01";
    for (int route = MainRoute; route < RouteCount; ++route) {
        std::wstring section = Wide(RouteTable[route].section);
        for (int k = 0; k < SettingsKeyCount; ++k) {
            // Keys that apply only to the main section are not compared in held sections, where
            // the module does not read them.
            if (route != MainRoute && !SettingsKeys[k].inHeldRoutes)
                continue;
            std::wstring name = Wide(SettingsKeys[k].name);
            wchar_t text[1024];
            GetPrivateProfileStringW(section.c_str(), name.c_str(), absent, text, 1024, path.c_str());
            bool readerHas = std::wstring(text) != absent;
            int line = parsed.keyLine[route][k];
            // The profile functions drop a pair of quotes around a value, so the parsed text has
            // to lose them too before the two are compared.
            std::string ours = Unquoted(parsed.keyValue[route][k]);
            std::string theirs = Utf8(text, wcslen(text));
            std::string differs;
            // Both must agree on whether the key is there, and if it is, on its text. The numbers
            // are compared only when this holds.
            if (readerHas != (line != 0) || (readerHas && theirs != ours)) {
                differs = readerHas ? "the reader reads \"" + Shown(theirs) + "\"" : "the reader reads nothing";
            } else if (line && SettingsKeys[k].value != ModifierValue &&
                       SettingsKeys[k].value != LeverValue && SettingsKeys[k].value != WheelOverValue &&
                       SettingsKeys[k].value != ClassValue && !ours.empty() && PlainDecimal(ours)) {
                // Asks the reader for the number too, because equal text does not prove that both
                // convert it alike, for example when it is past 32 bits. Names, empty values and
                // values that are not plain decimals are left out.
                UINT number = GetPrivateProfileIntW(section.c_str(), name.c_str(), 0, path.c_str());
                if (number != ReaderDecimal(ours))
                    differs = "the reader reads the number " + std::to_string(number) +
                              ", the check " + std::to_string(ReaderDecimal(ours));
            }
            if (!differs.empty())
                warnings.push_back(Where(line) + "the check and the module's reader disagree "
                                   "about [" + std::string(RouteTable[route].section) + "] " +
                                   SettingsKeys[k].name + ": " + differs + " (the module uses "
                                   "what the reader reads; this is the check's fault)");
        }
    }
}

// Settings that are each fine but do not work together, or do what a pilot
// would not expect.
void CheckTogether(const SettingsFile& file, const ParsedSettings& parsed,
                   std::vector<std::string>& warnings) {
    const WheelSettings& s = file.values;
    // The three switching events and the reload event, in the order of their keys.
    const uint32_t switches[4] = {s.SetControlActive, s.SetControlInactive, s.ToggleControl,
                                  s.ReloadSettings};
    // Works because the three switching keys and the reload key follow one another in SettingsKey.
    // It returns 0 for a key that is not in the file.
    auto switchLine = [&](int which) { return parsed.keyLine[MainRoute][SetControlActiveKey + which]; };
    // Compares each pair of the three switching events once. The reload event is handled apart,
    // because it does not change the control and may be off.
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
            // Points at the later key of the pair if it is in the file, otherwise at the earlier
            // one. When both are defaults the warning has no line number.
            warnings.push_back(Where(switchLine(b) ? switchLine(b) : switchLine(a)) + SwitchName(a) + " and " + SwitchName(b) +
                               " are both " + std::to_string(switches[a]) +
                               ": that one event does both, in the order on, off, over, so " +
                               effect);
        }
        // A reload event of 0 is off, so it is not compared.
        if (s.ReloadSettings && s.ReloadSettings == switches[a])
            warnings.push_back(Where(switchLine(3) ? switchLine(3) : switchLine(a)) +
                               "ReloadSettings and " + SwitchName(a) + " are both " +
                               std::to_string(s.ReloadSettings) + ": that one event switches "
                               "the control and reads the settings again");
    }
    for (int which = 0; which < 4; ++which) {
        if (which == 3 && !s.ReloadSettings)
            continue;
        for (int route = MainRoute; route < RouteCount; ++route) {
            const RouteSettings& r = s.Routes[route];
            std::string keys;
            // The test of r.Exists ends the loop at once for a route that is not in use.
            for (int kind = 0; kind < TurnKinds && r.Exists; ++kind) {
                // Event 0 sends nothing, so it does not count as a match even with a switch that
                // is 0.
                if (!r.Events[kind] || r.Events[kind] != switches[which])
                    continue;
                int keyLine = parsed.keyLine[route][ForwardKey + kind];
                // Says where the event comes from, so that the pilot knows what to change: a line
                // of its own, the lever named in the section, or the default.
                std::string from = keyLine ? " on line " + std::to_string(keyLine)
                                   : r.Lever != NoLever
                                       ? std::string(" by the lever ") + Levers[r.Lever].name
                                       : " by default";
                keys += std::string(keys.empty() ? "" : ", ") + SettingsKeys[ForwardKey + kind].name + from;
            }
            if (keys.empty())
                continue;
            warnings.push_back(Where(switchLine(which)) + SwitchName(which) + " is " +
                               std::to_string(switches[which]) + ", which the wheel also sends ([" +
                               RouteTable[route].section + "] " + keys +
                               (which == 3 ? "): every such turn reads the settings again too"
                                           : "): every such turn switches the wheel control too"));
        }
    }
    // Indexed by s.Modifier, so it must keep the order of ModifierNames: None, Shift, Ctrl, Alt.
    // None has no route. With Modifier=Ctrl and a [Ctrl] route, holding Ctrl picks that route, and
    // without Ctrl the main route does not act.
    const int modifierRoute[4] = {-1, ShiftRoute, CtrlRoute, AltRoute};
    int shadowed = modifierRoute[s.Modifier];
    if (shadowed > 0 && s.Routes[shadowed].Exists) {
        warnings.push_back(Where(parsed.keyLine[MainRoute][ModifierKey]) + "Modifier is " + ModifierNames[s.Modifier] + ", but " +
                           ModifierNames[s.Modifier] + " also picks the [" +
                           RouteTable[shadowed].section +
                           "] route, so the main route is never taken and its events never sent");
    }
    for (int route = CtrlRoute; route < RouteCount; ++route) {
        // The section is written in the file, yet the module made no route of it. Sections that
        // are not in the file give no warning.
        if (parsed.sectionLine[route] && !s.Routes[route].Exists)
            warnings.push_back("line " + std::to_string(parsed.sectionLine[route]) + ": [" +
                               RouteTable[route].section + "] has no Forward or Back event, so it is "
                               "no route: with " + RouteTable[route].section +
                               " held the wheel takes the main route");
    }
    // An event key beside a lever overrides the lever's event for that turn.
    for (int route = MainRoute; route < RouteCount; ++route) {
        const RouteSettings& r = s.Routes[route];
        if (r.Lever == NoLever)
            continue;
        for (int kind = 0; kind < TurnKinds; ++kind) {
            int line = parsed.keyLine[route][ForwardKey + kind];
            // Only a line that is really written and gives a different event is reported.
            // Repeating the lever's own number changes nothing, so it passes without a word.
            if (line && r.Events[kind] != Levers[r.Lever].events[kind])
                warnings.push_back(Where(line) + SettingsKeys[ForwardKey + kind].name + " is " +
                                   std::to_string(r.Events[kind]) + ": in [" +
                                   RouteTable[route].section + "] it overrides the lever " +
                                   Levers[r.Lever].name + "'s own event, " +
                                   std::to_string(Levers[r.Lever].events[kind]));
        }
    }
    if (s.WheelOver == OverAnyWindow) {
        for (int n = 0; n < IgnoreClassCount; ++n) {
            int line = parsed.keyLine[MainRoute][IgnoreClass1Key + n];
            // An empty IgnoreClass line is passed over here, as CheckValue has already reported
            // it.
            if (line && s.IgnoreClass[n][0])
                warnings.push_back(Where(line) + "IgnoreClass" + std::to_string(n + 1) +
                                   " names a class, but WheelOver is Any, so the wheel moves a "
                                   "lever over every window all the same: set WheelOver=View");
        }
    }
    // Needs the line in the file, because this is about what the pilot wrote.
    if (parsed.keyLine[MainRoute][SensitivityKey] && s.Sensitivity == 0)
        warnings.push_back(Where(parsed.keyLine[MainRoute][SensitivityKey]) +
                           "Sensitivity is 0: every turn is bigger than that, so every turn is "
                           "fast; 120 is one notch of a common wheel");
    if (s.FastWithin >= 1000)
        warnings.push_back(Where(parsed.keyLine[MainRoute][FastWithinKey]) + "FastWithin is " +
                           std::to_string(s.FastWithin) + " ms, a second or more: nearly every "
                           "turn follows the last one the same way within that time, so nearly "
                           "every turn is fast; 60 or so makes only a quick spin fast");
}

// Everything up to and including the last slash, so a file name can be added directly. With no
// slash, npos plus 1 wraps to 0 and the result is empty.
std::string Folder(const std::string& path) { return path.substr(0, path.find_last_of("\\/") + 1); }

// Counterpart of Folder: the part after the last slash, or the whole path when it has none.
std::string FileName(const std::string& path) { return path.substr(path.find_last_of("\\/") + 1); }

// A settings file under a name the module does not read.
void CheckLookAlikes(const SettingsFile& file, std::vector<std::string>& warnings) {
    std::string folder = Folder(file.path), name = FileName(file.path);
    // The settings file's name without its extension, in lower case like the names it is compared
    // with.
    std::string stem = Lower(name.substr(0, name.rfind('.')));
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(Wide(folder + "*").c_str(), &found);
    // If the folder cannot be listed there is nothing to suggest, and there is no search handle to
    // close.
    if (search == INVALID_HANDLE_VALUE)
        return;
    // Kept back until the search ends, so that the likelier mistakes, a doubled extension or a
    // .txt file, are listed first.
    std::vector<std::string> others;
    do {
        // In a do loop, continue goes to the condition, so FindNextFileW still moves on to the
        // next entry.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        std::string other = Utf8(found.cFileName, wcslen(found.cFileName));
        std::string lower = Lower(other);
        if (Same(other, name))
            continue;
        // Catches a name that goes on after the full file name. If the module reads wheel.ini,
        // then wheel.ini.txt matches here, while wheel.txt falls to the next test.
        if (lower.compare(0, Lower(name).size() + 1, Lower(name) + ".") == 0)
            warnings.push_back("the file " + other + " is there, but the module reads " + name +
                               ": Windows hides the last extension, so the file's real name has "
                               "one too many; rename it to " + name);
        else if (lower == stem + ".txt")
            warnings.push_back("the file " + other + " is there, but the module reads " + name +
                               ": it was saved as a text document; rename it to " + name +
                               " (in Notepad, save it with \"All files\" as the type)");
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

// The early returns keep the later checks from running on a file that gives them nothing to read.
// Only a file that was found and had content is parsed, including one whose reading was
// SettingsFileKeptChanging.
std::vector<std::string> CheckSettings(const std::string& modulePath, const SettingsFile& file) {
    std::vector<std::string> warnings;
    if (file.path.empty()) {
        warnings.push_back("the module's path, " + modulePath + ", is too long to name a settings "
                           "file beside it, so the defaults apply: move it to a shorter path");
        return warnings;
    }
    // The warnings may stay empty here: a missing file is no mistake in itself, and CheckReport
    // says that the defaults apply.
    if (!file.found) {
        CheckLookAlikes(file, warnings);
        return warnings;
    }
    if (file.reading == SettingsFileEmpty || file.reading == SettingsFileUnreadable) {
        warnings.push_back(ReadingWords(file.reading) + ": at a start the module uses the "
                           "defaults, and the reload event keeps the settings in use until "
                           "the module can read the file again");
        return warnings;
    }
    // The bytes are read again here for the parser, while the values come from file, as the module
    // read them.
    std::string bytes;
    ReadWholeFile(file.path, bytes);
    ParsedSettings parsed = ParseSettings(bytes);
    CheckLines(file, parsed, warnings);
    // Put at the front because it explains why the keys have no effect. It is not added when the
    // file is not plain text, since that warning already gives the cause.
    if (!parsed.sectionLine[MainRoute] && parsed.notPlainText.empty())
        warnings.insert(warnings.begin(), "the file has no [Config] section: the module reads its "
                                          "keys only from under a [Config] line, so the defaults "
                                          "apply");
    CheckAgainstReader(file, parsed, warnings);
    // Runs last, so warnings about how settings work together follow those about single lines.
    CheckTogether(file, parsed, warnings);
    return warnings;
}

// Lays out the list from CheckSettings, one warning a line. When the module did not load, a line
// saying so comes first, and what follows covers the settings file alone.
std::vector<std::string> CheckReport(const SettingsFile& file,
                                     const std::vector<std::string>& warnings, bool loaded) {
    std::vector<std::string> lines;
    std::string subject = file.path.empty() ? "the settings" : file.path;
    if (!loaded)
        lines.push_back("Check:    the setup cannot be checked, as the module does not load; "
                        "its settings file alone:");
    // Both texts are 10 characters wide, so the result stands in the same column whether or not
    // the line above has taken the "Check:" label.
    std::string heading = loaded ? "Check:    " : "          ";
    if (warnings.empty()) {
        // Even without warnings it says that the file is not there, so that "nothing to report" is
        // not taken to mean that a file was read. With an empty path there is no file name to say
        // it of.
        lines.push_back(heading + "nothing to report in " + subject +
                        (file.found || file.path.empty() ? "" : " (not there: the defaults apply)"));
        return lines;
    }
    lines.push_back(heading + std::to_string(warnings.size()) +
                    (warnings.size() == 1 ? " warning" : " warnings") + " about " + subject);
    for (const std::string& warning : warnings)
        lines.push_back("  ! " + warning);
    return lines;
}

}  // namespace standin
