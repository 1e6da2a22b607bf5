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

SettingsFile ReadSettingsFile(const std::string& modulePath, ReadingAt at) {
    SettingsFile file;
    std::wstring module = hostkit::Wide(modulePath);
    wchar_t path[PathCapacity];
    bool named = NameSettingsFile(module.c_str(), DWORD(module.size()), path);
    if (named)
        file.path = hostkit::Utf8(path);
    file.found = StampOf(file.path, file.written);
    file.reading = ReadSettingsFileWhole(named ? path : nullptr, file.values, at).found;
    return file;
}

std::string ReadingWords(SettingsReading reading) {
    switch (reading) {
    case SettingsRead: return "";
    case NoSettingsFileNamed:
        return "the module's path is too long to name a settings file beside it";
    case SettingsFileMissing: return "the settings file is not there";
    case SettingsFileEmpty: return "the settings file is empty";
    case SettingsFileUnreadable:
        return "the settings file cannot be read: another program holds it open, or it is a folder";
    case SettingsFileKeptChanging:
        return "the settings file kept changing while the module read it (a program still saving it)";
    }
    return "";
}

}  // namespace standin
