// The settings in effect, with the running state of the wheel's turns that
// goes with them: one scheme for every thread that reads them (the hook,
// the handler) and every one that writes them (a start, a reload).
//
// A few records, one of them published. Each carries an interlocked count
// of its readers. A reader takes the record published now, raises its
// count, and checks that it is still the one published (else it lowers the
// count and takes the new one); it reads, then lowers the count. A reader
// never waits: it only retries when a writer published meanwhile.
// A writer reads the settings file into a copy of its own, then, under the
// spin lock, fills a record that is not published and that no reader holds,
// and publishes it with one atomic store. A writer therefore never rewrites
// a record a reader holds, whatever the timing: a reader that raised the
// count of a record a writer is filling sees that it is not published, and
// lets it go before it reads anything of it. Where every record but the
// published one is held (readers stalled inside a read), the writer waits
// LongestRecordWait at most, then keeps the settings in use.
// Readings of the file on several threads read side by side; the one that
// read its file last is the one published.
#pragma once

#include <windows.h>

#include <atomic>

#include "module/settings/wheel_settings.h"
#include "module/wheel/wheel_turn.h"

struct SettingsRecord {
    WheelSettings values;
    TurnState turns;  // written only by the hook, on its thread; fresh in each record
    FileStamp stamp;  // of the file the values were read from; all 0 for none
    std::atomic<int32_t> readers;
};

// One published, and three for writers to fill while readers (the hook
// inside a message, the handler, a hook the host entered again from inside
// its send service) still hold older ones.
constexpr int SettingsRecordCount = 4;

// A reader holds a record for microseconds, unless its thread is stalled
// (suspended, or stopped in a debugger). A writer that finds every record
// held waits this long for one to come free, then gives its reading up:
// long enough for a reader that was only preempted, short enough that the
// host's thread that asked for the reading does not hang.
constexpr DWORD LongestRecordWait = 100;  // milliseconds

// The record published now. All zero before the first start, when neither
// the hook nor the handler runs.
extern std::atomic<SettingsRecord*> SettingsInUse;

// The reader's side: two locked instructions for the whole read.
inline SettingsRecord* BeginSettingsRead() {
    for (;;) {
        SettingsRecord* in = SettingsInUse.load();
        in->readers.fetch_add(1);
        if (__builtin_expect(SettingsInUse.load() == in, 1))
            return in;
        in->readers.fetch_sub(1);  // published over meanwhile: the new one
    }
}
inline void EndSettingsRead(SettingsRecord* in) { in->readers.fetch_sub(1, std::memory_order_release); }

// The hook's thread keeps its count on the record it last read from one
// message to the next, and only moves it when another record is published:
// a wheel message then costs no locked instruction, where the published
// record has not changed since the last. That count is the first thread's
// the hook runs on, the owner's, and only that thread touches it. Its
// messages nested inside its own (a host that retrieves the next from
// inside its send service) and messages on any other thread count
// themselves for the message alone, as the handler does. Should the host
// move the hook off the owner's thread for good, the owner's record stays
// counted: one record fewer for the writers.
struct HookHold {
    std::atomic<DWORD> owner;  // 0 until the hook first runs
    SettingsRecord* record;    // counted among its readers; null before the first message
    int depth;                 // the owner's messages under way
};
extern HookHold OwnersHold;

// The owner's count moves to the record published now; out of line, as it
// happens once a reload.
SettingsRecord* MoveOwnersHold();
// A message on another thread than the owner's, or nested in one of its
// own: claims the owner's place while no thread has it.
SettingsRecord* BeginHookReadElsewhere(DWORD thread, bool& owned);

// The hook's side, for one wheel message on the calling thread; owned says
// whether it is read under the owner's count.
inline SettingsRecord* BeginHookRead(DWORD thread, bool& owned) {
    if (__builtin_expect(OwnersHold.owner.load(std::memory_order_relaxed) == thread && !OwnersHold.depth, 1)) {
        owned = true;
        OwnersHold.depth = 1;
        SettingsRecord* held = OwnersHold.record;
        if (__builtin_expect(held == SettingsInUse.load(std::memory_order_acquire), 1))
            return held;
        return MoveOwnersHold();
    }
    return BeginHookReadElsewhere(thread, owned);
}
inline void EndHookRead(SettingsRecord* in, bool owned) {
    if (owned)
        OwnersHold.depth = 0;  // the count stays, for the next message
    else
        EndSettingsRead(in);
}

// Whether a reader holds any record for a read under way: a hook deciding a
// message, or inside its calls into the host, on whatever thread, or the
// handler. The owner's count between its messages is not a read under way.
bool SettingsHeld();

// A start reads the settings of the module's file afresh, every key, and
// publishes them in a record with no sums and no last turns, whatever it
// found (the defaults when there is no file it can read). A reload does the
// same only when it read a file; otherwise the settings in use stay as they
// are, sums and all. Either keeps the settings in use when no record comes
// free within LongestRecordWait.
struct SettingsPublished {
    FileReading reading;
    bool taken;  // the settings read are the ones in use now
};
SettingsPublished ReadSettingsIntoUse(HMODULE module, ReadingAt at);

// The module the last start read its settings for, for a reload.
HMODULE SettingsModule();

// ReloadOnSave: the file's stamp is looked at, at a wheel message the hook
// removes or an event the handler hears, once LookEvery has passed since
// the last look or since the reading in use was published (the tick count,
// wrap-safe); after a look that found a save it could not read yet, once
// LookSoonAfter has. A save found quiet is read and published at once, as a
// reload publishes it, before the message or event is decided. A look never
// waits: where no record is free, the settings in use stay, and the file is
// looked at again soon. The published settings turn the looks on and off.
struct SaveWatch {
    std::atomic<bool> on;          // the settings in use say ReloadOnSave=1
    std::atomic<DWORD> nextLook;   // the tick count from which the next look may come
    std::atomic<bool> looking;     // one look at a time, on whatever thread
    FileStamp lastLook;            // what the last look saw: only the looking thread touches it
};
extern SaveWatch Watch;

// The look, once its time has come (now: the tick count that says so): out
// of line, as it happens twice a second at most. The caller holds no
// settings record for a read under way (the hook's owner may keep its
// resting count): a look that publishes needs a free one. The time is
// checked inline, on the path of every wheel message the hook removes while
// the watch is on: one read of the tick count and a comparison.
void LookForASaveNow(DWORD now);
inline void LookForASaveIfOn() {
    if (__builtin_expect(Watch.on.load(std::memory_order_relaxed), 0)) {
        DWORD now = GetTickCount();
        if (__builtin_expect(int32_t(now - Watch.nextLook.load()) >= 0, 0))
            LookForASaveNow(now);
    }
}
