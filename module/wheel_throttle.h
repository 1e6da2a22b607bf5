// Wheel throttle module: the functions it exports, for the host and for other
// code in the host's process. All use __stdcall and take no arguments.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Start and stop: called by the host, by name or through Linkage.
void __stdcall DLLStart(void);
void __stdcall DLLStop(void);

// The wheel control's switch; it is on when the module is loaded.
void __stdcall SetControlActive(void);
void __stdcall SetControlInactive(void);
int32_t __stdcall ToggleControl(void);   // returns the new state, 0 or 1
int32_t __stdcall IsControlActive(void); // returns the current state, 0 or 1

#ifdef __cplusplus
}
#endif
