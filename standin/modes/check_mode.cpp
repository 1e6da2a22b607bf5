// Check mode: whether the module loads, and what its settings file holds
// that the module cannot use as meant.
#include <windows.h>

#include <cstdio>

#include "standin/modes/modes.h"
#include "standin/parts/module_under_test.h"
#include "standin/parts/report.h"
#include "standin/parts/settings_check.h"
#include "standin/parts/text.h"

namespace standin {

int CheckMode(const ModeOptions& options) {
    ModuleUnderTest module;
    std::string loadError;
    if (!module.Load(options.modulePath, options.way, loadError)) {
        std::fprintf(stderr, "%s\n", loadError.c_str());
        // A module that will not load, or is not there: the settings file
        // beside where it should be can be checked all the same.
        SettingsFile file = ReadSettingsFile(module.Path());
        DWORD attributes = GetFileAttributesW(Wide(module.Path()).c_str());
        bool moduleThere = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
        if (moduleThere || file.found)
            PrintLines(CheckReport(file, CheckSettings(module.Path(), file), false));
        return CannotLoad;
    }
    // The check comes first: a pilot with a mistake in the file sees it at once.
    SettingsFile file = ReadSettingsFile(module.Path());
    CheckResult check = CheckSettings(module.Path(), file);
    PrintLines(CheckReport(file, check));
    PrintLines(SettingsReport(module.Path(), module.Way(), file));
    return check.warnings.empty() ? Done : Warnings;
}

}  // namespace standin
