// The module as a host finds it: its exports, looked up here and nowhere
// else, and the two ways the simulator starts it: by name (the services
// table through Panels, then DLLStart) or as a gauge module (the table
// through ImportTable, then Linkage's init routine).
#pragma once

#include <windows.h>

#include <cstdint>

namespace hostkit {

typedef void(__stdcall* Routine)();
typedef int32_t(__stdcall* Query)();

// Any export of any DLL, or null: the one lookup of the kit.
FARPROC FindExport(HMODULE module, const char* name);

// Every export of the module, looked up once (the exports a module has do
// not change while it is loaded); null for those it lacks.
struct Exports {
    Routine dllStart = nullptr, dllStop = nullptr;
    Routine setControlActive = nullptr, setControlInactive = nullptr;
    Query toggleControl = nullptr, isControlActive = nullptr;
    void** panels = nullptr;
    uint32_t* importTable = nullptr;
    uint32_t* linkage = nullptr;
};
Exports FindExports(HMODULE module);

enum class StartWay { ByName, AsGauge };

// The first export the way needs that the module lacks, or null: the way's
// own records and routines first, then the switch functions.
const char* MissingExport(const Exports& exports, StartWay way);
// Hands the table over as the way does: into Panels, or into ImportTable's
// services word. The module must have the way's records.
void HandOver(const Exports& exports, StartWay way, void* table);
// The routines that start and stop the module the way: DLLStart and
// DLLStop, or the init and deinit routines Linkage holds.
Routine StartRoutine(const Exports& exports, StartWay way);
Routine StopRoutine(const Exports& exports, StartWay way);
// Calls routine 1 to 7 of the gauge Linkage offers, with the value for
// those that take one (GaugeRoutineTakesValue); false when there is no
// Linkage or no such routine.
bool CallGaugeRoutine(const Exports& exports, int routine, uint32_t value);

}  // namespace hostkit
