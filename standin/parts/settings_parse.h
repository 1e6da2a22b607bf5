// The settings file's text, line by line, parsed the way the profile reader
// parses it: which lines open sections, which are key=value entries and in
// which section each falls. No judgement here: the check makes those.
#pragma once

#include <string>
#include <vector>

#include "module/settings/wheel_settings.h"

namespace standin {

// Where an entry falls.
const int BeforeAnySection = -2;
const int UnknownSection = -1;

struct SettingsLine {
    enum Kind { Blank, Comment, Section, UnclosedSection, Entry, NotAnEntry } kind = Blank;
    int number = 0;       // from 1
    std::string text;     // trimmed
    std::string name;     // a section's name, or a key's, as the reader names it
    std::string value;    // an entry's value, trimmed, quotes and all
    int section = BeforeAnySection;  // a section line's route, or the section an entry falls in
    bool repeated = false;  // a section line naming a section again, or an entry under one
};

struct ParsedSettings {
    // Empty for plain text; else why the file is not.
    std::string notPlainText;
    std::vector<SettingsLine> lines;
    // The line each known key of each route's section is first set on (0:
    // not set), with its value or, for a line of the key alone with no =,
    // none (bare); and each section's first line.
    int keyLine[EveryRouteCount][SettingsKeyCount] = {};
    std::string keyValue[EveryRouteCount][SettingsKeyCount];
    bool keyBare[EveryRouteCount][SettingsKeyCount] = {};
    int sectionLine[EveryRouteCount] = {};
};

// The file's bytes as read from disk, whatever their encoding.
ParsedSettings ParseSettings(const std::string& bytes);

// The route whose section bears the name (any case), or UnknownSection.
int SectionIndex(const std::string& name);
// The key of that name allowed in the route's section, or SettingsKeyCount.
SettingsKey FindKey(const std::string& name, int route);

// Helpers the check shares.
std::string Lower(std::string s);
bool Same(const std::string& a, const std::string& b);
std::string Trim(const std::string& s);
// The reader's own trimming: spaces, tabs, vertical tabs, form feeds and the
// DOS end-of-file mark, Ctrl-Z (seen on Wine's reader).
bool ReaderSpace(char c);
std::string ReaderTrim(const std::string& s);
// A name or value as the reader hands it out: a string, which ends at a NUL.
std::string UpToNul(const std::string& s);
// The value as the reader hands it out: without surrounding quotes.
std::string Unquoted(const std::string& value);

}  // namespace standin
