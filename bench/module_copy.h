// What both parts of the benchmark need: a copy of the module in a folder of
// its own with its settings file beside it, handed the host kit's services
// table by name, the median of samples, the goals met and missed, the width
// of a table's column of mix names, and the progress of a part.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "hostkit/exports.h"
#include "hostkit/services.h"

// The host's side of the benchmark: an event costs one plain increment and
// a call through the kit's table; nothing else the module calls does work.
struct EventCounter : hostkit::ServiceObserver {
    unsigned long events = 0;
    void EventSent(int, uint32_t, uint32_t) override { ++events; }
};

struct BenchCopy {
    std::string folder, path;
    HMODULE module = nullptr;
    hostkit::Exports exports;
};

// Copies the module into folder with the settings beside it (none when
// settings is empty), loads it and hands it the kit's table through Panels;
// false on any failure.
bool LoadBenchCopy(const std::string& source, const std::string& folder, const char* settings,
                   BenchCopy& copy);
// Frees the copy and removes its files and folder.
void RemoveBenchCopy(const BenchCopy& copy);

double Median(std::vector<double> values);

// Every mix with a goal, met or missed, in both parts.
struct Goals {
    int met = 0;
    std::vector<std::string> missed;  // the mixes' names
    void Count(const char* mix, bool ok) {
        if (ok)
            ++met;
        else
            missed.push_back(mix);
    }
};

// The width of a table's first column: its heading's or its longest name's.
template <typename Mix, int Count>
int NameWidth(const Mix (&mixes)[Count]) {
    size_t width = 3;  // "mix"
    for (const Mix& mix : mixes)
        width = std::max(width, strlen(mix.name));
    return int(width);
}

// A part's progress, on standard error: after its warm-up round, how long
// the part takes; then "round 21 of 201, about 18 minutes left" at each
// tenth of the rounds, when the part takes long enough to wait for.
class Progress {
public:
    Progress(const char* part, int rounds);
    void RoundDone(int round);  // from -1, the warm-up round

private:
    double Seconds() const;  // since the start, or since the warm-up ended
    const char* part_;
    int rounds_;
    bool shown_ = true;
    LARGE_INTEGER frequency_, start_;
};
