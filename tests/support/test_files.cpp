/*
 * Makes up names for temporary folders, deletes folder trees and sets files' write times.
 * ProcessFolder names a folder by process id and FreshFolder adds a number below it, so neither
 * two processes nor two threads running at once share a path. RemoveFreshFolder undoes both
 * levels.
 */
#include "tests/support/test_files.h"

#include <windows.h>

#include <atomic>
#include <stdexcept>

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
            // Every listing holds these two; following them would recurse into the same folder or
            // climb to its parent.
            if (name == "." || name == "..")
                continue;
            std::string path = folder + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                DeleteFileW(LongPath(path).c_str());
        } while (FindNextFileW(search, &found));
        // Closed before the folder is removed, as an open search keeps it in use.
        FindClose(search);
    }
    RemoveDirectoryW(LongPath(folder).c_str());
}

std::string ProcessFolder(const std::string& name) {
    wchar_t temp[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    // The system's temp path ends in a backslash, so the name follows directly.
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

void SetWriteTime(const std::string& path, const FILETIME& written) {
    HANDLE file = CreateFileW(hostkit::LongPath(path).c_str(), FILE_WRITE_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    bool set = file != INVALID_HANDLE_VALUE && SetFileTime(file, nullptr, nullptr, &written);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    if (!set)
        throw std::runtime_error("cannot set the write time of " + path);
}

void SavedAgo(const std::string& path, unsigned milliseconds) {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER time = {{now.dwLowDateTime, now.dwHighDateTime}};
    // A FILETIME counts steps of 100 ns, 10000 to the millisecond: 60000 ms is 600,000,000 steps.
    // The product is taken in 64 bits, as 32 would overflow past about 429 seconds.
    time.QuadPart -= uint64_t(milliseconds) * 10000;
    SetWriteTime(path, {time.LowPart, time.HighPart});
}

}  // namespace test_files
