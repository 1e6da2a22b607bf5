#include "standin/follower.h"

#include "standin/host_services.h"
#include "standin/module.h"
#include "standin/text.h"

namespace standin {
namespace {

Module* Followed;
HHOOK Hook;
std::vector<FollowedWheel> Seen;

LRESULT CALLBACK FollowProc(int code, WPARAM removal, LPARAM message) {
    MSG* msg = reinterpret_cast<MSG*>(message);
    if (msg->message != WM_MOUSEWHEEL || !Followed)
        return CallNextHookEx(nullptr, code, removal, message);
    FollowedWheel f;
    f.wParam = msg->wParam;
    f.time = msg->time;
    f.removed = (removal & PM_REMOVE) != 0;
    f.window = msg->hwnd;
    if (f.window) {
        wchar_t name[257];
        int n = GetClassNameW(f.window, name, 257);
        f.windowClass = Utf8(name, size_t(n > 0 ? n : 0));
    }
    f.started = Followed->Started();
    f.on = Followed->IsControlActive() != 0;
    // As the module decides, with the thread's menu state as it is now.
    if (f.started && f.on)
        f.leftAlone = WhyLeftAlone(Followed->Settings().values, f.window);
    f.turn = f.started && f.on && f.leftAlone.reason == NotLeftAlone
                 ? Followed->Decide(f.wParam, f.time, GetKeyState(VK_MENU) < 0, f.removed)
                 : Turn{ModifierNotHeld, -1, 0, false};
    f.notchSum = Followed->NotchSum();
    size_t mark = SentEventCount();
    LRESULT result = CallNextHookEx(nullptr, code, removal, message);  // the module acts now
    f.events = TakeSentEventsFrom(mark);
    f.onAfter = Followed->IsControlActive() != 0;
    f.handedOn = msg->message;
    Seen.push_back(f);
    return result;
}

}  // namespace

void FollowModule(Module& module) {
    StopFollowing();
    Followed = &module;
    Hook = SetWindowsHookExA(WH_GETMESSAGE, FollowProc, nullptr, GetCurrentThreadId());
}

void StopFollowing() {
    if (Hook)
        UnhookWindowsHookEx(Hook);
    Hook = nullptr;
    Followed = nullptr;
}

std::vector<FollowedWheel> TakeFollowed() {
    std::vector<FollowedWheel> taken;
    taken.swap(Seen);
    return taken;
}

}  // namespace standin
