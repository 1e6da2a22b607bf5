#include "bench/module_copy.h"

#include <algorithm>

#include "hostkit/module_files.h"

bool LoadBenchCopy(const std::string& source, const std::string& folder, const char* settings,
                   BenchCopy& copy) {
    copy.folder = folder;
    copy.path = folder + "\\WheelThrottle.dll";
    if (!hostkit::CopyModule(source, copy.path) ||
        (*settings && !hostkit::WriteWholeFile(folder + "\\WheelThrottle.ini", settings)))
        return false;
    copy.module = hostkit::LoadModule(copy.path);
    if (!copy.module)
        return false;
    copy.exports = hostkit::FindExports(copy.module);
    if (hostkit::MissingExport(copy.exports, hostkit::StartWay::ByName))
        return false;
    hostkit::HandOver(copy.exports, hostkit::StartWay::ByName, hostkit::ServiceTable());
    return true;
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
