// What both parts of the benchmark need: a copy of the module in a folder of
// its own with its settings file beside it, handed the host kit's services
// table by name, and the median of samples.
#pragma once

#include <windows.h>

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
