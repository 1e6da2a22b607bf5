#include "bench/module_copy.h"

#include <algorithm>

namespace {

bool WriteText(const std::string& path, const char* text) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = WriteFile(file, text, DWORD(lstrlenA(text)), &written, nullptr);
    CloseHandle(file);
    return ok;
}

}  // namespace

bool LoadBenchCopy(const std::string& source, const std::string& folder, const char* settings,
                   BenchCopy& copy) {
    copy.folder = folder;
    copy.path = folder + "\\WheelThrottle.dll";
    CreateDirectoryA(folder.c_str(), nullptr);
    if (!CopyFileA(source.c_str(), copy.path.c_str(), FALSE) ||
        (*settings && !WriteText(folder + "\\WheelThrottle.ini", settings)))
        return false;
    copy.module = LoadLibraryA(copy.path.c_str());
    return copy.module != nullptr;
}

void RemoveBenchCopy(const BenchCopy& copy) {
    if (copy.module)
        FreeLibrary(copy.module);
    DeleteFileA(copy.path.c_str());
    DeleteFileA((copy.folder + "\\WheelThrottle.ini").c_str());
    RemoveDirectoryA(copy.folder.c_str());
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}
