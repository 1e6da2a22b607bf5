// The settings file beside the module, read at every start.
#pragma once

#include <windows.h>

// Reads the file afresh into the hook's settings and the switching events; a
// file that cannot be found or named yields the defaults.
void ReadSettings(HINSTANCE module);
