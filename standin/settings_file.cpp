/*
 * Derives the settings file's path from the module's path, stamps it and reads its values. A
 * missing file gives found false and a zero time.
 */
#include "standin/settings_file.h"

#include "standin/text.h"

namespace standin {

bool StampOf(const std::string& path, FILETIME& written) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    written = {};
    if (path.empty() || !GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    written = data.ftLastWriteTime;
    return true;
}

SettingsFile ReadSettingsFile(const std::string& modulePath) {
    SettingsFile file;
    std::wstring module = Wide(modulePath);
    wchar_t path[PathCapacity];
    bool named = NameSettingsFile(module.c_str(), DWORD(module.size()), path);
    if (named)
        file.path = Utf8(path, wcslen(path));
    // The stamp is taken before the values are read, so a save between the two leaves the older
    // time, and a later comparison still shows a change.
    file.found = StampOf(file.path, file.written);
    ReadWheelSettings(named ? path : nullptr, file.values);
    return file;
}

}  // namespace standin
