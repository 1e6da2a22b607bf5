// The settings file beside the module: same base name, extension ".ini".
#pragma once

#include <windows.h>

// Reads section "Config" afresh; a file that cannot be found or named
// yields the defaults.
void ReadSettings(HINSTANCE module);
