#include "tests/support/test_files.h"

#include <windows.h>

#include <atomic>

#include "hostkit/module_files.h"

namespace test_files {

using hostkit::LongPath;
using hostkit::Utf8;

void RemoveTree(const std::string& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(LongPath(folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = Utf8(found.cFileName);
            if (name == "." || name == "..")
                continue;
            std::string path = folder + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                DeleteFileW(LongPath(path).c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(LongPath(folder).c_str());
}

std::string ProcessFolder(const std::string& name) {
    wchar_t temp[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    return Utf8(std::wstring(temp, n)) + name + "-" + std::to_string(GetCurrentProcessId());
}

std::string FreshFolder(const std::string& name) {
    static std::atomic<int> serial{0};
    return ProcessFolder(name) + "\\" + std::to_string(++serial);
}

void RemoveFreshFolder(const std::string& folder) {
    RemoveTree(folder);
    RemoveDirectoryW(LongPath(folder.substr(0, folder.find_last_of('\\'))).c_str());  // only once empty
}

}  // namespace test_files
