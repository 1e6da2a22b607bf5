// WheelThrottleHost --levers: the levers a route can name with Lever=, and
// their events, as a plain table.
#include <algorithm>
#include <string>
#include <vector>

#include "module/settings/wheel_settings.h"
#include "standin/modes/modes.h"
#include "standin/parts/text.h"

namespace standin {
namespace {

std::vector<std::string> LeverTable() {
    // Columns as wide as their widest entry, two spaces apart.
    const char* const heads[] = {"Lever", "forward, slow", "forward, fast", "back, slow", "back, fast",
                                 "forward means"};
    std::vector<std::vector<std::string>> rows = {std::vector<std::string>(heads, heads + 6)};
    for (const LeverInfo& lever : Levers) {
        std::vector<std::string> row = {lever.name};
        for (uint32_t event : lever.events)
            row.push_back(std::to_string(event));
        row.push_back(lever.forwardMeans);
        rows.push_back(row);
    }
    size_t widths[6] = {};
    for (const auto& row : rows)
        for (size_t c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], row[c].size());
    std::vector<std::string> lines;
    for (const auto& row : rows) {
        std::string line;
        for (size_t c = 0; c < row.size(); ++c)
            line += c + 1 < row.size() ? row[c] + std::string(widths[c] + 2 - row[c].size(), ' ') : row[c];
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

int LeversMode(const ModeOptions&) {
    PrintLines(LeverTable());
    return Done;
}

}  // namespace standin
