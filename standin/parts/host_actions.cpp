/*
 * Carries out the host's actions on the module and gathers what came of each in an ActionResult.
 * The actions that start, stop, raise an event or turn the wheel do their deed first and then end
 * in FinishAction, which empties the follower's records and the journal, so anything still lying
 * there is put down to the action that ends next. RetrievedWheels draws on the same follower
 * records, but makes one result of each removed message and leaves the journal alone. In both, the
 * settings file of each followed reload is checked before the result is returned.
 */
#include "standin/parts/host_actions.h"

#include "hostkit/keyboard.h"
#include "standin/parts/follower.h"
#include "standin/parts/host_services.h"
#include "standin/parts/settings_check.h"
#include "standin/parts/text.h"

namespace standin {
namespace {

void Judge(const std::string& modulePath, std::vector<FollowedReload>& reloads) {
    for (FollowedReload& reload : reloads)
        reload.check = CheckSettings(modulePath, reload.file);
}

// A reload that a wheel message brought sits in that message's record, not in the action's own
// list, so both places are gone through.
void Judge(const std::string& modulePath, ActionResult& action) {
    for (FollowedWheel& wheel : action.wheels)
        Judge(modulePath, wheel.reloads);
    Judge(modulePath, action.reloads);
}

}  // namespace

bool OpenModule(ModuleUnderTest& module, const std::string& path, hostkit::StartWay way,
                std::string& error) {
    if (!module.Load(path, way, error))
        return false;
    FollowModule(module.Path(), module.ControlQuery());
    // Set again at each load, since freeing a module clears it.
    module.BeforeFree(&StopFollowing);
    return true;
}

ActionResult StartModule(ModuleUnderTest& module, const std::string& what) {
    FollowStartReading();
    module.Start();
    FollowStarted();
    return FinishAction(module, what);
}

ActionResult StopModule(ModuleUnderTest& module, const std::string& what) {
    module.Stop();
    FollowStop();
    return FinishAction(module, what);
}

ActionResult RaiseEvent(ModuleUnderTest& module, uint32_t event, const std::string& what) {
    DispatchEvent(event);
    return FinishAction(module, what);
}

ActionResult TurnWheel(ModuleUnderTest& module, int32_t delta, WORD keys, bool alt, bool peek,
                       const WheelPointer& pointer, const std::string& what) {
    // Retrieved on this thread: the host's hook follows what the module
    // does with it.
    hostkit::HoldAlt(alt);
    // The signed delta travels in the high word: -120 is stored as 0xFF88, and
    // GET_WHEEL_DELTA_WPARAM reads it back as -120.
    const WPARAM wParam = MAKEWPARAM(keys, WORD(delta));
    if (pointer.window) {
        POINT screen = {pointer.x, pointer.y};
        ClientToScreen(pointer.window, &screen);
        PostMessageA(pointer.window, WM_MOUSEWHEEL, wParam, MAKELPARAM(WORD(screen.x), WORD(screen.y)));
    } else {
        PostThreadMessageA(GetCurrentThreadId(), WM_MOUSEWHEEL, wParam, 0);
    }
    MSG msg = {};
    if (peek)
        PeekMessageA(&msg, nullptr, WM_MOUSEWHEEL, WM_MOUSEWHEEL, PM_NOREMOVE);
    // The peek before this leaves the message queued, so the hook sees it twice, first without
    // removal and then with it. The filter on WM_MOUSEWHEEL leaves other messages waiting in the
    // queue.
    PeekMessageA(&msg, nullptr, WM_MOUSEWHEEL, WM_MOUSEWHEEL, PM_REMOVE);
    hostkit::HoldAlt(false);
    return FinishAction(module, what);
}

ActionResult FinishAction(ModuleUnderTest& module, const std::string& what) {
    ActionResult action;
    action.what = what;
    action.wheels = TakeFollowed();
    Journal journal = TakeJournal();
    action.events = journal.events;
    action.notes = journal.notes;
    action.reloads = TakeReloads();
    action.controlAfter = module.IsControlActive();
    Judge(module.Path(), action);
    return action;
}

ActionResult RefusedAction(ModuleUnderTest& module, const std::string& what, const std::string& why) {
    ActionResult action = FinishAction(module, what);
    action.instead = why;
    return action;
}

std::vector<ActionResult> RetrievedWheels(ModuleUnderTest& module) {
    std::vector<ActionResult> actions;
    for (FollowedWheel& wheel : TakeFollowed()) {
        if (!wheel.removed)
            continue;
        ActionResult action;
        action.what = "wheel " + Signed(GET_WHEEL_DELTA_WPARAM(wheel.wParam));
        action.wheels.push_back(wheel);
        action.controlAfter = wheel.onAfter;
        Judge(module.Path(), action);
        actions.push_back(action);
    }
    return actions;
}

}  // namespace standin
