#include "control/settings_in_use.h"

#include <atomic>

namespace {

SettingsRecord Records[2];
std::atomic<SettingsRecord*> InUse{&Records[0]};
HMODULE ReadFor;

}  // namespace

SettingsRecord* CurrentSettings() { return InUse.load(std::memory_order_acquire); }

// The spare record was last in use two readings ago. A hook call that began
// before the last switch would have to outlast a whole reading of the file
// for its record to be rewritten under it.
void ReadSettingsIntoUse(HMODULE module) {
    ReadFor = module;
    SettingsRecord* spare = InUse.load() == &Records[0] ? &Records[1] : &Records[0];
    ReadModuleSettings(module, spare->values);
    ResetTurnState(spare->values, spare->turns);
    InUse.store(spare, std::memory_order_release);
}

HMODULE SettingsModule() { return ReadFor; }
