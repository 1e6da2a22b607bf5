// The stand-in host's own WH_GETMESSAGE hook, ahead of the module's on the
// same thread: it sees each wheel message exactly as the module does, with
// the removal flag, works out with the module's own rule why the module does
// what it does, and notes what the module made of it. Messages retrieved
// anywhere on the thread are followed, modal loops and peeks included.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "module/wheel/wheel_over.h"
#include "module/wheel/wheel_turn.h"
#include "standin/host_services.h"

namespace standin {

class Module;

struct FollowedWheel {
    WPARAM wParam = 0;
    DWORD time = 0;
    HWND window = nullptr;  // the message's own window, or null
    std::string windowClass;
    LeftAlone leftAlone = {NotLeftAlone, 0, nullptr};  // by WheelOver, when the control was on
    bool removed = false;   // false: only peeked at
    bool started = false;   // the module, when the message came
    bool on = false;        // the control's switch, when the message came
    Turn turn = {};         // by the module's rule
    int32_t notchSum = 0;   // after the message
    std::vector<uint32_t> events;  // sent while the module had the message
    std::vector<std::string> notes;         // the host's, meanwhile (a sound, say)
    std::vector<FollowedReload> reloads;    // a reload event the message sent
    bool onAfter = false;   // the control afterwards (a sent event may switch it)
    UINT handedOn = 0;      // what the simulator got: WM_MOUSEWHEEL, or WM_NULL
    // The referee: empty when the module did what the host's own rule says
    // it would; else what differed.
    std::string disagreement;
};

// Puts the hook first in the chain, ahead of a hook the module has just
// installed; call it after every start, and once at load.
void FollowModule(Module& module);
void StopFollowing();

// The wheel messages followed since the last call, in order.
std::vector<FollowedWheel> TakeFollowed();

}  // namespace standin
