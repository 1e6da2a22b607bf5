/*
 * Sets up and removes the module copies that the benchmark measures, and works out medians and
 * waiting times. Loading stores each result in the BenchCopy as it comes, so RemoveBenchCopy can
 * also clear up after a load that stopped halfway. Progress times the warm-up round first, then
 * restarts its clock, so later estimates rest on the measured rounds alone.
 */
#include "bench/module_copy.h"

#include <algorithm>
#include <cstdio>

#include "hostkit/module_files.h"

bool LoadBenchCopy(const std::string& source, const std::string& folder, const char* settings,
                   BenchCopy& copy) {
    // Set before any step can fail, since RemoveBenchCopy deletes by these names.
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
    // Freed first: Windows does not delete a DLL that is still loaded, and the folder must be
    // empty to go.
    if (copy.module)
        FreeLibrary(copy.module);
    DeleteFileA(copy.path.c_str());
    DeleteFileA((copy.folder + "\\WheelThrottle.ini").c_str());
    RemoveDirectoryA(copy.folder.c_str());
}

// Sorts its own copy, so the caller's order stays. Needs at least one value: with none, the even
// branch would read out of range.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

namespace {

// "about 20 minutes", "about 40 s": a time to wait, as a person reads it.
std::string About(double seconds) {
    // 89.4 gives "about 89 s", 90 gives "about 2 minutes".
    if (seconds < 90)
        return "about " + std::to_string(std::max(1, int(seconds + 0.5))) + " s";
    return "about " + std::to_string(int(seconds / 60 + 0.5)) + " minutes";
}

}  // namespace

Progress::Progress(const char* part, int rounds) : part_(part), rounds_(rounds) {
    QueryPerformanceFrequency(&frequency_);
    QueryPerformanceCounter(&start_);
}

double Progress::Seconds() const {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return double(now.QuadPart - start_.QuadPart) / double(frequency_.QuadPart);
}

void Progress::RoundDone(int round) {
    if (round < 0) {
        double warmUp = Seconds();
        std::fprintf(stderr, "%s: the warm-up round took %.1f s, so the part takes %s\n", part_,
                     warmUp, About(warmUp * rounds_).c_str());
        shown_ = warmUp * rounds_ >= 10;  // a shorter part shows no rounds
        QueryPerformanceCounter(&start_);
    } else if (shown_ && ((round + 1) * 10 / rounds_ != round * 10 / rounds_ || round + 1 == rounds_)) {
        // With 31 rounds the first line comes at done = 4, where 40 / 31 is 1 and 30 / 31 was 0.
        int done = round + 1;
        std::string left = done == rounds_ ? "done" : About(Seconds() / done * (rounds_ - done)) + " left";
        std::fprintf(stderr, "%s: round %d of %d, %s\n", part_, done, rounds_, left.c_str());
    }
    std::fflush(stderr);
}
