// The host's side of the module as fixed numbers: the entries of the
// panel-services table the module calls, and the word positions of the
// records the host reads. Named once, here: the module's records are checked
// against them as they are compiled, and the stand-in host and the tests'
// fake host go by them.
#pragma once

#include <stdint.h>

// Zero-based entry indices of the services the module uses; every entry is a
// 32-bit __stdcall function pointer.
enum PanelServiceEntry {
    GaugeRoutine1Entry = 24,
    GaugeRoutine2Entry = 25,
    GaugeRoutine3Entry = 26,
    GaugeRoutine4Entry = 27,
    GaugeRoutine5Entry = 28,
    GaugeRoutine6Entry = 29,
    GaugeRoutine7Entry = 31,
    SendEventEntry = 79,
    RegisterEventHandlerEntry = 80,
    UnregisterEventHandlerEntry = 81,
};

// The gauge routines 1 to 7 and the entry each calls; routines 2 and 5 take a
// 32-bit value and hand it on.
constexpr int GaugeRoutineCount = 7;
inline constexpr PanelServiceEntry GaugeRoutineEntries[GaugeRoutineCount] = {
    GaugeRoutine1Entry, GaugeRoutine2Entry, GaugeRoutine3Entry, GaugeRoutine4Entry,
    GaugeRoutine5Entry, GaugeRoutine6Entry, GaugeRoutine7Entry,
};
constexpr bool GaugeRoutineTakesValue(int routine) { return routine == 2 || routine == 5; }

// Word positions in the exported records.
enum ImportTableWord { ImportTableIdWord = 0, ImportTableServicesWord = 1 };
enum LinkageWord { LinkageIdWord = 0, LinkageInitWord = 1, LinkageDeinitWord = 2, LinkageGaugesWord = 6 };
enum GaugeHeaderWord { GaugeNameWord = 1, GaugeElementsWord = 2, GaugeFirstRoutineWord = 3 };
