#include "module/wheel/settings_in_use.h"

#include <atomic>

#include "module/sync/spin_lock.h"

namespace {

SettingsRecord Records[2];

// The module the last start read its settings for.
std::atomic<HMODULE> ReadFor{nullptr};

// Under the lock: the order of the readings that have read their file (each
// one's place is taken when it has read it), with the place of the one in
// use.
uint32_t ReadingsDone;
uint32_t ReadingInUse;

// A decision a reading waited for until its bound, per set of the hook's
// counts: its record was rewritten all the same, so no reading waits for it
// again.
uint32_t GivenUp[HookCountSets];

// Under the lock: the decisions under way that may be on the record a
// reading is about to rewrite. One whose record is not named yet may be.
struct DecisionsSeen {
    uint32_t seen[HookCountSets];
    bool mayHold[HookCountSets];
    bool common;  // a decision counted in the common set, on whatever record
};

DecisionsSeen See(const SettingsRecord* spare) {
    DecisionsSeen d;
    for (int set = 0; set < HookCountSets; ++set) {
        HookCounts& counts = ThreadHookCounts[set];
        uint32_t seen = counts.decisions.load(std::memory_order_acquire);
        const SettingsRecord* held = counts.holding.load(std::memory_order_acquire);
        d.seen[set] = seen;
        d.mayHold[set] = seen % 2 && (!held || held == spare) && seen != GivenUp[set];
    }
    d.common = CommonHookCounts.decisions.load() != 0;
    return d;
}

// Whether one of them is still under way; at the bound, gives them up.
bool StillUnderWay(const DecisionsSeen& d, bool bound) {
    bool under = d.common && CommonHookCounts.decisions.load() != 0;
    for (int set = 0; set < HookCountSets; ++set)
        if (d.mayHold[set] && ThreadHookCounts[set].decisions.load() == d.seen[set]) {
            under = true;
            if (bound)
                GivenUp[set] = d.seen[set];
        }
    return under && !bound;
}

// The writer's side: publishes what a reading read in the spare record,
// unless a reading that read its file later is published already. The spare
// record was published before the last switch, so a wheel message may still
// be being decided on it: the switch waits for that read to end first. When
// another reading switched records while this one read, the hook may have
// begun a read of the record that left use a moment ago: its read is looked
// at only a moment later, once it is there to be seen.
void PublishSettings(const WheelSettings& read, const SettingsRecord* inUseBefore) {
    uint32_t place = 0;
    DecisionsSeen seen;
    bool looked = false;
    const SettingsRecord* lookedAt = nullptr;
    for (unsigned waited = 0;; WaitAMoment(waited)) {
        SpinLockGuard guard;
        if (!place)
            place = ++ReadingsDone;
        if (int32_t(place - ReadingInUse) < 0)
            return;  // a later reading is in use
        SettingsRecord* inUse = SettingsInUse.load();
        SettingsRecord* spare = inUse == &Records[0] ? &Records[1] : &Records[0];
        if (inUse != lookedAt) {
            bool settled = !lookedAt && inUse == inUseBefore;
            lookedAt = inUse;
            looked = false;
            if (!settled)
                continue;
        }
        if (!looked) {
            seen = See(spare);
            looked = true;
        }
        if (StillUnderWay(seen, waited >= LongestDecisionWait))
            continue;
        spare->values = read;
        ResetTurnState(spare->values, spare->turns);
        SettingsInUse.store(spare);
        ReadingInUse = place;
        return;
    }
}

}  // namespace

std::atomic<SettingsRecord*> SettingsInUse{&Records[0]};

SettingsReading ReadSettingsIntoUse(HMODULE module, ReadingFor purpose) {
    if (purpose == ReadingForStart)
        ReadFor.store(module);
    const SettingsRecord* inUseBefore = SettingsInUse.load();
    // Read outside the lock, into this call's own copy: readings on several
    // threads take their time side by side.
    WheelSettings read;
    SettingsReading found = ReadModuleSettings(
        module, read, purpose == ReadingForReload ? ReadWhenQuiet : ReadAtOnce);
    if (purpose == ReadingForReload && found != SettingsRead)
        return found;
    PublishSettings(read, inUseBefore);
    return found;
}

HMODULE SettingsModule() { return ReadFor.load(); }
