#include "standin/parts/settings_file.h"

#include "hostkit/module_files.h"

namespace standin {

bool StampOf(const std::string& path, FILETIME& written) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    written = {};
    if (path.empty() || !GetFileAttributesExW(hostkit::Wide(path).c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    written = data.ftLastWriteTime;
    return true;
}

namespace {

// The settings file beside the module at modulePath, as the module names
// it; false where the path leaves no room for the name.
bool NameSettingsFileOf(const std::string& modulePath, wchar_t (&path)[PathCapacity]) {
    std::wstring module = hostkit::Wide(modulePath);
    return NameSettingsFile(module.c_str(), DWORD(module.size()), path);
}

}  // namespace

SettingsFile ReadSettingsFile(const std::string& modulePath, ReadingAt at) {
    SettingsFile file;
    wchar_t path[PathCapacity];
    bool named = NameSettingsFileOf(modulePath, path);
    if (named)
        file.path = hostkit::Utf8(path);
    file.found = StampOf(file.path, file.written);
    FileReading reading = ReadSettingsFileWhole(named ? path : nullptr, file.values, at);
    file.reading = reading.found;
    file.stamp = reading.stamp;
    return file;
}

SaveLook LookForASaveOf(const std::string& modulePath, const FileStamp& inUse, FileStamp& lastLook,
                        SettingsFile& file) {
    wchar_t path[PathCapacity];
    if (!NameSettingsFileOf(modulePath, path))
        return NoSaveSince;
    WheelSettings values;
    SaveLook look = LookForASaveAt(path, inUse, lastLook, values);
    if (look == SaveRead) {
        file.path = hostkit::Utf8(path);
        file.found = true;
        file.reading = SettingsRead;
        file.written = lastLook.written;
        file.stamp = lastLook;
        file.values = values;
    }
    return look;
}

namespace {

// What a reading found, in the pilot's words: as a sentence of its own, and
// as the summary says it after the file's path. One case for each finding,
// so that a new one gets both.
struct ReadingSaid {
    const char* sentence;  // empty for a file that was read
    const char* found;
};

ReadingSaid Said(SettingsReading reading) {
    switch (reading) {
    case SettingsRead: return {"", "found"};
    case NoSettingsFileNamed:
        return {"the module's path is too long to name a settings file beside it", ""};
    case SettingsFileMissing: return {"the settings file is not there", "not there"};
    case SettingsFileEmpty: return {"the settings file is empty", "found but empty"};
    case SettingsFileUnreadable:
        return {"the settings file cannot be read: another program holds it open, or it is a folder",
                "found but it cannot be read (another program holds it open, or it is a folder)"};
    case SettingsFileKeptChanging:
        return {"the settings file was still being saved: it changed, or was saved a moment before, "
                "for half a second",
                "still being saved after half a second"};
    }
    return {"", ""};
}

}  // namespace

std::string ReadingWords(SettingsReading reading) { return Said(reading).sentence; }

std::string WhatApplies(SettingsReading reading) {
    return reading == SettingsRead ? "" : "the defaults apply";
}

std::string ReadingState(SettingsReading reading) {
    std::string applies = WhatApplies(reading);
    return Said(reading).found + (applies.empty() ? "" : ": " + applies);
}

}  // namespace standin
