// The settings in effect, with the running state of the wheel's turns that
// goes with them. A start or a reload reads the settings file into a copy of
// its own and then, under the lock, copies it into the record not in use and
// switches over with one atomic store, so the hook and the handler, on
// whatever thread, always see one whole record: never old settings mixed
// with new. Readings on several threads read side by side; the one that read
// its file last is the one in use. A reading never rewrites the record a
// wheel message is being decided on.
#pragma once

#include <windows.h>

#include <atomic>

#include "module/settings/wheel_settings.h"
#include "module/sync/hook_counts.h"
#include "module/wheel/wheel_turn.h"

struct SettingsRecord {
    WheelSettings values;
    TurnState turns;  // written only by the hook, on its thread; fresh in each record
};

// The record in use. All zero before the first start, when neither the hook
// nor the handler runs.
extern std::atomic<SettingsRecord*> SettingsInUse;
inline SettingsRecord* CurrentSettings() { return SettingsInUse.load(std::memory_order_acquire); }

// The hook's hold on the record in use while it decides a wheel message, in
// the counts of its thread: a reading waits for the hold to end before it
// rewrites that record. Held for no longer than the decision: never across a
// call into the host. Plain stores, as this is on the path of every wheel
// message: a reading rewrites a record only once a switch has taken it out
// of use, so a decision it must wait for looked at the record before that
// switch, a file reading ago, and its hold has long been seen by then (when
// another reading made the switch while this one read, this one looks a
// moment later). The record decided on is named after the count is odd and
// cleared before it is even again, so a reading never takes a record named
// by an earlier decision for this one's.
inline SettingsRecord* HoldCurrentSettings(HookCounts* counts) {
    BeginDecision(counts);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    SettingsRecord* in = SettingsInUse.load(std::memory_order_acquire);
    counts->holding.store(in, std::memory_order_relaxed);
    return in;
}
inline void LetGoOfSettings(HookCounts* counts) {
    counts->holding.store(nullptr, std::memory_order_relaxed);
    EndDecision(counts);
}

// A start reads the settings of the module's file afresh, every key, into
// the spare record with no sums and no last turns, and puts it in use,
// whatever it found (the defaults when there is no file it can read).
// A reload does the same only when it read a file; otherwise the settings in
// use stay as they are, sums and all.
enum ReadingFor { ReadingForStart, ReadingForReload };
SettingsReading ReadSettingsIntoUse(HMODULE module, ReadingFor purpose);

// The module the last start read its settings for, for a reload.
HMODULE SettingsModule();
