/*
 * Derives the settings file's path from the module's own, reads it into WheelHookSettings, and
 * only then passes on the switching events, which come from the values just read.
 */
#include "control/settings.h"

#include "control/control_state.h"
#include "control/wheel_hook.h"
#include "control/wheel_settings.h"

namespace {

WCHAR ModulePath[PathCapacity];
WCHAR SettingsPath[PathCapacity];

}  // namespace

void ReadSettings(HINSTANCE module) {
    DWORD length = GetModuleFileNameW(module, ModulePath, PathCapacity);
    bool named = NameSettingsFile(ModulePath, length, SettingsPath);
    // Null tells the reader that no path could be formed.
    ReadWheelSettings(named ? SettingsPath : nullptr, WheelHookSettings);
    SetSwitchingEvents(WheelHookSettings.SetControlActive, WheelHookSettings.SetControlInactive,
                       WheelHookSettings.ToggleControl);
    PrepareWheelHook();
}
