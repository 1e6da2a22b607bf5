// The settings in effect, with the running state of the wheel's turns that
// goes with them, published by double buffering with a reader count, an
// RCU-style publish: two records, one published and one spare. A writer (a
// start or a reload) reads the settings file into a copy of its own, waits
// until no reader is left on the spare record (the one published before the
// last switch), and then, under the spin lock, fills it and publishes it
// with one atomic store (PublishSettings), so the hook and the handler, on
// whatever thread, always see one whole record: never old settings mixed
// with new. The hook counts itself a reader, in its thread's counts
// (BeginSettingsRead, EndSettingsRead); the handler loads the published
// record (CurrentSettings) and counts itself in no reader count.
// Readings of the file on several threads read side by side; the one that
// read its file last is the one published. A writer never rewrites the
// record a wheel message is being decided on.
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

// The reader's side, for the hook while it decides a wheel message: it marks
// itself a reader in the counts of its thread and loads the published
// record; a writer waits for the read to end before it rewrites that record.
// A read lasts no longer than the decision: never across a call into the
// host. Plain stores, as this is on the path of every wheel message: a
// writer rewrites a record only once a switch has taken it out of use, so a
// read it must wait for loaded the record before that switch, a file reading
// ago, and has long been seen by then (when another writer made the switch
// while this one read its file, this one looks a moment later). The record
// read is named after the count is odd and cleared before it is even again,
// so a writer never takes a record named by an earlier read for this one's.
inline SettingsRecord* BeginSettingsRead(HookCounts* counts) {
    BeginDecision(counts);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    SettingsRecord* in = SettingsInUse.load(std::memory_order_acquire);
    counts->holding.store(in, std::memory_order_relaxed);
    return in;
}
inline void EndSettingsRead(HookCounts* counts) {
    counts->holding.store(nullptr, std::memory_order_relaxed);
    EndDecision(counts);
}

// A start reads the settings of the module's file afresh, every key, into
// the spare record with no sums and no last turns, and publishes it,
// whatever it found (the defaults when there is no file it can read).
// A reload does the same only when it read a file; otherwise the settings in
// use stay as they are, sums and all.
enum ReadingFor { ReadingForStart, ReadingForReload };
SettingsReading ReadSettingsIntoUse(HMODULE module, ReadingFor purpose);

// The module the last start read its settings for, for a reload.
HMODULE SettingsModule();
