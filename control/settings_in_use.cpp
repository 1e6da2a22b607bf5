#include "control/settings_in_use.h"

#include <atomic>

#include "control/one_at_a_time.h"

namespace {

SettingsRecord Records[2];
std::atomic<SettingsRecord*> InUse{&Records[0]};
// The record the hook is deciding a wheel message on, or null.
std::atomic<SettingsRecord*> HookHolds{nullptr};
HMODULE ReadFor;

}  // namespace

SettingsRecord* CurrentSettings() { return InUse.load(std::memory_order_acquire); }

// The hold is published before the record in use is looked at again (the
// exchange is a full barrier), so a reading that has switched records
// either sees the hold or is seen by the second look, which then takes the
// new record.
SettingsRecord* HoldCurrentSettings() {
    for (;;) {
        SettingsRecord* record = InUse.load(std::memory_order_acquire);
        HookHolds.exchange(record);
        if (InUse.load() == record)
            return record;
    }
}

void LetGoOfSettings() { HookHolds.store(nullptr, std::memory_order_release); }

SettingsReading ReadSettingsIntoUse(HMODULE module, ReadingFor purpose) {
    OneAtATime one;
    if (purpose == ReadingForStart)
        ReadFor = module;
    SettingsRecord* spare = InUse.load() == &Records[0] ? &Records[1] : &Records[0];
    // The spare was in use two readings ago: a wheel message may still be
    // being decided on it.
    for (unsigned waited = 0; HookHolds.load() == spare; WaitAMoment(waited)) {
    }
    SettingsReading found = ReadModuleSettings(module, spare->values);
    if (purpose == ReadingForReload && found != SettingsRead)
        return found;
    ResetTurnState(spare->values, spare->turns);
    InUse.store(spare);
    return found;
}

HMODULE SettingsModule() { return ReadFor; }
