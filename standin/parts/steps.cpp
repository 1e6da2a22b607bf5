/*
 * Runs one action on the module under test and gathers what was recorded meanwhile into a
 * StepResult. StartModule, StopModule, RaiseEvent and TurnWheel act first and then end in
 * FinishStep, which collects the followed wheels, the journal and the reloads. RetrievedWheels
 * builds its steps from the followed wheels alone. Either way Judge runs last, once the reloads
 * are in place, to give each its settings check.
 */
#include "standin/parts/steps.h"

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

void Judge(const std::string& modulePath, StepResult& step) {
    for (FollowedWheel& wheel : step.wheels)
        Judge(modulePath, wheel.reloads);
    Judge(modulePath, step.reloads);
}

// Turns the wheel with Alt held or not, as the thread's keyboard state says.
void HoldAlt(bool held) {
    // The whole table is read first so that the other keys keep their state; 0x80 is the bit for a
    // key held down.
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_MENU] = held ? 0x80 : 0;
    keys[VK_LMENU] = held ? 0x80 : 0;
    SetKeyboardState(keys);
}

}  // namespace

bool OpenModule(ModuleUnderTest& module, const std::string& path, LoadWay way, std::string& error) {
    if (!module.Load(path, way, error))
        return false;
    // A failed Load has returned by now, so only a loaded module is followed.
    FollowModule(module.Path(), module.ControlQuery());
    module.BeforeFree(&StopFollowing);
    return true;
}

StepResult StartModule(ModuleUnderTest& module, const std::string& what) {
    FollowStartReading();
    module.Start();
    FollowStarted();
    return FinishStep(module, what);
}

StepResult StopModule(ModuleUnderTest& module, const std::string& what) {
    module.Stop();
    FollowStop();
    return FinishStep(module, what);
}

StepResult RaiseEvent(ModuleUnderTest& module, uint32_t event, const std::string& what) {
    DispatchEvent(event);
    return FinishStep(module, what);
}

StepResult TurnWheel(ModuleUnderTest& module, int32_t delta, WORD keys, bool alt, bool peek,
                     const std::string& what) {
    // Retrieved on this thread: the host's hook follows what the module
    // does with it.
    HoldAlt(alt);
    // The delta travels as 16 bits in the high word: -120 becomes 0xFF88, which
    // GET_WHEEL_DELTA_WPARAM reads back as -120. Outside -32768 to 32767 it would wrap.
    const WPARAM wParam = MAKEWPARAM(keys, WORD(delta));
    PostThreadMessageA(GetCurrentThreadId(), WM_MOUSEWHEEL, wParam, 0);
    MSG msg = {};
    if (peek)
        PeekMessageA(&msg, nullptr, WM_MOUSEWHEEL, WM_MOUSEWHEEL, PM_NOREMOVE);
    // A peek with PM_NOREMOVE left the message queued, so this call still retrieves it.
    PeekMessageA(&msg, nullptr, WM_MOUSEWHEEL, WM_MOUSEWHEEL, PM_REMOVE);
    // Released only after the retrieval, so that Alt counts for this wheel and not for later
    // steps.
    HoldAlt(false);
    return FinishStep(module, what);
}

StepResult FinishStep(ModuleUnderTest& module, const std::string& what) {
    StepResult step;
    step.what = what;
    step.wheels = TakeFollowed();
    Journal journal = TakeJournal();
    step.events = journal.events;
    step.notes = journal.notes;
    step.reloads = TakeReloads();
    step.controlAfter = module.IsControlActive();
    Judge(module.Path(), step);
    return step;
}

StepResult RefusedStep(ModuleUnderTest& module, const std::string& what, const std::string& why) {
    StepResult step = FinishStep(module, what);
    step.instead = why;
    return step;
}

std::vector<StepResult> RetrievedWheels(ModuleUnderTest& module) {
    std::vector<StepResult> steps;
    for (FollowedWheel& wheel : TakeFollowed()) {
        // A wheel that was looked at but not removed from the queue makes no step.
        if (!wheel.removed)
            continue;
        StepResult step;
        step.what = "wheel " + Signed(GET_WHEEL_DELTA_WPARAM(wheel.wParam));
        step.wheels.push_back(wheel);
        // The state kept with this wheel, as later ones in the list may have changed the module's.
        step.controlAfter = wheel.onAfter;
        Judge(module.Path(), step);
        steps.push_back(step);
    }
    return steps;
}

}  // namespace standin
