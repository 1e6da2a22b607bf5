#include "standin/parts/follower.h"

#include "standin/parts/host_services.h"
#include "standin/parts/text.h"

namespace standin {
namespace {

std::string ModulePath;
hostkit::Query IsControlActive;
HHOOK Hook;
bool Started;
SettingsFile InEffect;
TurnState Turns;
bool LookedFound;  // the file as the last reading found it
FILETIME LookedWritten;
// ReloadOnSave's looks, kept as the module keeps them: the tick count from
// which the next look may come, and the stamp the last look saw.
DWORD NextLook;
FileStamp LastLook;
std::vector<FollowedWheel> Seen;
std::vector<FollowedReload> Reloads;

void Looked(const SettingsFile& read) {
    LookedFound = read.found;
    LookedWritten = read.written;
}

// The settings a reading put in use: sums and last turns forgotten, and the
// next look at the file LookEvery from now, as the module publishes them.
void PutInEffect(const SettingsFile& read) {
    InEffect = read;
    ResetTurnState(InEffect.values, Turns);
    NextLook = GetTickCount() + LookEvery;
}

// With ReloadOnSave, the module looks at its file at a wheel message it
// removes and at every event its handler hears, once its time has come; a
// quiet save it finds is read and in use before the message or event is
// decided. The host looks by the same rule and clock at the same moments.
void FollowLook() {
    if (!Started || !InEffect.values.ReloadOnSave)
        return;
    DWORD now = GetTickCount();
    if (int32_t(now - NextLook) < 0)
        return;
    SettingsFile read;
    SaveLook look = LookForASaveOf(ModulePath, InEffect.stamp, LastLook, read);
    if (look != SaveRead) {
        NextLook = now + (look == NoSaveSince ? LookEvery : LookSoonAfter);
        return;
    }
    Looked(read);
    PutInEffect(read);
    FollowedReload reload;
    reload.reading = SettingsRead;
    reload.bySave = true;
    reload.file = read;
    Reloads.push_back(reload);
}

void Unhook() {
    if (Hook)
        UnhookWindowsHookEx(Hook);
    Hook = nullptr;
}

// The module reads its settings again at the reload event; the host follows
// it with its own reading, by the same rule: a reading that finds no file it
// can read keeps the settings in use.
void FollowEvent(uint32_t event) {
    FollowLook();
    if (!Started || !(RolesOf(InEffect.values, event) & RoleBit(ReloadRole)))
        return;
    SettingsFile read = ReadSettingsFile(ModulePath, AtReload);
    Looked(read);
    FollowedReload reload;
    reload.reading = read.reading;
    reload.kept = ReloadKeepsSettings(read.reading);
    reload.file = read;
    if (!reload.kept)
        PutInEffect(read);
    Reloads.push_back(reload);
}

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
    for (const TurnEvents& part : {f.turn.keptBack, f.turn.own})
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

// The pointer as the module measures it for areas: in the client area of
// the message's window's root owner, the main window; false for none.
bool PointerInMainWindow(HWND window, LPARAM position, POINT& point, RECT& client) {
    HWND main = window ? GetAncestor(window, GA_ROOTOWNER) : nullptr;
    if (!main || !GetClientRect(main, &client))
        return false;
    point = {int16_t(LOWORD(position)), int16_t(HIWORD(position))};
    MapWindowPoints(nullptr, main, &point, 1);
    return true;
}

// What the module's rule makes of a wheel message while the control is on,
// with Alt as the keyboard has it and the area under the pointer; a message
// only peeked at changes nothing, as in the module.
Turn Decide(const FollowedWheel& f) {
    auto areaOf = [&] {
        POINT point;
        RECT client;
        return PointerInMainWindow(f.window, f.position, point, client)
                   ? AreaHolding(InEffect.values, Turns.areaRoutes, point.x, point.y, client.right, client.bottom)
                   : -1;
    };
    if (f.removed)
        return TranslateTurn(InEffect.values, Turns, f.wParam, f.time, AltHeld, areaOf);
    TurnState unchanged = Turns;
    return TranslateTurn(InEffect.values, unchanged, f.wParam, f.time, AltHeld, areaOf);
}

// Why a message's own events are fast, and as many as they are: the rule
// again, from the state before the message, with FastWithin off (still fast:
// bigger than Sensitivity), with Sensitivity out of reach (still fast:
// quick), without MaxSteps' cap and without Accelerate.
void Explain(const TurnState& before, FollowedWheel& f) {
    const Turn& turn = f.turn;
    if (!f.removed || turn.outcome != Turned || !turn.own.event)
        return;
    const RouteSettings& r = InEffect.values.Routes[turn.route];
    auto again = [&](const WheelSettings& changed) {
        TurnState copy = before;
        return TranslateTurn(changed, copy, f.wParam, f.time, AltHeld).own;
    };
    bool fast = false;
    for (int slow : {ForwardSlowTurn, BackSlowTurn})
        fast = fast || (turn.own.event == r.Events[slow + 1] && r.Events[slow + 1] != r.Events[slow]);
    if (fast) {
        WheelSettings changed = InEffect.values;
        changed.FastWithin = 0;
        f.why.big = again(changed).event == turn.own.event;
        changed = InEffect.values;
        changed.Sensitivity = 65535;
        f.why.quick = again(changed).event == turn.own.event;
        // The route's last turn that way: the one kept back, where it counts now.
        DWORD last = turn.keptBackFate == KeptBackCountsNow && turn.keptBack.event ? before.keptBack.time
                                                                                     : before.last[turn.route].time;
        f.why.sinceLast = f.time - last;
    }
    WheelSettings uncapped = InEffect.values;
    uncapped.MaxSteps = 255;
    uint32_t all = again(uncapped).count;
    uncapped.Routes[turn.route].Accelerate = 0;
    f.why.notches = again(uncapped).count;
    f.why.accelerate = all > f.why.notches ? r.Accelerate : 0;
    f.why.capped = turn.own.count < all;
}

LRESULT CALLBACK FollowProc(int code, WPARAM removal, LPARAM message) {
    MSG* msg = reinterpret_cast<MSG*>(message);
    if (code < 0 || !msg || msg->message != WM_MOUSEWHEEL || !IsControlActive)
        return CallNextHookEx(nullptr, code, removal, message);
    FollowedWheel f;
    f.wParam = msg->wParam;
    f.time = msg->time;
    f.removed = (removal & PM_REMOVE) != 0;
    size_t reloadsBefore = Reloads.size();
    if (f.removed)
        FollowLook();  // the control on or off, before the message is decided
    f.window = msg->hwnd;
    f.position = msg->lParam;
    POINT point;
    RECT client;
    if (PointerInMainWindow(f.window, f.position, point, client) && client.right > 0 && client.bottom > 0) {
        f.pointerX = int(100LL * point.x / client.right);
        f.pointerY = int(100LL * point.y / client.bottom);
    }
    if (f.window) {
        wchar_t name[ClassNameBuffer];
        int n = GetClassNameW(f.window, name, ClassNameBuffer);
        f.windowClass = Utf8(name, size_t(n > 0 ? n : 0));
    }
    f.started = Started;
    f.on = IsControlActive() != 0;
    // As the module decides, with the thread's menu state as it is now.
    if (f.started && f.on)
        f.leftAlone = WhyLeftAlone(InEffect.values, f.window);
    TurnState before = Turns;
    f.turn = f.started && f.on && f.leftAlone.reason == NotLeftAlone
                 ? Decide(f)
                 : Turn{ModifierNotHeld, -1, {0, 0}, {0, 0}, false, NoneKeptBack};
    Explain(before, f);
    f.notchSum = Turns.notchSum;
    JournalMark mark = MarkJournal();
    LRESULT result = CallNextHookEx(nullptr, code, removal, message);  // the module acts now
    Journal during = TakeJournal(mark);
    f.events = during.events;
    f.notes = during.notes;
    f.reloads.assign(Reloads.begin() + long(reloadsBefore), Reloads.end());
    Reloads.resize(reloadsBefore);
    f.onAfter = IsControlActive() != 0;
    f.handedOn = msg->message;
    f.disagreement = Disagreement(f);
    Seen.push_back(f);
    return result;
}

// Installed last, a hook is called first.
void HookFirst() {
    Unhook();
    Hook = SetWindowsHookExA(WH_GETMESSAGE, FollowProc, nullptr, GetCurrentThreadId());
}

}  // namespace

void FollowModule(const std::string& modulePath, hostkit::Query isControlActive) {
    ModulePath = modulePath;
    IsControlActive = isControlActive;
    Started = false;
    InEffect = ReadSettingsFile(ModulePath);
    Looked(InEffect);
    ResetTurnState(InEffect.values, Turns);
    WatchDispatchedEvents(&FollowEvent);
    HookFirst();
}

void FollowStartReading() {
    InEffect = ReadSettingsFile(ModulePath);
    Looked(InEffect);
    ResetTurnState(InEffect.values, Turns);
}

void FollowStarted() {
    Started = true;
    NextLook = GetTickCount() + LookEvery;  // the module's start published its reading just now
    HookFirst();
}

void FollowStop() {
    Started = false;
    ResetTurnState(InEffect.values, Turns);
}

void StopFollowing() {
    Unhook();
    WatchDispatchedEvents(nullptr);
    IsControlActive = nullptr;
    Started = false;
}

const SettingsFile& SettingsInEffect() { return InEffect; }

bool SettingsChanged() {
    FILETIME written;
    bool found = StampOf(InEffect.path, written);
    return found != LookedFound || CompareFileTime(&written, &LookedWritten) != 0;
}

std::vector<FollowedWheel> TakeFollowed() {
    std::vector<FollowedWheel> taken;
    taken.swap(Seen);
    return taken;
}

std::vector<FollowedReload> TakeReloads() {
    std::vector<FollowedReload> taken;
    taken.swap(Reloads);
    return taken;
}

}  // namespace standin
