// The settings in effect, with the running state of the wheel's turns that
// goes with them. A start or a reload reads the settings file into the record
// not in use and then switches over with one atomic store, so the hook and
// the handler, on whatever thread, always see one whole record: never old
// settings mixed with new. Readings happen one at a time, and a reading never
// rewrites the record a wheel message is being decided on.
#pragma once

#include <windows.h>

#include "control/wheel_settings.h"
#include "control/wheel_turn.h"

struct SettingsRecord {
    WheelSettings values;
    TurnState turns;  // written only by the hook, on its thread; fresh in each record
};

// The record in use: one load. All zero before the first start, when
// neither the hook nor the handler runs.
SettingsRecord* CurrentSettings();

// The hook's hold on the record in use while it decides a wheel message: a
// reading waits for the hold to end before it rewrites that record. Held for
// no longer than the decision: never across a call into the host.
SettingsRecord* HoldCurrentSettings();
void LetGoOfSettings();

// A start reads the settings of the module's file afresh, every key, into
// the spare record with no sums and no last turns, and puts it in use,
// whatever it found (the defaults when there is no file it can read).
// A reload does the same only when it read a file; otherwise the settings in
// use stay as they are, sums and all.
enum ReadingFor { ReadingForStart, ReadingForReload };
SettingsReading ReadSettingsIntoUse(HMODULE module, ReadingFor purpose);

// The module the last start read its settings for, for a reload.
HMODULE SettingsModule();
