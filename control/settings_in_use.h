// The settings in effect, with the running state of the wheel's turns that
// goes with them. A start or a reload reads the settings file into the record
// not in use and then switches over with one atomic store, so the hook and
// the handler, on whatever thread, always see one whole record: never old
// settings mixed with new.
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

// Reads the settings of the module's file afresh, every key, into the spare
// record with no sums and no last turns, and puts it in use.
void ReadSettingsIntoUse(HMODULE module);

// The module the last start read its settings for, for a reload.
HMODULE SettingsModule();
