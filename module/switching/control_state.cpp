#include "module/switching/control_state.h"

#include <windows.h>

#include <atomic>

#include "module/sync/lifecycle_record.h"
#include "module/wheel/control_switch.h"
#include "module/wheel/settings_in_use.h"
#include "module/wheel_throttle.h"

std::atomic<int32_t> ControlActive{1};

namespace {

static_assert(sizeof(ControlActive) == 4 && std::atomic<int32_t>::is_always_lock_free,
              "ControlActive must stay one lock-free 32-bit word");

int32_t Flip() { return ControlActive.fetch_xor(1) ^ 1; }

}  // namespace

// The roles of the event (RolesOf: the switching roles in the order of
// SwitchRoles, an identifier configured for several playing each) are read
// with the sound under one read of the settings in use, so that all come
// from one file. The switch changes in one atomic step (SwitchedState), so
// no other thread's flip comes between two roles of one event. The reload,
// last, reads the settings as a start does; the switch stays as it is.
// With SwitchSound on (as the settings now stand, after a reload too), each
// switching event ends in a sound: one for on, one for off, a third after a
// reload, and the error sound when a reload kept the settings in use.
void __stdcall ControlEventHandler(uint32_t event, uint32_t, void*) {
    CallInFlight counted;
    LookForASaveIfOn();  // ReloadOnSave: a save read now decides this event too
    SettingsRecord* in = BeginSettingsRead();
    unsigned roles = RolesOf(in->values, event);
    bool sound = in->values.SwitchSound;
    EndSettingsRead(in);
    if (!roles)
        return;
    if (roles & SwitchBits) {
        int32_t before = ControlActive.load();
        while (!ControlActive.compare_exchange_weak(before, SwitchedState(roles, before))) {
        }
    }
    bool reloaded = roles & RoleBit(ReloadRole), kept = false;
    if (reloaded) {
        kept = !ReadSettingsIntoUse(SettingsModule(), AtReload).taken;
        SettingsRecord* now = BeginSettingsRead();
        sound = now->values.SwitchSound;
        EndSettingsRead(now);
    }
    if (sound)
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
