#include "bench/direct_calls.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/module_copy.h"
#include "hostkit/import_slot.h"

namespace {

struct DirectMix {
    const char* name;
    UINT message;
    short delta;
    WORD keys;
    const char* settings;  // beside the mix's copy of the module
    double goal;           // module / floor, at most; 0: shown, with no goal
    bool toWindow;         // the message is for the view window (else for none)
    int fewerCalls;        // a slow mix makes this many times fewer calls a round
    int reverseEvery;      // every this many calls the delta goes the other way; 0: never
    bool overThirdArea = false;  // the pointer over the third of AreaSettings' areas
};

const char BusySettings[] =
    "[Config]\nNotch=120\nFastWithin=60\nPassOn=0\n"
    "[Ctrl]\nForward=1\nBack=2\n[Shift]\nForward=3\nBack=4\n[XButton2]\nForward=5\nBack=6\n";

// Four areas side by side, across the view.
const char AreaSettings[] =
    "[Config]\n[Area1]\nWhere=0,0,25,100\nLever=Propeller\n[Area2]\nWhere=25,0,50,100\nLever=Mixture\n"
    "[Area3]\nWhere=50,0,75,100\nLever=Throttle\n[Area4]\nWhere=75,0,100,100\nLever=ElevatorTrim\n";

const DirectMix Mixes[] = {
    {"other message", WM_USER + 1, 0, 0, "", 1.1, false, 1, 0},
    {"wheel, plain settings", WM_MOUSEWHEEL, 120, 0, "", 6, false, 1, 0},
    {"wheel 15, busy settings", WM_MOUSEWHEEL, 15, 0, BusySettings, 6, false, 1, 0},
    {"wheel 15, busy, Shift held", WM_MOUSEWHEEL, 15, MK_SHIFT, BusySettings, 6, false, 1, 0},
    // Every call is quick (one time stamp for all): 3 notches times 4,
    // capped at 8 events a call, each a call into the host; shown, with no
    // goal, as the events are the host's work.
    {"wheel 360, Steps, Accelerate", WM_MOUSEWHEEL, 360, 0,
     "[Config]\nSteps=Each\nAccelerate=4\nFastWithin=60\n", 0, false, 1, 0},
    // Each tick back is kept back, and forgotten at the next one forward.
    {"wheel, ReverseGuard, 1 in 5", WM_MOUSEWHEEL, 120, 0, "[Config]\nReverseGuard=80\n", 6, false, 1, 5},
    // A question to the system's server each message, about 10 us under Wine.
    {"wheel, WheelOver=View", WM_MOUSEWHEEL, 120, 0, "[Config]\nWheelOver=View\n", 0, true, 1000, 0},
    // Two questions to the system a message, answered in the process; shown,
    // with no goal, as they cost what the system's calls cost.
    {"wheel, areas, in the third", WM_MOUSEWHEEL, 120, 0, AreaSettings, 0, true, 10, 0, true},
    {"wheel, ReloadOnSave", WM_MOUSEWHEEL, 120, 0, "[Config]\nReloadOnSave=1\n", 6, false, 1, 0},
};
const int MixCount = sizeof Mixes / sizeof Mixes[0];

typedef LRESULT(WINAPI* NextHookService)(HHOOK, int, WPARAM, LPARAM);

LRESULT WINAPI NextHookStub(HHOOK, int, WPARAM, LPARAM) { return 0; }

// The floor: what any hook procedure pays to hand a message on.
NextHookService volatile FloorNext = NextHookStub;
__attribute__((noinline)) LRESULT CALLBACK FloorHookProc(int code, WPARAM removal,
                                                         LPARAM message) {
    return FloorNext(nullptr, code, removal, message);
}

// The module's hook is never installed: its start hands the procedure here.
HOOKPROC Captured;
HHOOK WINAPI CaptureHook(int, HOOKPROC proc, HINSTANCE, DWORD) {
    Captured = proc;
    return reinterpret_cast<HHOOK>(1);
}
BOOL WINAPI ForgetHook(HHOOK) { return TRUE; }

EventCounter Events;

struct Copy : BenchCopy {
    HOOKPROC proc = nullptr;
};

// A copy with its settings, its hook imports redirected, started.
bool SetUp(const std::string& source, const std::string& root, int index, const DirectMix& mix,
           Copy& copy) {
    if (!LoadBenchCopy(source, root + "\\direct" + std::to_string(index), mix.settings, copy))
        return false;
    void** install = FindImportSlot(copy.module, "USER32.dll", "SetWindowsHookExA");
    void** remove = FindImportSlot(copy.module, "USER32.dll", "UnhookWindowsHookEx");
    void** next = FindImportSlot(copy.module, "USER32.dll", "CallNextHookEx");
    if (!install || !remove || !next ||
        !RedirectImport(install, reinterpret_cast<void*>(&CaptureHook)) ||
        !RedirectImport(remove, reinterpret_cast<void*>(&ForgetHook)) ||
        !RedirectImport(next, reinterpret_cast<void*>(&NextHookStub)))
        return false;
    Captured = nullptr;
    copy.exports.dllStart();
    copy.proc = Captured;
    return copy.proc != nullptr;
}

void TearDown(Copy& copy) {
    if (copy.exports.dllStop)
        copy.exports.dllStop();
    RemoveBenchCopy(copy);
}

LRESULT volatile Sink;

// Both procedures are called through this pointer, so neither is inlined.
HWND View;

double NanosecondsPerCall(HOOKPROC volatile proc, const DirectMix& mix, int calls) {
    MSG msg = {};
    msg.hwnd = mix.toWindow ? View : nullptr;
    POINT point = {60, 50};  // in the view's client area of 100 x 100
    ClientToScreen(View, &point);
    msg.lParam = mix.overThirdArea ? MAKELPARAM(WORD(point.x), WORD(point.y)) : 0;
    const WPARAM wParam = MAKEWPARAM(mix.keys, WORD(mix.delta));
    const WPARAM reversed = MAKEWPARAM(mix.keys, WORD(-mix.delta));
    msg.time = 1000;
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    LRESULT sum = 0;
    int turn = 0;
    QueryPerformanceCounter(&start);
    for (int i = 0; i < calls; ++i) {
        msg.message = mix.message;  // PassOn=0 makes a withheld message WM_NULL
        if (++turn == mix.reverseEvery)
            turn = 0;
        msg.wParam = turn || !mix.reverseEvery ? wParam : reversed;
        sum += proc(HC_ACTION, PM_REMOVE, reinterpret_cast<LPARAM>(&msg));
    }
    QueryPerformanceCounter(&end);
    Sink = sum;
    return double(end.QuadPart - start.QuadPart) * 1e9 / double(frequency.QuadPart) / calls;
}

}  // namespace

int DirectMixCount() { return MixCount; }

bool RunDirectCalls(const std::string& modulePath, const std::string& root, int rounds, int calls,
                    HWND view, Goals& goals) {
    View = view;
    hostkit::ObserveServices(&Events);
    Copy copies[MixCount];
    bool ready = true;
    for (int m = 0; m < MixCount && ready; ++m)
        ready = SetUp(modulePath, root, m, Mixes[m], copies[m]);
    if (!ready) {
        std::fprintf(stderr, "cannot set up the module %s for direct calls (error %lu)\n",
                     modulePath.c_str(), GetLastError());
        for (Copy& copy : copies)
            TearDown(copy);
        return false;
    }

    std::vector<double> floor[MixCount], module[MixCount], ratio[MixCount];
    Progress progress("direct calls", rounds);
    for (int round = -1; round < rounds; ++round) {  // round -1 warms up
        for (int m = 0; m < MixCount; ++m) {
            // Taking turns at going first, so neither always meets a cold cache.
            bool floorFirst = round % 2 == 0;
            double f = 0, d = 0;
            int n = calls / Mixes[m].fewerCalls > 0 ? calls / Mixes[m].fewerCalls : 1;
            if (floorFirst)
                f = NanosecondsPerCall(FloorHookProc, Mixes[m], n);
            d = NanosecondsPerCall(copies[m].proc, Mixes[m], n);
            if (!floorFirst)
                f = NanosecondsPerCall(FloorHookProc, Mixes[m], n);
            if (round >= 0) {
                floor[m].push_back(f);
                module[m].push_back(d);
                ratio[m].push_back(d / f);
            }
        }
        progress.RoundDone(round);
    }

    std::printf("Direct calls of the hook procedure, %d rounds of %d calls per mix (a mix that asks "
                "the system's server, fewer), its call on\nredirected to a stub; median ns per call, "
                "against a floor procedure that only calls the same stub through a pointer\n\n",
                rounds, calls);
    const int width = NameWidth(Mixes);
    std::printf("%-*s %8s %8s %16s\n", width, "mix", "floor", "module", "module / floor");
    double ratios[MixCount];
    for (int m = 0; m < MixCount; ++m) {
        ratios[m] = Median(ratio[m]);
        std::printf("%-*s %8.2f %8.2f %16.2f\n", width, Mixes[m].name, Median(floor[m]),
                    Median(module[m]), ratios[m]);
    }
    std::printf("\nevents the module sent, in every round and mix: %lu (one for each call that made "
                "a turn, more with Steps and Accelerate: the module was at work)\n\n",
                Events.events);
    for (int m = 0; m < MixCount; ++m) {
        bool ok = !Mixes[m].goal || ratios[m] <= Mixes[m].goal;
        if (Mixes[m].goal) {
            goals.Count(Mixes[m].name, ok);
            std::printf("%-*s %7.2f %s the goal of at most %.2f\n", width, Mixes[m].name, ratios[m],
                        ok ? "meets" : "MISSES", Mixes[m].goal);
        } else {
            std::printf("%-*s %7.2f (shown, no goal)\n", width, Mixes[m].name, ratios[m]);
        }
    }
    for (Copy& copy : copies)
        TearDown(copy);
    return true;
}
