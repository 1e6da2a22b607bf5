/*
 * Converts paths between UTF-8 and UTF-16 and does the file work of setting up and loading a
 * module. The file functions pass their paths through LongPath just before the system call, so
 * callers keep to plain UTF-8.
 */
#include "hostkit/module_files.h"

namespace hostkit {

std::wstring Wide(const std::string& utf8) {
    // The first call only measures. The length is given explicitly, so no terminator is counted,
    // and empty input yields an empty string.
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), &wide[0], n);
    return wide;
}

std::wstring LongPath(const std::string& utf8) {
    std::wstring wide = Wide(utf8);
    // MAX_PATH is 260 with the terminator: 259 characters pass unchanged, 260 get the prefix. A
    // prefixed path is not normalised, so a long one must be absolute and use backslashes.
    return wide.size() < MAX_PATH || wide.compare(0, 4, L"\\\\?\\") == 0 ? wide : L"\\\\?\\" + wide;
}

std::string Utf8(const std::wstring& wide) {
    int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), &utf8[0], n, nullptr, nullptr);
    return utf8;
}

std::string ProgramFolder() {
    wchar_t path[MAX_PATH * 4];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
    std::string s = Utf8(std::wstring(path, n));
    return s.substr(0, s.find_last_of("\\/"));
}

void MakeFolders(const std::string& folder) {
    // Starting at 3 skips the drive root: C:\a\b makes C:\a at 4, then C:\a\b at 6. Results are
    // ignored, since a folder that exists also counts as a failure.
    for (size_t i = 3; i <= folder.size(); ++i)
        if (i == folder.size() || folder[i] == '\\')
            CreateDirectoryW(LongPath(folder.substr(0, i)).c_str(), nullptr);
}

bool CopyModule(const std::string& source, const std::string& path) {
    MakeFolders(path.substr(0, path.find_last_of('\\')));
    return CopyFileW(LongPath(source).c_str(), LongPath(path).c_str(), FALSE) != 0;
}

bool WriteWholeFile(const std::string& path, const std::string& content) {
    HANDLE file = CreateFileW(LongPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = WriteFile(file, content.data(), DWORD(content.size()), &written, nullptr);
    CloseHandle(file);
    return ok;
}

HMODULE LoadModule(const std::string& path) {
    std::wstring name = LongPath(path);
    // Only the part after the last separator counts, so the dot in C:\v1.2\module does not pass
    // for an extension. Without a separator, npos + 1 wraps to 0 and the whole name is searched.
    if (path.find('.', path.find_last_of("\\/") + 1) == std::string::npos)
        name += L'.';
    return LoadLibraryW(name.c_str());
}

}  // namespace hostkit
