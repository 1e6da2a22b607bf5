#include "module/wheel/settings_in_use.h"

#include "module/sync/lifecycle_record.h"
#include "module/sync/spin_lock.h"

namespace {

SettingsRecord Records[SettingsRecordCount];

// The module the last start read its settings for.
std::atomic<HMODULE> ReadFor{nullptr};

// Under the lock: the order of the readings that have read their file (each
// one's place is taken when it has read it), with the place of the one in
// use.
uint32_t ReadingsDone;
uint32_t ReadingInUse;

// Under the lock: a record that is not published and that no reader holds,
// or null. A reader that raises a count after this looked sees that the
// record is not published, and lets it go unread.
SettingsRecord* FreeRecord() {
    SettingsRecord* published = SettingsInUse.load();
    for (SettingsRecord& record : Records)
        if (&record != published && record.readers.load() == 0)
            return &record;
    return nullptr;
}

enum PublishOutcome { Published, OvertakenByALaterReading, NoRecordFree };

// The writer's side: publishes what a reading read, unless a reading that
// read its file later is published already; waits LongestRecordWait at most
// for a free record, or not at all. The published settings set the save
// watch, its next look LookEvery from now.
PublishOutcome PublishSettings(const WheelSettings& read, const FileStamp& stamp, bool mayWait) {
    uint32_t place = 0;
    const DWORD began = GetTickCount();
    for (unsigned waited = 0;; WaitAMoment(waited)) {
        DWORD now = GetTickCount();
        {
            SpinLockGuard guard;
            if (!place)
                place = ++ReadingsDone;
            if (int32_t(place - ReadingInUse) < 0)
                return OvertakenByALaterReading;
            if (SettingsRecord* record = FreeRecord()) {
                record->values = read;
                record->stamp = stamp;
                ResetTurnState(record->values, record->turns);
                SettingsInUse.store(record);
                ReadingInUse = place;
                Watch.nextLook.store(now + LookEvery);
                Watch.on.store(read.ReloadOnSave);
                return Published;
            }
        }
        if (!mayWait || now - began >= LongestRecordWait)
            return NoRecordFree;
    }
}

}  // namespace

std::atomic<SettingsRecord*> SettingsInUse{&Records[0]};
HookHold OwnersHold;
SaveWatch Watch;

SettingsRecord* MoveOwnersHold() {
    SettingsRecord* held = OwnersHold.record;
    SettingsRecord* in = BeginSettingsRead();
    if (held)
        EndSettingsRead(held);
    OwnersHold.record = in;
    return in;
}

SettingsRecord* BeginHookReadElsewhere(DWORD thread, bool& owned) {
    DWORD none = 0;
    owned = !OwnersHold.depth && OwnersHold.owner.load() == none &&
            OwnersHold.owner.compare_exchange_strong(none, thread);
    if (!owned)
        return BeginSettingsRead();
    OwnersHold.depth = 1;
    return MoveOwnersHold();
}

bool SettingsHeld() {
    const SettingsRecord* resting = OwnersHold.depth ? nullptr : OwnersHold.record;
    for (const SettingsRecord& record : Records)
        if (record.readers.load() > (&record == resting ? 1 : 0))
            return true;
    return OwnersHold.depth != 0;
}

SettingsPublished ReadSettingsIntoUse(HMODULE module, ReadingAt at) {
    if (at == AtStart)
        ReadFor.store(module);
    // Read outside the lock, into this call's own copy: readings on several
    // threads take their time side by side.
    WheelSettings read;
    SettingsPublished done = {ReadModuleSettings(module, read, at), false};
    if (at == AtReload && ReloadKeepsSettings(done.reading.found))
        return done;
    // A reading overtaken by a later one is in use all the same: the later
    // one read the file after it.
    done.taken = PublishSettings(read, done.reading.stamp, true) != NoRecordFree;
    return done;
}

void LookForASaveNow(DWORD now) {
    bool idle = false;
    if (!Watch.looking.compare_exchange_strong(idle, true))
        return;  // another thread is looking
    CallInFlight counted;  // a stop from inside the reading's calls out sees it
    SettingsRecord* in = BeginSettingsRead();
    FileStamp inUse = in->stamp;
    EndSettingsRead(in);
    WheelSettings read;
    SaveLook found = LookForASave(SettingsModule(), inUse, Watch.lastLook, read);
    if (found == SaveRead && PublishSettings(read, Watch.lastLook, false) != NoRecordFree) {
        Watch.looking.store(false);
        if (read.SwitchSound)
            MessageBeep(MB_OK);  // as after a reload
        return;
    }
    // A save not read, or not published for want of a free record, is
    // looked at again soon; the settings in use stay as they are.
    Watch.nextLook.store(now + (found == NoSaveSince ? LookEvery : LookSoonAfter));
    Watch.looking.store(false);
}

HMODULE SettingsModule() { return ReadFor.load(); }
