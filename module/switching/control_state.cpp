#include "module/switching/control_state.h"

#include <windows.h>

#include <atomic>

#include "module/sync/lifecycle_record.h"
#include "module/wheel/control_switch.h"
#include "module/wheel/settings_in_use.h"
#include "module/wheel_throttle.h"

std::atomic<int32_t> ControlActive{1};

namespace {

// What the handler needs of the settings in use, read under the readers'
// scheme in one go, so that every role's event comes from one file.
struct SwitchSettings {
    uint32_t roleEvents[RoleCount];
    bool sound;
};

SwitchSettings ReadSwitchSettings() {
    SettingsRecord* in = BeginSettingsRead();
    SwitchSettings read;
    for (int role = OnRole; role < RoleCount; ++role)
        read.roleEvents[role] = RoleEvent(in->values, role);
    read.sound = in->values.SwitchSound;
    EndSettingsRead(in);
    return read;
}

static_assert(sizeof(ControlActive) == 4 && std::atomic<int32_t>::is_always_lock_free,
              "ControlActive must stay one lock-free 32-bit word");

int32_t Flip() { return ControlActive.fetch_xor(1) ^ 1; }

}  // namespace

// One independent test for each switching role, in the order of
// SwitchRoles: an identifier configured for several switches applies each
// matching action in turn. The reload event, last, reads the settings as a
// start does; the switch stays as it is. With SwitchSound on
// (as the settings now stand), each switching event ends in a sound: one for
// on, one for off, a third after a reload, and the error sound when a reload
// found no file it could read and kept the settings in use.
void __stdcall ControlEventHandler(uint32_t event, uint32_t, void*) {
    CallInFlight counted;
    SwitchSettings settings = ReadSwitchSettings();
    bool switched = false, reloaded = false, kept = false;
    for (int role = OnRole; role < RoleCount; ++role) {
        uint32_t roleEvent = settings.roleEvents[role];
        if (event != roleEvent)
            continue;
        switch (SwitchRole(role)) {
        case OnRole:
            ControlActive = 1;
            switched = true;
            break;
        case OffRole:
            ControlActive = 0;
            switched = true;
            break;
        case ToggleRole:
            Flip();
            switched = true;
            break;
        case ReloadRole:  // last: the settings in use may change here
            if (roleEvent) {
                reloaded = true;
                kept = !ReadSettingsIntoUse(SettingsModule(), AtReload).taken;
                settings.sound = ReadSwitchSettings().sound;  // as the settings now in use say
            }
            break;
        case RoleCount:
            break;
        }
    }
    if ((switched || reloaded) && settings.sound)
        MessageBeep(kept       ? MB_ICONHAND
                    : reloaded ? MB_OK
                    : ControlActive ? MB_ICONASTERISK
                                    : MB_ICONEXCLAMATION);
}

extern "C" {

void __stdcall SetControlActive() {
    CallInFlight counted;
    ControlActive = 1;
}

void __stdcall SetControlInactive() {
    CallInFlight counted;
    ControlActive = 0;
}

int32_t __stdcall ToggleControl() {
    CallInFlight counted;
    return Flip();
}

int32_t __stdcall IsControlActive() {
    CallInFlight counted;
    return ControlActive;
}

}
