// What both parts of the benchmark need: a copy of the module in a folder of
// its own with its settings file beside it, and the median of samples.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct BenchCopy {
    std::string folder, path;
    HMODULE module = nullptr;
};

// Copies the module into folder with the settings beside it (none when
// settings is empty) and loads it; false on any failure.
bool LoadBenchCopy(const std::string& source, const std::string& folder, const char* settings,
                   BenchCopy& copy);
// Frees the copy and removes its files and folder.
void RemoveBenchCopy(const BenchCopy& copy);

double Median(std::vector<double> values);
