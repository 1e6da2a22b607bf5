// The settings file of a module, as the module reads it: its name beside the
// module, whether it is there and when it was written, and the values the
// module's own rule reads from it.
#pragma once

#include <windows.h>

#include <string>

#include "module/settings/wheel_settings.h"

namespace standin {

struct SettingsFile {
    std::string path;  // UTF-8; empty when the module path leaves no room for it
    bool found = false;     // a file is there
    SettingsReading reading = NoSettingsFileNamed;  // what the module's reading found
    FILETIME written = {};  // when it was last written, as it was read
    FileStamp stamp = {};   // the stamp of the file read, as the module keeps it
    WheelSettings values = {};
};

// The settings file of the module at modulePath, read now (as a start
// reads it) or once it is quiet (as a reload does).
SettingsFile ReadSettingsFile(const std::string& modulePath, ReadingAt at = AtStart);

// ReloadOnSave's look, by the module's rule: a save since the file with
// stamp inUse was read, read into file once it is quiet; lastLook is the
// stamp the last look saw, and this look's from then on.
SaveLook LookForASaveOf(const std::string& modulePath, const FileStamp& inUse, FileStamp& lastLook,
                        SettingsFile& file);

// Whether the file is there, and when it was last written.
bool StampOf(const std::string& path, FILETIME& written);

// Why a reading found no settings, in the pilot's words ("the settings file
// is empty"); empty for a file that was read.
std::string ReadingWords(SettingsReading reading);
// What the module uses after that reading, as ReadSettingsFileWhole leaves
// it: "the defaults apply", or "its last reading applies" for a file that
// kept changing; empty for a file that was read.
std::string WhatApplies(SettingsReading reading);
// What the reading found of the file, as the summary says it after the
// file's path: "found", "found but empty: the defaults apply".
std::string ReadingState(SettingsReading reading);

}  // namespace standin
