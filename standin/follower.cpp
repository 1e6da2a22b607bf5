#include "standin/follower.h"

#include "standin/host_services.h"
#include "standin/module.h"
#include "standin/text.h"

namespace standin {
namespace {

Module* Followed;
HHOOK Hook;
std::vector<FollowedWheel> Seen;

// Each run of one event once, with its count.
std::string EventList(const std::vector<uint32_t>& events) {
    if (events.empty())
        return "nothing";
    std::string list;
    for (size_t i = 0, run; i < events.size(); i += run) {
        for (run = 1; i + run < events.size() && events[i + run] == events[i];)
            ++run;
        list += (list.empty() ? "" : ", ") + EventName(events[i], uint32_t(run));
    }
    return list;
}

// What the module did with the message, against what the host's copy of its
// rule said it would: the two part when the DLL beside the host is not the
// one it was built with, or the host lost track of the module's state.
std::string Disagreement(const FollowedWheel& f) {
    std::vector<uint32_t> expected;
    for (const TurnEvents& part : {f.turn.held, f.turn.own})
        if (f.removed && part.event)
            expected.insert(expected.end(), part.count, part.event);
    UINT expectedOn = f.turn.withhold ? WM_NULL : WM_MOUSEWHEEL;
    std::string differs;
    if (f.events != expected)
        differs = "the host's rule says the module sends " + EventList(expected) + ", but it sent " +
                  EventList(f.events);
    if (f.handedOn != expectedOn)
        differs += std::string(differs.empty() ? "" : "; ") + "the host's rule says the simulator gets " +
                   (expectedOn == WM_NULL ? "WM_NULL" : "the wheel message") + ", but it got " +
                   (f.handedOn == WM_NULL ? "WM_NULL" : "the wheel message");
    return differs;
}

LRESULT CALLBACK FollowProc(int code, WPARAM removal, LPARAM message) {
    MSG* msg = reinterpret_cast<MSG*>(message);
    if (code < 0 || !msg || msg->message != WM_MOUSEWHEEL || !Followed)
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
                 : Turn{ModifierNotHeld, -1, {0, 0}, {0, 0}, false, NoneHeld};
    f.notchSum = Followed->NotchSum();
    JournalMark mark = MarkJournal();
    LRESULT result = CallNextHookEx(nullptr, code, removal, message);  // the module acts now
    Journal during = TakeJournal(mark);
    f.events = during.events;
    f.notes = during.notes;
    f.reloads = during.reloads;
    f.onAfter = Followed->IsControlActive() != 0;
    f.handedOn = msg->message;
    f.disagreement = Disagreement(f);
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
