/*
 * Compares a settings file with what the module makes of it and turns each mismatch into a
 * sentence for the pilot. CheckSettings is the main way in: it first handles a file that has no
 * usable path, is absent or cannot be read, and otherwise parses the bytes and runs three passes,
 * over the single lines, against Windows' profile reader, and over settings that affect each
 * other. The passes append to one shared Findings, which is sorted by line at the end and split
 * into warnings and notes. The values in use come from SettingsFile and the line positions from
 * ParsedSettings, so both must describe the same content. DisagreementsWithReader runs the second
 * pass alone.
 */
#include "standin/parts/settings_check.h"

#include <windows.h>

#include <algorithm>
#include <cctype>

#include "standin/parts/settings_parse.h"
#include "standin/parts/text.h"

namespace standin {
namespace {

// What the check finds, each on its line (0: of the whole file), gathered
// and then put in line order.
struct Findings {
    // The note flag decides the list of CheckResult a finding ends in: true for a remark on
    // something that works as written, false for a warning.
    struct Finding {
        int line;
        bool note;
        std::string text;
    };
    std::vector<Finding> found;
    void Warn(int line, const std::string& text) { found.push_back({line, false, text}); }
    void Note(int line, const std::string& text) { found.push_back({line, true, text}); }
};

std::string Where(int line) { return line ? "line " + std::to_string(line) + ": " : ""; }

// A line as the pilot wrote it, cut to a readable length, a tab shown as a
// space and any other control character as ?.
std::string Shown(const std::string& text) {
    // The limit counts bytes: a text of 60 stays whole, and one of 61 becomes its first 57 and
    // three dots, 60 again.
    std::string shown = text.size() > 60 ? text.substr(0, 57) + "..." : text;
    // The cast to unsigned char below matters where char is signed: a byte past ASCII would be
    // negative there, count as less than 0x20 and turn into a question mark, which would spoil
    // accented and other UTF-8 text.
    for (char& c : shown)
        if (c == '\t')
            c = ' ';
        else if (static_cast<unsigned char>(c) < 0x20)
            c = '?';
    return shown;
}

// The edit distance between two names, ignoring the case of letters: the fewest characters to
// insert, drop or replace to turn one into the other. "stps" and "Steps" are 1 apart, for the
// missing e. One row of the usual table is enough, as each row needs just the one before it.
size_t Distance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    // Before any character of a is used, reaching the first j characters of b takes j insertions.
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        // Holds the previous row's value one column to the left. It has to be saved before row[0]
        // is overwritten with i, the cost of dropping the first i characters of a.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // The old row[j] is needed twice: in the minimum below, and as the diagonal of the
            // next column. It would be lost once row[j] is assigned.
            size_t up = row[j];
            bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
            // The cheapest of three steps: drop a character of a, insert one of b, or go on from
            // the diagonal, which is free when the two characters match and costs 1 for a
            // replacement.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// The meant name has to be spelled exactly as in the list of known names, because Nearest looks it
// up there with a plain comparison. An alias whose meant name is not in that list is passed over,
// so one table can serve keys, sections, choices and levers.
struct Alias {
    const char* written;
    const char* meant;
};

// Names pilots write for the module's own: keys of the keyboard, buttons,
// levers.
const Alias Aliases[] = {
    {"mix", "Mixture"}, {"prop", "Propeller"},
    {"control", "Ctrl"}, {"ctl", "Ctrl"},     {"strg", "Ctrl"},      {"alternate", "Alt"},
    {"menu", "Alt"},     {"altgr", "Alt"},    {"shft", "Shift"},     {"off", "None"},
    {"rmb", "RightButton"}, {"mmb", "MiddleButton"}, {"right", "RightButton"},
    {"middle", "MiddleButton"}, {"wheel", "MiddleButton"}, {"x1", "XButton1"}, {"x2", "XButton2"},
};

// " (did you mean X?)" for a known name the pilot's is an alias of, or the
// nearest one when it is near enough. The held routes' words of the
// stand-in's scripts ("rbutton") are aliases of their sections too.
std::string Nearest(const std::string& name, const std::vector<std::string>& known) {
    // Aliases and script words are tried before the distance, as they can be far from the name
    // they stand for: "rmb" is at least 8 edits from RightButton, well past what the distance test
    // allows.
    auto offer = [](const std::string& meant) { return " (did you mean " + meant + "?)"; };
    for (const Alias& alias : Aliases)
        if (Same(name, alias.written) && std::find(known.begin(), known.end(), alias.meant) != known.end())
            return offer(alias.meant);
    // A route with an empty script word is skipped, so that an empty name cannot match it.
    for (const RouteInfo& route : RouteTable)
        if (route.scriptWord[0] && Same(name, route.scriptWord) &&
            std::find(known.begin(), known.end(), route.section) != known.end())
            return offer(route.section);
    std::string best;
    // Larger than any real distance, so the first candidate replaces it. With no candidates it
    // stays, fails the test at the end, and no hint is given.
    size_t bestDistance = std::string::npos;
    for (const std::string& candidate : known) {
        size_t d = Distance(name, candidate);
        // The strict comparison keeps the first of several equally near names, so the order of the
        // known list decides a tie.
        if (d < bestDistance) {
            bestDistance = d;
            best = candidate;
        }
    }
    // Short names may be 2 edits away and longer ones a third of their length: for Steps, 5 / 3 is
    // 1, so 2 applies; for Sensitivity, 11 / 3 gives 3. Beyond that a guess would be more
    // confusing than none.
    size_t allowed = std::max<size_t>(2, best.size() / 3);
    return bestDistance <= allowed ? offer(best) : "";
}

// " (did you mean XButton1?)" and which side button is which, for a section
// named after a mouse's side buttons as pilots call them; empty for any other.
std::string SideButtonHint(const std::string& name) {
    // Whole names are compared here, with no near matches. CheckLines prefers this hint to Nearest
    // for an unknown section, because it also explains which button is which.
    const struct {
        const char* written;
        const char* meant;
    } sideButtons[] = {
        {"back", "XButton1"},        {"mousebutton4", "XButton1"}, {"button4", "XButton1"},
        {"forward", "XButton2"},     {"mousebutton5", "XButton2"}, {"button5", "XButton2"},
        {"sidebutton", "XButton1 or XButton2"}, {"thumb", "XButton1 or XButton2"},
    };
    for (const auto& side : sideButtons)
        if (Same(name, side.written))
            return std::string(" (did you mean ") + side.meant + "? The side buttons of most mice are "
                   "XButton1, the back button, and XButton2, the forward one)";
    return "";
}

// The candidates for a hint are limited to keys that the section itself reads, so that a
// suggestion does not lead to a key that is ignored there. CheckAgainstReader decides with the
// same condition which keys to ask for, so a new kind of place has to be added in both.
std::vector<std::string> KeyNames(int section) {
    std::vector<std::string> names;
    for (const SettingsKeyInfo& key : SettingsKeys)
        if (key.place == RouteKey || (section == MainRoute && key.place == ModuleKey) ||
            (IsArea(section) && key.place == AreaKey))
            names.push_back(key.name);
    return names;
}

std::vector<std::string> SectionNames() {
    std::vector<std::string> names;
    for (int route = MainRoute; route < EveryRouteCount; ++route)
        names.push_back(SectionOf(route));
    return names;
}

// The comma is left out for route number 0 alone, so the list begins without one as long as
// MainRoute is 0.
std::string AllSections() {
    std::string all;
    for (int route = MainRoute; route < EveryRouteCount; ++route)
        all += std::string(route ? ", " : "") + "[" + SectionOf(route) + "]";
    return all;
}

// Meant for keys of ChoiceKind. The order is kept, and a choice's position in it is also the
// number by which the settings hold it.
std::vector<std::string> ChoiceNames(const SettingsKeyInfo& key) {
    return std::vector<std::string>(key.choices, key.choices + key.choiceCount);
}

std::vector<std::string> LeverNames() {
    std::vector<std::string> names;
    for (const LeverInfo& lever : Levers)
        names.push_back(lever.name);
    return names;
}

// For a lever's name and a number the table has no lever for ("Throttle5"):
// the numbered levers it has of that name, and the one that moves them all.
// Empty for any other name.
std::string NumberedLeverHint(const std::string& name) {
    // The digits must follow at least one other character and run to the end: "Throttle5" passes
    // with digits at 8, whereas "5", "Throttle" and "Throttle5x" give no hint.
    size_t digits = name.find_first_of("0123456789");
    if (digits == 0 || digits == std::string::npos || name.find_first_not_of("0123456789", digits) != std::string::npos)
        return "";
    // Two strings are declared here: the stem, "Throttle" for "Throttle5", and all, which stays
    // empty unless the table has a lever with the bare stem as its name.
    std::string stem = name.substr(0, digits), all;
    std::vector<std::string> numbered;
    // Sorts the table's levers by how they relate to the name. The name itself being a lever ends
    // the search, since there is nothing to correct; otherwise the bare stem and the levers of
    // stem plus digits are collected.
    for (const std::string& lever : LeverNames()) {
        if (Same(lever, name))
            return "";
        if (Same(lever, stem))
            all = lever;
        else if (lever.size() > digits && Same(lever.substr(0, digits), stem) &&
                 lever.find_first_not_of("0123456789", digits) == std::string::npos)
            numbered.push_back(lever);
    }
    // Without numbered levers of that stem there is no range to offer, and front() and back()
    // below need at least one element. They name the first and last in table order, so the table
    // has to list such levers in ascending order for the range to read right.
    if (numbered.empty())
        return "";
    return "there is no " + name + ": " + numbered.front() + " to " + numbered.back() +
           " move one engine each" + (all.empty() ? "" : ", " + all + " all of them");
}

std::string RoleKeyName(int role) { return SettingsKeys[SwitchRoles[role].key].name; }

// What a key of [Config] alone does there, said where a pilot wrote it in a
// held route's section. Every key has its case, so that a new one gets its
// words: the build names a key that lacks them.
std::string WhatItDoesInConfig(SettingsKey key, int route) {
    // The answers are clauses that finish the sentence "it belongs under [Config], ..." in
    // CheckLines. That caller asks only after the key was found for the main route but not for the
    // section it stands in.
    switch (key) {
    case SensitivityKey:
    case NotchKey:
    case FastWithinKey:
    case WheelOverKey:
    case IgnoreClass1Key:
    case IgnoreClass2Key:
    case IgnoreClass3Key:
    case IgnoreClass4Key:
    case MaxStepsKey:
    case ReverseGuardKey:
        return "where it applies to every route";
    case ModifierKey:
        // Areas have to leave here, because the sentence below speaks of a held route and takes
        // the section and key name from that route's entry in RouteTable.
        if (IsArea(route))
            return "where it names a key the main route and the areas need held";
        return std::string("where it names a key the main route needs held (a held route has its "
                           "own: [") + RouteTable[route].section + "] is taken while the " +
               RouteTable[route].keyName + " is held)";
    case SetControlActiveKey: return "where it names the event that switches the wheel control on";
    case SetControlInactiveKey: return "where it names the event that switches the wheel control off";
    case ToggleControlKey: return "where it names the event that switches the wheel control over";
    case ReloadSettingsKey:
        return "where it names the event that makes the module read its settings again";
    case SwitchSoundKey: return "where it plays a sound at each switching event the module receives";
    case ReloadOnSaveKey: return "where it makes the module read this file again once it is saved";
    // A route's own keys are keys of every section.
    case LeverKey:
    case ForwardKey:
    case BackKey:
    case ForwardFastKey:
    case BackFastKey:
    case InvertKey:
    case PassOnKey:
    case StepsKey:
    case AccelerateKey:
    case WhereKey:
    case SettingsKeyCount:
        break;
    }
    return "";
}

// What the module makes of a key's value, in words: a number, on or off, a
// name, no lever.
std::string UsedWords(const SettingsKeyInfo& key, uint32_t used) {
    // The meaning of used depends on the kind: a plain number, an index into the key's choices, or
    // a lever's index. For a window class and an area it is not looked at, and the words are those
    // for having none. A choice or lever number must be a valid index, as the arrays are read
    // without a check.
    switch (key.kind) {
    case WordKind:
    case EventKind: return std::to_string(used);
    case FlagKind: return used ? "1 (on)" : "0 (off)";
    case ChoiceKind: return key.choices[used];
    case LeverKind:
        // The lever number travels through an unsigned parameter, so it is turned back into a
        // signed one before it is compared with NoLever.
        return int32_t(used) == NoLever ? "no lever: the events the route has without one"
                                        : std::string("the lever ") + Levers[used].name;
    case ClassKind: return "no window class";
    case WhereKind: return "no area";
    }
    return "";
}

// The profile reader's number for a plain decimal value: it reads at most 29
// characters, and wraps past 32 bits (both seen on Wine's reader; the
// referee below compares with the reader on the machine the check runs on).
const size_t ReaderValueLength = 29;
// Tells whether a value starts like a decimal number: an optional sign, then a digit. A 0 followed
// by a letter is refused, with or without a sign, so "0x78" and "-0x78" fail while "007" passes.
// Text behind the number, as in "120 ; one notch", passes too; CheckValue deals with it later.
bool PlainDecimal(const std::string& v) {
    // Either 0 or 1, used as the position of the first digit. An empty value is allowed: v[0] is
    // then the terminating NUL, and the size test below returns false.
    size_t sign = v[0] == '-' || v[0] == '+';
    return v.size() > sign && std::isdigit(static_cast<unsigned char>(v[sign])) &&
           !(v.size() > sign + 1 && v[sign] == '0' && std::isalpha(static_cast<unsigned char>(v[sign + 1])));
}
// Models the reader's arithmetic for values that PlainDecimal accepts: it stops at the first
// character that is not a digit and lets the number wrap at 32 bits. "120abc" gives 120,
// "4294967297" gives 1, and "-1" gives 4294967295.
uint32_t ReaderDecimal(const std::string& value) {
    std::string v = value.substr(0, ReaderValueLength);
    size_t i = v[0] == '-' || v[0] == '+';
    uint32_t number = 0;
    for (; i < v.size() && std::isdigit(static_cast<unsigned char>(v[i])); ++i)
        number = number * 10 + uint32_t(v[i] - '0');
    return v[0] == '-' ? 0u - number : number;
}

// Ends at a space, a tab or a semicolon, so "View ; comment" and "View;comment" both give "View".
// With none of them the whole value is the word, and a value that starts with one gives an empty
// word.
std::string FirstWord(const std::string& v) { return v.substr(0, v.find_first_of(" \t;")); }

// A name-valued key: a choice, a lever, a window class.
void CheckName(const SettingsKeyInfo& key, const std::string& at, const std::string& v, uint32_t used,
               int line, Findings& findings) {
    // The value arrives unquoted and not empty. If its first word is shorter than the value,
    // something follows the name, and each kind below has its own words for that.
    std::string first = FirstWord(v);
    bool textAfter = first.size() != v.size();
    switch (key.kind) {
    case ChoiceKind: {
        bool known = false;
        for (int c = 0; c < key.choiceCount; ++c)
            known = known || Same(first, key.choices[c]);
        // An unknown name is reported with the fallback choice; a known one followed by text is
        // reported with the choice in use. The nearest name is searched with the first word alone,
        // as a trailing comment would add to the distance.
        if (!known)
            findings.Warn(line, at + " is not " + JoinWords(ChoiceNames(key), "or") + ": the module uses " +
                                    key.choices[key.fallback] + Nearest(first, ChoiceNames(key)));
        else if (textAfter)
            findings.Warn(line, at + " has text after the name: the module reads " +
                                    key.choices[used] + " and ignores the rest; put a comment on a "
                                    "line of its own");
        return;
    }
    case LeverKind: {
        if (Same(first, "None") && !textAfter)
            return;  // no lever, as without the line
        // "Throttle 1" meant as Throttle1.
        std::string joined, meant;
        // Joins the value without its spaces and tabs, so that "Throttle 1" can be compared as
        // "Throttle1". This is used as a hint and does not change what the module is said to read.
        for (char c : v)
            if (c != ' ' && c != '\t')
                joined += c;
        for (const std::string& lever : LeverNames())
            if (textAfter && Same(joined, lever))
                meant = "did you mean " + lever + "? A lever's name has no spaces";
        // The joined form also lets "Throttle 5" get the hint about numbered levers, where the
        // first word "Throttle" has no digits to go by.
        if (meant.empty())
            meant = NumberedLeverHint(textAfter ? joined : first);
        // The value in use decides here, not the check's own comparison of names: NoLever means
        // the module found no lever in the text. The specific hint comes before the nearest name,
        // as it explains more.
        if (int32_t(used) == NoLever)
            findings.Warn(line, at + " names no lever the module knows, so the route keeps the "
                                    "events it has without one" +
                                    (meant.empty() ? Nearest(first, LeverNames()) : " (" + meant + ")") +
                                    " (WheelThrottleHost.exe --levers lists them)");
        else if (textAfter)
            findings.Warn(line, at + " has text after the lever's name: the module reads " +
                                    Levers[used].name + " and ignores the rest; " +
                                    (meant.empty() ? "put a comment on a line of its own" : meant));
        return;
    }
    // Runs the module's own function on the value and compares what is left with the limit, so the
    // check need not repeat its rule for comments. The capacity includes the closing NUL, hence
    // the 1 taken off for the longest name.
    case ClassKind: {
        const size_t longest = ClassNameCapacity - 1;
        std::wstring name = Wide(v);
        // ClassNameOfValue gets a writable buffer with its size, so the closing NUL has to be a
        // counted part of the string. Afterwards the string is cut back to the first NUL, which
        // leaves the name as the module has it.
        name.push_back(0);
        ClassNameOfValue(&name[0], DWORD(name.size()));
        name.resize(wcslen(name.c_str()));
        if (name.size() > longest)
            findings.Warn(line, at + " is " + std::to_string(name.size()) +
                                    " characters long: the module reads only the first " +
                                    std::to_string(longest) + ", so no window of that class is left "
                                    "alone (a window class name that long is rare: check it with "
                                    "WheelThrottleHost.exe --windows)");
        else if (name.find(L';') != std::wstring::npos)
            findings.Warn(line, at + ": the module reads the class name \"" + Utf8(name) +
                                    "\" whole, as a ';' starts a comment only at the start or "
                                    "after a space");
        return;
    }
    // CheckValue sends choices, levers and classes here and judges these kinds itself. They are
    // listed so that the switch names each kind.
    case WordKind:
    case EventKind:
    case FlagKind:
    case WhereKind:
        return;
    }
}

// One key=value line of a known key: is the value what the key wants?
void CheckValue(SettingsKey k, const std::string& value, uint32_t used, uint32_t fallback, int line,
                Findings& findings) {
    // The tests run from the most basic trouble to the finest, and each one that finds something
    // returns, so a value gets one warning at most. The parameter used is the value in effect and
    // fallback the one that would apply without the line.
    const SettingsKeyInfo& key = SettingsKeys[k];
    std::string at = std::string(key.name) + "=" + Shown(value);
    std::string v = Unquoted(value);
    // The advice to delete the line is left out when the value in use is the default already, as
    // deleting it would change nothing.
    std::string deleted = used == fallback ? "" : "; delete the line for the default, " +
                                                      UsedWords(key, fallback);
    if (v.empty()) {
        findings.Warn(line, at + " has no value: the module uses " + UsedWords(key, used) + deleted);
        return;
    }
    if (key.kind == ChoiceKind || key.kind == LeverKind || key.kind == ClassKind) {
        CheckName(key, at, v, used, line, findings);
        return;
    }
    if (key.kind == WhereKind) {
        // Only the verdict of ReadWhere matters here; the four numbers are filled in and then
        // dropped. A valid rectangle gives a null why and no finding.
        uint8_t where[4];
        WhereReading reading = ReadWhere(v.c_str(), where);
        const char* why = reading == WhereNotFourNumbers ? " is not four whole numbers separated by commas"
                          : reading == WhereOutOfRange   ? " has a number past 100"
                          : reading == WhereEmpty        ? " is an empty rectangle: left must be less than "
                                                           "right, and top less than bottom"
                                                         : nullptr;
        if (why)
            findings.Warn(line, at + why + ": the module makes no area of it");
        return;
    }
    // The number told to the pilot is the one from the settings in use, not one worked out here.
    // The parsing below serves to decide whether the value needs a warning.
    std::string number = std::to_string(used);
    if (!PlainDecimal(v)) {
        std::string what = key.kind == FlagKind ? "is not 0 or 1" : "is not a decimal number";
        findings.Warn(line, at + " " + what + ": the module's reader reads it as " +
                                UsedWords(key, used) + deleted);
        return;
    }
    // The length counts the whole value, trailing text included, so a short number with a long
    // remark behind it is reported here and not as text after the number. This test has to come
    // before the others, which assume that the reader saw the whole value.
    if (v.size() > ReaderValueLength) {
        findings.Warn(line, at + " is " + std::to_string(v.size()) +
                                " characters long: the module's reader reads only the first " +
                                std::to_string(ReaderValueLength) + ", so the module uses " + number);
        return;
    }
    // The search skips a leading sign. PlainDecimal made sure that at least one digit comes first,
    // so a position found here lies behind a number.
    size_t digits = v.find_first_not_of("0123456789", v[0] == '-' || v[0] == '+' ? 1 : 0);
    if (digits != std::string::npos) {
        std::string rest = Trim(v.substr(digits));
        findings.Warn(line, at + " has text after the number: the module reads " + number +
                                " and ignores the rest" +
                                (rest[0] == ';' || rest[0] == '#' ? "; put a comment on a line of its own"
                                                                  : ""));
        return;
    }
    std::string plain = v[0] == '+' ? v.substr(1) : v;
    bool negative = plain[0] == '-';
    std::string magnitude = negative ? plain.substr(1) : plain;
    // Strips leading zeros but keeps the last character: "007" becomes "7", and "000", where no
    // other digit is found, becomes "0". Without the limit of size - 1 a zero would end up empty
    // and std::stoull would throw.
    magnitude.erase(0, std::min(magnitude.find_first_not_of('0'), magnitude.size() - 1));
    // Two strings of ten digits without leading zeros sort as text just as they do as numbers, so
    // "4294967296" is recognised as too big without being converted. Deciding this first keeps
    // std::stoull to ten digits at most, which fit its type. The 0 stored for a larger number is
    // not used, as each test below looks at past32 first.
    bool past32 = magnitude.size() > 10 || (magnitude.size() == 10 && magnitude > "4294967295");
    unsigned long long parsed = past32 ? 0 : std::stoull(magnitude);
    switch (key.kind) {
    case WordKind:
        if (negative || past32 || parsed > key.most || parsed < key.least)
            findings.Warn(line, at + " is out of its range, " + std::to_string(key.least) + " to " +
                                    std::to_string(key.most) + ": the module uses " + number +
                                    (k == NotchKey ? ", so one notch is " + std::to_string(used / 120) +
                                                         " notches of a common wheel, and in practice "
                                                         "the wheel never sends"
                                                   : ""));
        break;
    // An event may be any 32-bit number, so a minus sign and too large a number are all there is
    // to object to.
    case EventKind:
        if (negative || past32)
            findings.Warn(line, at + " is out of its range, 0 to 4294967295: the module reads it as " +
                                    number);
        break;
    case FlagKind:
        if (negative || past32 || parsed > 1)
            findings.Warn(line, at + " should be 0 or 1: the module takes any number but 0 as on");
        break;
    // These kinds were dealt with and left the method further up; they stand here so that the
    // switch names each kind.
    case ChoiceKind:
    case LeverKind:
    case ClassKind:
    case WhereKind:
        break;
    }
}

// For a name the reader cut at a NUL byte, the words that say so.
std::string EndsAtNul(const SettingsLine& line) {
    // A section's name ends at the last ] and a key's at the first =, so a NUL after that point
    // belongs to other text and gets no words. If the mark is absent, the whole line is searched.
    // std::string keeps NUL bytes inside, which is what makes the search possible.
    size_t equals = line.kind == SettingsLine::Section ? line.text.rfind(']') : line.text.find('=');
    return line.text.substr(0, equals).find('\0') != std::string::npos ? " (the reader ends its name at a NUL byte)"
                                                                      : "";
}

// Goes through the parsed lines in file order. In the switch, continue moves on to the next line,
// while break is reached for entries alone and leads to the checks of a key and its value below.
// For a line it objects to, the first reason that fits is given and the others are left unsaid.
void CheckLines(const SettingsFile& file, const ParsedSettings& parsed, Findings& findings) {
    // The pass goes on after this, so the pilot also sees what the lines that can be read amount
    // to.
    if (!parsed.notPlainText.empty())
        findings.Warn(0, "the file is not plain text: " + parsed.notPlainText +
                             ". Save it as plain text (ANSI or UTF-8); what the module reads from "
                             "it now is shown below");
    for (const SettingsLine& line : parsed.lines) {
        int at = line.number;
        switch (line.kind) {
        case SettingsLine::Blank:
        case SettingsLine::Comment:
            continue;
        case SettingsLine::Section:
            // A line such as "[Ctrl]x]" has the name "Ctrl]x", which would puzzle a pilot who sees
            // a correct [Ctrl] in it. So this case is told apart from a plain unknown name before
            // that one is tested.
            if (line.section < 0 && line.name.find(']') != std::string::npos)
                findings.Warn(at, Shown(line.text) + " names the section " + Shown(line.name) +
                                      ", as a section's name runs to the last ] of its line: the "
                                      "module knows no such section, so it reads nothing below it" +
                                      Nearest(line.name, SectionNames()));
            else if (line.section < 0)
                findings.Warn(at, "the module knows no section [" + Shown(line.name) + "]" +
                                      EndsAtNul(line) + ", so it reads nothing below it" +
                                      (SideButtonHint(line.name).empty() ? Nearest(line.name, SectionNames())
                                                                         : SideButtonHint(line.name)) +
                                      "; its sections are " + AllSections());
            else if (line.repeated)
                findings.Warn(at, "a second [" + std::string(SectionOf(line.section)) +
                                      "] section: the module reads only the first one, so the keys "
                                      "below are ignored");
            continue;
        // The line's section is the one that goes on through it, since the reader does not take
        // this line as a new one. The test for BeforeAnySection comes first because it has words
        // of its own, apart from those for a section that is not read.
        case SettingsLine::UnclosedSection: {
            std::string stay =
                line.section == BeforeAnySection
                    ? "the keys below it come before any section and are not read"
                : line.section < 0 || line.repeated
                    ? "the keys below it stay in the section above, which the module does not read"
                    : "the keys below it stay in [" +
                          std::string(SectionOf(line.section)) + "]";
            findings.Warn(at, Shown(line.text) + " has no closing ]: the module does not read it "
                                                 "as a section, so " + stay);
            continue;
        }
        case SettingsLine::NotAnEntry: {
            // A known key alone on its line: the reader holds it with no value.
            SettingsKey key = line.section >= 0 ? FindKey(line.name, line.section) : SettingsKeyCount;
            if (key != SettingsKeyCount && parsed.keyLine[line.section][key] == at) {
                const RouteSettings& route = file.values.Routes[line.section];
                findings.Warn(at, Shown(line.text) + " has no = and no value: the reader takes it "
                                  "for the key with no value, so the module uses the default, " +
                                      UsedWords(SettingsKeys[key], KeyDefaultValue(key, line.section, route)) +
                                      ", and ignores " + SettingsKeys[key].name + " on any line below");
                continue;
            }
            findings.Warn(at, Shown(line.text) + " is not a key=value line: the module ignores it" +
                                  (line.text[0] == '#' ? "; comments start with ;" : ""));
            continue;
        }
        case SettingsLine::Entry:
            break;
        }
        // An empty name comes from a line like "=5", or from one whose name begins with a NUL
        // byte, where the reader sees nothing of it; the two get different words.
        if (line.name.empty()) {
            findings.Warn(at, Shown(line.text) + (EndsAtNul(line).empty() ? " has no key before the ="
                                                                          : " has a key that starts with a NUL byte") +
                                  ": the module ignores it");
            continue;
        }
        // Tested before the section is looked at, so that a # meant as a comment is explained even
        // where no key would be read.
        if (line.name[0] == '#') {
            findings.Warn(at, Shown(line.text) + ": comments start with ; in this file, not #, so "
                                                 "the module reads a key named " +
                                  Shown(line.name) + " and ignores it");
            continue;
        }
        if (line.section == BeforeAnySection) {
            findings.Warn(at, Shown(line.text) + " comes before any section: the module ignores "
                                                 "it; put it under [Config]");
            continue;
        }
        // Apart from sparing the pilot a warning for each key under a bad header, this keeps
        // negative section numbers away from the table lookups below.
        if (line.section < 0 || line.repeated)
            continue;  // said once, at the section
        SettingsKey key = FindKey(line.name, line.section);
        // The key is then looked for where it would be valid, to tell a misplaced key from a
        // misspelt one. A route's own keys are valid in each section, so one found for the main
        // route but not here belongs to [Config] alone, and one found just for an area is that
        // kind's own.
        if (key == SettingsKeyCount) {
            std::string section = SectionOf(line.section);
            SettingsKey elsewhere = FindKey(line.name, MainRoute);
            SettingsKey inAnArea = FindKey(line.name, Area1Route);
            if (elsewhere == SettingsKeyCount && inAnArea != SettingsKeyCount)
                findings.Warn(at, std::string(SettingsKeys[inAnArea].name) + " is not a key of [" + section +
                                      "]: the module ignores it here; it belongs under [Area1] to [Area4], "
                                      "where it places an area");
            else if (elsewhere != SettingsKeyCount)
                findings.Warn(at, std::string(SettingsKeys[elsewhere].name) + " is not a key of [" +
                                      section + "]: the module ignores it here; it belongs under "
                                      "[Config], " + WhatItDoesInConfig(elsewhere, line.section));
            else if (Lower(line.name).compare(0, 11, "ignoreclass") == 0 && line.section == MainRoute)
                findings.Warn(at, "the module knows no key " + Shown(line.name) +
                                      " and ignores it: it reads IgnoreClass1 to IgnoreClass" +
                                      std::to_string(IgnoreClassCount) + " only");
            else
                findings.Warn(at, "the module knows no key " + Shown(line.name) + EndsAtNul(line) +
                                      " in [" + section + "] and ignores it" +
                                      Nearest(line.name, KeyNames(line.section)));
            continue;
        }
        int firstLine = parsed.keyLine[line.section][key];
        if (firstLine != line.number) {
            findings.Warn(at, std::string(SettingsKeys[key].name) + " appears again in [" +
                                  SectionOf(line.section) +
                                  "]: the module uses the first one, on line " +
                                  std::to_string(firstLine) +
                                  (parsed.keyBare[line.section][key] ? ", which has no value" : ""));
            continue;
        }
        // The route's settings go along because the default can depend on them and not just on the
        // key.
        const RouteSettings& route = file.values.Routes[line.section];
        CheckValue(key, line.value, KeyValue(file.values, key, line.section),
                   KeyDefaultValue(key, line.section, route), at, findings);
    }
}

// The names in one of the profile reader's lists (each ends in a NUL, the
// list in another), trimmed.
std::vector<std::wstring> ListedNames(const std::vector<wchar_t>& list, DWORD length) {
    std::vector<std::wstring> names;
    // Each step passes one name and its NUL: in "Config", NUL, "Ctrl", NUL, the positions are 0,
    // then 7, then 12, where the length ends the loop. An empty entry ends it too.
    for (DWORD at = 0; at < length && list[at];) {
        std::wstring name(&list[at]);
        at += DWORD(name.size()) + 1;
        // A name made up of blanks alone is kept as an empty string, as there is no first
        // character to cut from.
        size_t first = name.find_first_not_of(L" \t\v\f\r\n\x1A");
        names.push_back(first == std::wstring::npos
                            ? L""
                            : name.substr(first, name.find_last_not_of(L" \t\v\f\r\n\x1A") - first + 1));
    }
    return names;
}

// Whether a listed name may be the reader's for one of the module's: of the
// same length, its ASCII letters the same in any case; a character past
// ASCII may be any (asking the reader settles it).
bool MayName(const std::vector<std::wstring>& listed, const char* name) {
    // This may say yes too often but must not say no wrongly: a needless yes costs one more
    // question to the reader, whereas a wrong no would leave a key uncompared. The test for less
    // than 0x80 also keeps the argument of std::tolower in its valid range.
    for (const std::wstring& l : listed) {
        size_t i = 0;
        for (; name[i] && i < l.size(); ++i)
            if (l[i] < 0x80 && std::tolower(l[i]) != std::tolower(static_cast<unsigned char>(name[i])))
                break;
        // Both names must have ended together; otherwise "Step" would pass for "Steps".
        if (!name[i] && i == l.size())
            return true;
    }
    return false;
}

// The profile reader is the referee: for every key of every section, what
// the check parsed must be what the reader returns. A difference is the
// check's own fault; it is said, so that it can be mended. The reader is
// first asked for its sections and their keys, then for every key that it
// lists or the check found; a key neither names is in neither.
void CheckAgainstReader(const std::string& file, const ParsedSettings& parsed, size_t size,
                        Findings& findings) {
    std::wstring path = Wide(file);
    // Returned by the reader for a key it does not find. An empty default would not do, since a
    // key with an empty value also reads as empty and the two must be told apart.
    const wchar_t absent[] = L"\x01";
    // Room for any value or list the file can hold, so that the whole of it is compared.
    std::vector<wchar_t> text(size + 2);
    // The one buffer serves for the sections, the keys and each value in turn. This works because
    // ListedNames copies the names out before the next call overwrites them.
    std::vector<std::wstring> sections =
        ListedNames(text, GetPrivateProfileSectionNamesW(text.data(), DWORD(text.size()), path.c_str()));
    for (int route = MainRoute; route < EveryRouteCount; ++route) {
        std::wstring section = Wide(SectionOf(route));
        std::vector<std::wstring> keys;
        // For a section the reader does not list, keys stays empty, yet a key that the check found
        // there is still asked for below.
        if (MayName(sections, SectionOf(route)))
            keys = ListedNames(text, GetPrivateProfileStringW(section.c_str(), nullptr, L"", text.data(),
                                                              DWORD(text.size()), path.c_str()));
        for (int k = 0; k < SettingsKeyCount; ++k) {
            const SettingsKeyInfo& key = SettingsKeys[k];
            bool readHere = key.place == RouteKey || (route == MainRoute && key.place == ModuleKey) ||
                            (IsArea(route) && key.place == AreaKey);
            if (!readHere)
                continue;
            int line = parsed.keyLine[route][k];
            if (!line && !MayName(keys, key.name))
                continue;
            std::wstring name = Wide(key.name);
            DWORD length = GetPrivateProfileStringW(section.c_str(), name.c_str(), absent, text.data(),
                                                    DWORD(text.size()), path.c_str());
            bool readerHas = std::wstring(text.data(), length) != absent;
            // A key without an = counts as absent, because the reader then hands back the default.
            // The parser's record of its line alone would make it look present.
            bool oursHas = line && !parsed.keyBare[route][k];
            // The quotes are taken off first, as the Windows reader drops a pair of quotes around
            // a value by itself.
            std::string ours = Unquoted(parsed.keyValue[route][k]);
            std::string theirs = Utf8(text.data(), length);
            bool numeric = key.kind == WordKind || key.kind == EventKind || key.kind == FlagKind;
            std::string differs;
            if (readerHas != oursHas || (readerHas && theirs != ours)) {
                differs = readerHas ? "the reader reads \"" + Shown(theirs) + "\"" : "the reader reads nothing";
            } else if (oursHas && numeric && !ours.empty() && PlainDecimal(ours)) {
                // Reached when the texts agree. The number is compared as well, because warnings
                // quote how a value wraps or is cut. Forms that PlainDecimal refuses are left out,
                // since ReaderDecimal does not model them.
                UINT number = GetPrivateProfileIntW(section.c_str(), name.c_str(), 0, path.c_str());
                if (number != ReaderDecimal(ours))
                    differs = "the reader reads the number " + std::to_string(number) +
                              ", the check " + std::to_string(ReaderDecimal(ours));
            }
            if (!differs.empty())
                findings.Warn(line, "the check and the module's reader disagree about [" +
                                        std::string(SectionOf(route)) + "] " + key.name +
                                        ": " + differs + " (the module uses what the reader "
                                        "reads; this is the check's fault)");
        }
    }
}

// The lever whose events a route sends that moves from detent to detent, or
// NoLever.
int DetentedLever(const RouteSettings& r) {
    // Matches by event number and not by the Lever setting, so a route is recognised even if its
    // events were written out one by one. An event of 0 stands for none and is skipped. The first
    // matching lever in table order is returned.
    for (int l = 0; l < LeverCount; ++l)
        for (int turn = 0; turn < TurnKinds && Levers[l].detented; ++turn)
            for (uint32_t event : Levers[l].events)
                if (r.Events[turn] && r.Events[turn] == event)
                    return l;
    return NoLever;
}

// How many events a turn sends, on each route: Accelerate needs FastWithin,
// and a detented lever wants one event a message.
void CheckSteps(const WheelSettings& s, const ParsedSettings& parsed, Findings& findings) {
    // Covers the main route and the held ones. A key's line is 0 when the file does not have it,
    // so a default value causes no finding here.
    for (int route = MainRoute; route < RouteCount; ++route) {
        const RouteSettings& r = s.Routes[route];
        std::string in = std::string(" in [") + RouteTable[route].section + "]";
        int accelerate = parsed.keyLine[route][AccelerateKey];
        if (accelerate && r.Accelerate == 1)
            findings.Note(accelerate, "Accelerate is 1" + in + ", which is off, as 0 is: 2 to 16 multiply "
                                      "the events of a quick spin");
        // A factor above 1 that still does not accelerate is put down to FastWithin. A factor of 1
        // was dealt with above as a note, since it does no harm.
        if (accelerate && r.Accelerate > 1 && !Accelerates(s, r))
            findings.Warn(accelerate, "Accelerate is " + std::to_string(r.Accelerate) + in +
                                          ", but FastWithin is 0: without it no turn is quick, so "
                                          "Accelerate does nothing; set FastWithin=100 or so in [Config]");
        int steps = parsed.keyLine[route][StepsKey];
        int lever = r.Exists ? DetentedLever(r) : NoLever;
        if (steps && r.Steps == StepEachNotch && lever != NoLever)
            findings.Warn(steps, "Steps is Each" + in + ", whose events are the lever " + Levers[lever].name +
                                     "'s: it moves from detent to detent and steps once a notch anyway, "
                                     "so Each only makes a quick spin of several notches in one message "
                                     "jump several detents at once; delete the line for One");
    }
}

// Settings that are each fine but do not work together, or do what a pilot
// would not expect.
void CheckTogether(const SettingsFile& file, const ParsedSettings& parsed, Findings& findings) {
    const WheelSettings& s = file.values;
    // The line where a switch's event is set, or 0 when it is not in the file. The findings below
    // fall back on the other key's line if they can, so that the warning stands near something the
    // pilot wrote.
    auto roleLine = [&](int role) { return parsed.keyLine[MainRoute][SwitchRoles[role].key]; };
    // Two switches on one event: what it does from on and from off, in the
    // handler's order.
    for (int a = OnRole; a < ReloadRole; ++a) {
        // Starting at a + 1 names each pair once and never pairs a switch with itself. ReloadRole
        // is left out of both loops and handled below, as it does not change the on or off state.
        for (int b = a + 1; b < ReloadRole; ++b) {
            uint32_t shared = RoleEvent(s, a);
            if (shared != RoleEvent(s, b))
                continue;
            unsigned roles = RolesOf(s, shared);
            // Plays the event through from both states. With on and over sharing it, off goes to
            // on and then back to off, and on stays on and then goes to off: both end off, so the
            // control is always left off. Different results mean that it switches over.
            int32_t fromOff = SwitchedState(roles, 0), fromOn = SwitchedState(roles, 1);
            std::string effect = fromOff == fromOn
                                     ? std::string("it always leaves the control ") + (fromOff ? "on" : "off")
                                     : "it switches the control over";
            findings.Warn(roleLine(b) ? roleLine(b) : roleLine(a),
                          RoleKeyName(a) + " and " + RoleKeyName(b) + " are both " +
                              std::to_string(shared) +
                              ": that one event does both, in the order on, off, over, so " + effect);
        }
        uint32_t shared = RoleEvent(s, a);
        if (RolesOf(s, shared) & RoleBit(ReloadRole))
            findings.Warn(roleLine(ReloadRole) ? roleLine(ReloadRole) : roleLine(a),
                          "ReloadSettings and " + RoleKeyName(a) + " are both " +
                              std::to_string(shared) + ": that one event switches the control and "
                              "reads the settings again");
    }
    // Looks for a switch's event among those the wheel sends itself. Turns that send it are
    // gathered per route, so one route gives one warning however many of its turns are involved.
    // An event of 0 is passed over as unset.
    for (int role = OnRole; role < RoleCount; ++role) {
        uint32_t event = RoleEvent(s, role);
        if (!event)
            continue;
        for (int route = MainRoute; route < RouteCount; ++route) {
            const RouteSettings& r = s.Routes[route];
            std::string keys;
            for (int turn = 0; turn < TurnKinds && r.Exists; ++turn) {
                if (r.Events[turn] != event)
                    continue;
                SettingsKey key = EventKeyOf(turn);
                int keyLine = parsed.keyLine[route][key];
                // Where the event comes from, so the pilot knows what to change: a line of the
                // file, the route's lever, or the built-in default, in that order, as a written
                // key overrides the lever.
                std::string from = keyLine ? " on line " + std::to_string(keyLine)
                                   : r.Lever != NoLever
                                       ? std::string(" by the lever ") + Levers[r.Lever].name
                                       : " by default";
                keys += std::string(keys.empty() ? "" : ", ") + SettingsKeys[key].name + from;
            }
            if (keys.empty())
                continue;
            findings.Warn(roleLine(role),
                          RoleKeyName(role) + " is " + std::to_string(event) +
                              ", which the wheel also sends ([" + RouteTable[route].section + "] " +
                              keys +
                              (role == ReloadRole ? "): every such turn reads the settings again too"
                                                  : "): every such turn switches the wheel control too"));
        }
    }
    // With Modifier set to Ctrl and an existing [Ctrl] route, holding Ctrl picks that route, and
    // not holding it fails the main route's condition, so no state is left for the main route. A
    // modifier that maps to MainRoute, or whose route does not exist, raises nothing.
    int shadowed = ModifierKeyRoute[s.Modifier];
    if (shadowed != MainRoute && s.Routes[shadowed].Exists)
        findings.Warn(parsed.keyLine[MainRoute][ModifierKey],
                      "Modifier is " + std::string(ModifierNames[s.Modifier]) + ", but " +
                          ModifierNames[s.Modifier] + " also picks the [" +
                          RouteTable[shadowed].section +
                          "] route, so the main route is never taken and its events never sent");
    for (int route = CtrlRoute; route < RouteCount; ++route)
        if (parsed.sectionLine[route] && !s.Routes[route].Exists) {
            // A misspelt key or a lever the module does not know is why, as a
            // rule: said after it, naming it.
            int line = parsed.sectionLine[route];
            // Gathers the entries that may have left the route without events. A key that belongs
            // to [Config] is no cause, as it could not have given an event; neither is a Lever
            // line that is empty, says None, or is not the first.
            std::vector<std::string> causes;
            for (const SettingsLine& entry : parsed.lines) {
                if (entry.kind != SettingsLine::Entry || entry.section != route || entry.repeated ||
                    entry.name.empty())
                    continue;
                SettingsKey key = FindKey(entry.name, route);
                bool unknown = key == SettingsKeyCount && FindKey(entry.name, MainRoute) == SettingsKeyCount;
                bool noLever = key == LeverKey && parsed.keyLine[route][LeverKey] == entry.number &&
                               !Unquoted(entry.value).empty() && !Same(FirstWord(Unquoted(entry.value)), "None");
                if (unknown || noLever) {
                    // Moves the finding to the last cause found. CheckLines ran earlier and the
                    // sort is stable, so this conclusion comes after the warning about that line
                    // itself.
                    line = entry.number;
                    causes.push_back(Shown(entry.text) + (unknown ? " is no key of the module" : " names no lever"));
                }
            }
            std::string cause = causes.empty() ? "" : " (" + JoinWords(causes, "and") + ")";
            findings.Warn(line, "[" + std::string(RouteTable[route].section) + "] has no Forward or Back "
                                "event" + cause + ", so it is no route: with " + RouteTable[route].section +
                                " held the wheel takes the main route");
        }
    // An area needs a lever or an event as a held route does, and a valid
    // Where (whose mistakes its own line says).
    for (int route = Area1Route; route < EveryRouteCount; ++route) {
        const RouteSettings& r = s.Routes[route];
        // The slow turns alone are asked for: events for just the fast turns do not make an area.
        // If a lever or event is there and Where is written, neither message below applies, and
        // the fault in Where was already reported at its own line.
        bool events = r.Lever != NoLever || r.Events[ForwardSlowTurn] || r.Events[BackSlowTurn];
        if (parsed.sectionLine[route] && !r.Exists && !parsed.keyLine[route][WhereKey])
            findings.Warn(parsed.sectionLine[route], "[" + std::string(SectionOf(route)) +
                                                         "] has no Where, so it is no area");
        else if (parsed.sectionLine[route] && !r.Exists && !events)
            findings.Warn(parsed.sectionLine[route], "[" + std::string(SectionOf(route)) +
                                                         "] names no lever and has no Forward or Back "
                                                         "event, so it is no area");
    }
    // The first area that holds the pointer takes the wheel, so one that
    // lies wholly inside an earlier one never does.
    for (int route = Area1Route; route < EveryRouteCount; ++route) {
        // The first two numbers are the lower bounds and the last two the upper ones. With
        // 0,0,50,100 earlier and 10,20,40,60 here, 0 <= 10, 0 <= 20, 50 >= 40 and 100 >= 60 hold,
        // so this area is covered. Equal rectangles count too. One enclosing area is enough, so
        // the search stops at the first.
        const uint8_t* w = s.Routes[route].Where;
        for (int earlier = Area1Route; earlier < route && s.Routes[route].Exists; ++earlier) {
            const uint8_t* e = s.Routes[earlier].Where;
            if (s.Routes[earlier].Exists && e[0] <= w[0] && e[1] <= w[1] && e[2] >= w[2] && e[3] >= w[3]) {
                findings.Warn(parsed.keyLine[route][WhereKey],
                              "[" + std::string(SectionOf(route)) + "] lies wholly inside [" +
                                  SectionOf(earlier) + "], which comes first and takes the wheel "
                                  "there, so [" + SectionOf(route) + "] never does: move it, or "
                                  "give it a lower number");
                break;
            }
        }
    }
    // An event key beside a lever overrides the lever's event for that
    // turn, as the pilot's guide describes: worth saying, not a mistake.
    for (int route = MainRoute; route < RouteCount; ++route) {
        const RouteSettings& r = s.Routes[route];
        if (r.Lever == NoLever)
            continue;
        for (int turn = 0; turn < TurnKinds; ++turn) {
            SettingsKey key = EventKeyOf(turn);
            int line = parsed.keyLine[route][key];
            // A key that repeats the lever's own event changes nothing and gets no note.
            if (line && r.Events[turn] != Levers[r.Lever].events[turn])
                findings.Note(line, std::string(SettingsKeys[key].name) + " is " +
                                        std::to_string(r.Events[turn]) + ": in [" +
                                        RouteTable[route].section + "] it overrides the lever " +
                                        Levers[r.Lever].name + "'s own event, " +
                                        std::to_string(Levers[r.Lever].events[turn]));
        }
    }
    if (parsed.keyLine[MainRoute][SensitivityKey] && s.Sensitivity == 0)
        findings.Warn(parsed.keyLine[MainRoute][SensitivityKey],
                      "Sensitivity is 0: every turn is bigger than that, so every turn is fast; "
                      "120 is one notch of a common wheel");
    if (s.FastWithin >= 1000)
        findings.Warn(parsed.keyLine[MainRoute][FastWithinKey],
                      "FastWithin is " + std::to_string(s.FastWithin) +
                          " ms, a second or more: nearly every turn follows the last one the same "
                          "way within that time, so nearly every turn is fast; 60 or so makes only "
                          "a quick spin fast");
    CheckSteps(s, parsed, findings);
    // With any other choice of WheelOver the class names are not questioned. The keys are reached
    // by adding n to the first one, so the IgnoreClass keys must stay next to each other and in
    // order in the enumeration.
    if (s.WheelOver == OverAnyWindow)
        for (int n = 0; n < IgnoreClassCount; ++n) {
            int line = parsed.keyLine[MainRoute][IgnoreClass1Key + n];
            if (line && s.IgnoreClass[n][0])
                findings.Warn(line, "IgnoreClass" + std::to_string(n + 1) +
                                        " names a class, but WheelOver is Any, so the wheel moves a "
                                        "lever over every window all the same: set WheelOver=View");
        }
}

// Without a separator find_last_of returns npos, and adding 1 wraps it to 0: the folder is then
// empty and FileName gives the whole path. With one, the separator stays with the folder, so a
// name can be appended directly.
std::string Folder(const std::string& path) { return path.substr(0, path.find_last_of("\\/") + 1); }

std::string FileName(const std::string& path) { return path.substr(path.find_last_of("\\/") + 1); }

// A settings file under a name the module does not read.
void CheckLookAlikes(const SettingsFile& file, Findings& findings) {
    // Called when the expected file is missing, to find what the pilot may have saved in its
    // place. The stem is the expected name without its extension and in lower case.
    std::string folder = Folder(file.path), name = FileName(file.path);
    std::string stem = Lower(name.substr(0, name.rfind('.')));
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(Wide(folder + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    std::vector<std::string> others;
    // A continue in this loop still runs FindNextFileW in the condition, so a skipped entry does
    // not stall the search.
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        std::string other = Utf8(found.cFileName, wcslen(found.cFileName));
        std::string lower = Lower(other);
        if (Same(other, name))
            continue;
        // The likely slips are tested from the most telling to the vaguest. If the module reads
        // "a.ini", then "a.ini.txt" matches here and "a.txt" below, while any other name ending in
        // .ini is just collected. The added dot keeps a longer name such as "a.inix" from
        // matching.
        if (lower.compare(0, Lower(name).size() + 1, Lower(name) + ".") == 0)
            findings.Warn(0, "the file " + other + " is there, but the module reads " + name +
                                 ": Windows hides the last extension, so the file's real name has "
                                 "one too many; rename it to " + name);
        else if (lower == stem + ".txt")
            findings.Warn(0, "the file " + other + " is there, but the module reads " + name +
                                 ": it was saved as a text document; rename it to " + name +
                                 " (in Notepad, save it with \"All files\" as the type)");
        else if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".ini") == 0)
            others.push_back(other);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    for (const std::string& other : others)
        findings.Warn(0, "the file " + other + " is there, but the module reads " + name +
                             " (the settings file takes the DLL's name): if it holds the module's "
                             "settings, rename it to " + name);
}

}  // namespace

// The branches exclude one another, so a file that cannot be used is reported for that reason
// alone and its lines are not judged. The passes need a parse and run in the last branch.
CheckResult CheckSettings(const std::string& modulePath, const SettingsFile& file) {
    Findings findings;
    if (file.path.empty()) {
        findings.Warn(0, "the module's path, " + modulePath + ", is too long to name a settings "
                         "file beside it, so the defaults apply: move it to a shorter path");
    } else if (!file.found) {
        CheckLookAlikes(file, findings);
    } else if (file.reading == SettingsFileEmpty || file.reading == SettingsFileUnreadable ||
               file.reading == SettingsFileKeptChanging) {
        findings.Warn(0, ReadingWords(file.reading) + ": at a start the module waits half a second "
                         "for a file it can read, then uses the defaults, and the reload event keeps "
                         "the settings in use until the module can read the file again");
    } else {
        // The bytes are read here because the line numbers and raw texts come from parsing them.
        // Their count also sizes the buffer for the reader's answers.
        std::string bytes;
        ReadWholeFile(file.path, bytes);
        ParsedSettings parsed = ParseSettings(bytes);
        // Not said of a file that is not plain text, where the missing section is a mere result of
        // the encoding that CheckLines reports.
        if (!parsed.sectionLine[MainRoute] && parsed.notPlainText.empty())
            findings.Warn(0, "the file has no [Config] section: the module reads its keys only "
                             "from under a [Config] line, so the defaults apply");
        CheckLines(file, parsed, findings);
        CheckAgainstReader(file.path, parsed, bytes.size(), findings);
        CheckTogether(file, parsed, findings);
    }
    // Stability is needed here: it keeps each line's findings in the order of the passes, on which
    // the explanations that follow from an earlier one rely.
    std::stable_sort(findings.found.begin(), findings.found.end(),
                     [](const Findings::Finding& a, const Findings::Finding& b) { return a.line < b.line; });
    CheckResult result;
    for (const Findings::Finding& f : findings.found)
        (f.note ? result.notes : result.warnings).push_back(Where(f.line) + f.text);
    return result;
}

// The parse must come from the file at path, and size must be its length in bytes, as the buffer
// for the reader's answers is made from it. An empty result means that no difference was found.
// The findings keep the order of routes and keys and are not sorted by line.
std::vector<std::string> DisagreementsWithReader(const std::string& path, const ParsedSettings& parsed,
                                                 size_t size) {
    Findings findings;
    CheckAgainstReader(path, parsed, size, findings);
    std::vector<std::string> said;
    for (const Findings::Finding& f : findings.found)
        said.push_back(Where(f.line) + f.text);
    return said;
}

}  // namespace standin
