/*
 * Finds the module's exports by name and drives the module through them. FindExports fills an
 * Exports record once; MissingExport then tells whether the record serves the chosen way. Only
 * after that may HandOver, StartRoutine and StopRoutine be used with the same way, since they
 * follow its pointers unchecked. The table has to be handed over before the start routine runs, as
 * the start reads it.
 */
#include "hostkit/exports.h"

#include "module/host/host_interface.h"

namespace hostkit {

FARPROC FindExport(HMODULE module, const char* name) {
    return module ? GetProcAddress(module, name) : nullptr;
}

Exports FindExports(HMODULE module) {
    auto find = [module](const char* name) { return FindExport(module, name); };
    Exports found;
    found.dllStart = reinterpret_cast<Routine>(find("DLLStart"));
    found.dllStop = reinterpret_cast<Routine>(find("DLLStop"));
    found.setControlActive = reinterpret_cast<Routine>(find("SetControlActive"));
    found.setControlInactive = reinterpret_cast<Routine>(find("SetControlInactive"));
    found.toggleControl = reinterpret_cast<Query>(find("ToggleControl"));
    found.isControlActive = reinterpret_cast<Query>(find("IsControlActive"));
    found.panels = reinterpret_cast<void**>(find("Panels"));
    found.importTable = reinterpret_cast<uint32_t*>(find("ImportTable"));
    found.linkage = reinterpret_cast<uint32_t*>(find("Linkage"));
    return found;
}

// Only the chosen way's records are checked, so null for ByName says nothing about ImportTable or
// Linkage, and null for AsGauge nothing about Panels.
const char* MissingExport(const Exports& e, StartWay way) {
    if (way == StartWay::ByName) {
        if (!e.panels || !e.dllStart || !e.dllStop)
            return !e.panels ? "Panels" : !e.dllStart ? "DLLStart" : "DLLStop";
    } else if (!e.importTable || !e.linkage) {
        return !e.importTable ? "ImportTable" : "Linkage";
    }
    return !e.setControlActive     ? "SetControlActive"
           : !e.setControlInactive ? "SetControlInactive"
           : !e.toggleControl      ? "ToggleControl"
           : !e.isControlActive    ? "IsControlActive"
                                   : nullptr;
}

void HandOver(const Exports& e, StartWay way, void* table) {
    if (way == StartWay::ByName)
        *e.panels = table;
    else
        e.importTable[ImportTableServicesWord] = uint32_t(uintptr_t(table));
}

// The gauge way reads the routine out of Linkage at each call, so the record must still be mapped.
Routine StartRoutine(const Exports& e, StartWay way) {
    return way == StartWay::ByName ? e.dllStart
                                   : reinterpret_cast<Routine>(uintptr_t(e.linkage[LinkageInitWord]));
}

Routine StopRoutine(const Exports& e, StartWay way) {
    return way == StartWay::ByName
               ? e.dllStop
               : reinterpret_cast<Routine>(uintptr_t(e.linkage[LinkageDeinitWord]));
}

bool CallGaugeRoutine(const Exports& e, int routine, uint32_t value) {
    // Routine 0 would otherwise read the word before the first routine, which is the element list,
    // and call it.
    if (!e.linkage || routine < 1 || routine > GaugeRoutineCount)
        return false;
    // The gauges word is the first slot of Linkage's list, so this is the first gauge's header.
    // Routines count from 1: the first is at word 3, so routine 3 is at word 3 + 3 - 1 = 5.
    auto* header = reinterpret_cast<uint32_t*>(uintptr_t(e.linkage[LinkageGaugesWord]));
    uintptr_t proc = header[GaugeFirstRoutineWord + routine - 1];
    // The cast must match the routine's parameters, because a __stdcall routine pops them itself.
    if (GaugeRoutineTakesValue(routine))
        reinterpret_cast<void(__stdcall*)(uint32_t)>(proc)(value);
    else
        reinterpret_cast<Routine>(proc)();
    return true;
}

}  // namespace hostkit
