#include "module/settings/settings_in_use.h"

#include <atomic>

#include "module/sync/one_at_a_time.h"

namespace {

SettingsRecord Records[2];
HMODULE ReadFor;

// A wheel message takes microseconds to decide (GetKeyState at the most),
// far less than this; the wait is bounded all the same.
constexpr unsigned LongestWait = 200;

}  // namespace

std::atomic<SettingsRecord*> SettingsInUse{&Records[0]};
std::atomic<uint32_t> HookDecisions{0};

SettingsReading ReadSettingsIntoUse(HMODULE module, ReadingFor purpose) {
    OneAtATime one;
    if (purpose == ReadingForStart)
        ReadFor = module;
    SettingsRecord* spare = SettingsInUse.load() == &Records[0] ? &Records[1] : &Records[0];
    // The spare was in use two readings ago: a wheel message may still be
    // being decided on it.
    uint32_t seen = HookDecisions.load(std::memory_order_acquire);
    for (unsigned waited = 0; seen % 2 && HookDecisions.load() == seen && waited < LongestWait;
         WaitAMoment(waited)) {
    }
    SettingsReading found = ReadModuleSettings(
        module, spare->values, purpose == ReadingForReload ? ReadWhenQuiet : ReadAtOnce);
    if (purpose == ReadingForReload && found != SettingsRead)
        return found;
    ResetTurnState(spare->values, spare->turns);
    SettingsInUse.store(spare);
    return found;
}

HMODULE SettingsModule() { return ReadFor; }
