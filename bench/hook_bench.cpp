// What the module's hook adds to message retrieval: nanoseconds per message
// posted to and retrieved on one thread, with no hook, with an empty
// WH_GETMESSAGE hook that only hands on (the floor any hook pays), and with
// the module started (its table's event entry only counts). The empty hook is
// a DLL built and installed as the module is. Each mix of messages has a copy
// of the module of its own, with the settings file the mix needs beside it.
// A mix's three set-ups run one after the other, so that a drift of the
// machine falls on all of them alike; medians are printed, and each mix's
// module / empty-hook ratio is checked against the goal. The run says first
// what it measures and, from its warm-up round, how long it takes, and ends
// with one line: the goals of both parts met and missed.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/direct_calls.h"
#include "bench/module_copy.h"
#include "hostkit/module_files.h"

namespace {

const char Usage[] =
    "usage: hook_bench [--rounds N] [--messages N] [--calls N] [--module PATH]\n"
    "  --rounds N     rounds of every set-up and mix, 1 or more (default 31)\n"
    "  --messages N   messages per set-up and mix in a round, 1 or more (default 2000)\n"
    "  --calls N      direct calls of the hook procedure per mix in a round, 1 or more\n"
    "                 (default 100000)\n"
    "  --module PATH  the module to measure (default: WheelThrottle.dll beside this program)\n";

const double Goal = 1.02;  // module / empty hook, at most, on every mix that has a goal

EventCounter Events;

struct Mix {
    const char* name;
    int wheelEvery;            // one wheel message in this many; 0: none
    const short* deltas;       // the wheel deltas, in turn
    int deltaCount;
    WORD keys;                 // key-state flags of every wheel message
    const char* settings;      // the settings file beside the mix's module copy
    bool toWindow;             // the wheel messages go to a window (else to the thread)
    bool goal;                 // false: the figure is shown, with no goal
    bool overThirdArea = false;  // the pointer over the third of AreaSettings' areas
};

const short Notches[] = {120, -240};
const short SmoothDeltas[] = {15, 15, 15, 15, 15, 15, 15, 15, -15, -15, -15, -15, -15, -15, -15, -15};
const short TouchpadDeltas[] = {40, 40, 40, -40, -40, -40};
// A quick spin handed over as messages of three notches; a wheel whose every
// fifth tick is a stray one back.
const short SpinDeltas[] = {360};
const short StrayTickDeltas[] = {120, 120, 120, 120, -120};

// WheelOver=View asks the system's server about the thread's menu state at
// every wheel message (a round trip under Wine): a cost a pilot pays only
// for wheel messages, so the goal is on the mix where they are one in 100.
const char ViewSettings[] = "[Config]\nWheelOver=View\n";

// Four areas side by side, across the view: each message asks the system
// for the view's root owner and client area, and goes past two areas.
const char AreaSettings[] =
    "[Config]\n[Area1]\nWhere=0,0,25,100\nLever=Propeller\n[Area2]\nWhere=25,0,50,100\nLever=Mixture\n"
    "[Area3]\nWhere=50,0,75,100\nLever=Throttle\n[Area4]\nWhere=75,0,100,100\nLever=ElevatorTrim\n";

const Mix Mixes[] = {
    {"no wheel", 0, Notches, 2, 0, "", false, true},
    {"all wheel", 1, Notches, 2, 0, "", false, true},
    {"1 in 100 wheel", 100, Notches, 2, 0, "", false, true},
    {"notch, deltas 15", 1, SmoothDeltas, 16, 0, "[Config]\nNotch=120\n", false, true},
    {"notch, FastWithin", 1, TouchpadDeltas, 6, 0, "[Config]\nNotch=120\nFastWithin=60\n", false,
     true},
    // Back to back, every message is quick: from the third on, 3 notches
    // times 4, capped at MaxSteps' 8 events.
    {"Steps, Accelerate, 360s", 1, SpinDeltas, 1, 0,
     "[Config]\nSteps=Each\nAccelerate=4\nFastWithin=60\n", false, true},
    // Each tick back is kept back, and forgotten at the next one forward.
    {"ReverseGuard, 1 in 5 back", 1, StrayTickDeltas, 5, 0, "[Config]\nReverseGuard=80\n", false, true},
    {"routes, Shift held", 1, Notches, 2, MK_SHIFT,
     "[Config]\n[Ctrl]\nForward=1\nBack=2\n[Shift]\nForward=3\nBack=4\n[XButton2]\nForward=5\n",
     false, true},
    {"1 in 100, View", 100, Notches, 2, 0, ViewSettings, true, true},
    {"all wheel, View", 1, Notches, 2, 0, ViewSettings, true, false},
    {"areas, in the third", 1, Notches, 2, 0, AreaSettings, true, true, true},
    // The file looked at twice a second, at most.
    {"Steps, ReloadOnSave", 1, SpinDeltas, 1, 0,
     "[Config]\nSteps=Each\nAccelerate=4\nFastWithin=60\nReloadOnSave=1\n", false, true},
};
const int MixCount = sizeof Mixes / sizeof Mixes[0];
const char* SetupNames[] = {"no hook", "empty hook", "module"};
const int Setups = 3;

// The window the mixes with WheelOver send their wheel messages to: the
// view, of a class of the benchmark's own.
HWND View;

double TimePerMessage(const Mix& mix, int messages) {
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    DWORD thread = GetCurrentThreadId();
    MSG msg;
    int turn = 0;
    POINT point = {60, 50};  // in the view's client area of 100 x 100
    ClientToScreen(View, &point);
    const LPARAM position = mix.overThirdArea ? MAKELPARAM(WORD(point.x), WORD(point.y)) : 0;
    QueryPerformanceCounter(&start);
    for (int i = 0; i < messages; ++i) {
        if (mix.wheelEvery && i % mix.wheelEvery == 0) {
            WORD delta = WORD(mix.deltas[turn++ % mix.deltaCount]);
            if (mix.toWindow)
                PostMessageA(View, WM_MOUSEWHEEL, MAKEWPARAM(mix.keys, delta), position);
            else
                PostThreadMessageA(thread, WM_MOUSEWHEEL, MAKEWPARAM(mix.keys, delta), 0);
        } else {
            PostThreadMessageA(thread, WM_USER + 1, 0, 0);
        }
        PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
    }
    QueryPerformanceCounter(&end);
    return double(end.QuadPart - start.QuadPart) * 1e9 / double(frequency.QuadPart) / messages;
}

// A whole number of at least 1; false for anything else.
bool ParseCount(const char* text, int& out) {
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (end == text || *end || errno || value < 1 || value > 1000000)
        return false;
    out = int(value);
    return true;
}

// A copy of the module in a folder of its own, its settings beside it.
bool LoadCopy(const std::string& source, const std::string& root, int index, const char* settings,
              BenchCopy& copy) {
    return LoadBenchCopy(source, root + "\\mix" + std::to_string(index), settings, copy);
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 31, messages = 2000, calls = 100000;
    const struct {
        const char* option;
        int* count;
    } counts[] = {{"--rounds", &rounds}, {"--messages", &messages}, {"--calls", &calls}};
    std::string modulePath = hostkit::ProgramFolder() + "\\WheelThrottle.dll";
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        int* count = nullptr;
        for (const auto& c : counts)
            if (arg == c.option)
                count = c.count;
        if (arg == "--help" || arg == "-h") {
            std::printf("%s", Usage);
            return 0;
        } else if (count && hasValue) {
            if (!ParseCount(argv[++i], *count)) {
                std::fprintf(stderr, "%s takes a whole number of at least 1, not \"%s\"\n%s",
                             arg.c_str(), argv[i], Usage);
                return 2;
            }
        } else if (arg == "--module" && hasValue) {
            modulePath = argv[++i];
        } else {
            bool takesValue = count || arg == "--module";
            std::fprintf(stderr, "%s \"%s\"\n%s",
                         takesValue ? "a value must follow" : "unknown option", arg.c_str(), Usage);
            return 2;
        }
    }

    hostkit::ObserveServices(&Events);
    HMODULE emptyHook = hostkit::LoadModule(hostkit::ProgramFolder() + "\\EmptyHook.dll");
    if (!emptyHook) {
        std::fprintf(stderr, "cannot load EmptyHook.dll beside this program\n");
        return 1;
    }
    auto startEmpty =
        reinterpret_cast<hostkit::Routine>(hostkit::FindExport(emptyHook, "StartEmptyHook"));
    auto stopEmpty =
        reinterpret_cast<hostkit::Routine>(hostkit::FindExport(emptyHook, "StopEmptyHook"));

    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string root = std::string(temp) + "wheel-bench-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(root.c_str(), nullptr);
    BenchCopy copies[MixCount];
    bool loaded = true;
    for (int m = 0; m < MixCount && loaded; ++m)
        loaded = LoadCopy(modulePath, root, m, Mixes[m].settings, copies[m]);
    if (!loaded) {
        std::fprintf(stderr, "cannot copy and load the module %s (error %lu)\n",
                     modulePath.c_str(), GetLastError());
        for (const BenchCopy& copy : copies)
            RemoveBenchCopy(copy);
        RemoveDirectoryA(root.c_str());
        return 1;
    }

    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue
    WNDCLASSA viewClass = {};
    viewClass.lpfnWndProc = DefWindowProcA;
    viewClass.hInstance = GetModuleHandleA(nullptr);
    viewClass.lpszClassName = "WheelBenchView";
    RegisterClassA(&viewClass);
    View = CreateWindowA("WheelBenchView", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                         viewClass.hInstance, nullptr);
    if (!View) {
        std::fprintf(stderr, "cannot make a window (error %lu): run this on a display\n",
                     GetLastError());
        return 1;
    }
    std::printf("What the module's hook adds to each message a thread retrieves, under Wine, in two parts:\n"
                "  1. real retrieval: %d rounds of %d messages for each set-up (%s, %s, %s) and each of\n"
                "     %d mixes of messages\n"
                "  2. direct calls of the hook procedure: %d rounds of %d calls for each of %d mixes\n"
                "The first round of each part is a warm-up; it tells how long the part takes.\n\n",
                rounds, messages, SetupNames[0], SetupNames[1], SetupNames[2], MixCount, rounds, calls,
                DirectMixCount());
    std::fflush(stdout);
    std::vector<double> samples[Setups][MixCount];
    Progress progress("real retrieval", rounds);
    for (int round = -1; round < rounds; ++round) {  // round -1 warms up
        // A mix's set-ups run one after the other, moments apart, so that
        // what the machine does meanwhile falls on them alike; each round
        // starts them with the next set-up, so none always comes first.
        for (int m = 0; m < MixCount; ++m) {
            for (int turn = 0; turn < Setups; ++turn) {
                int setup = (turn + round + 1) % Setups;
                if (setup == 1)
                    startEmpty();
                if (setup == 2)
                    copies[m].exports.dllStart();
                double ns = TimePerMessage(Mixes[m], messages);
                if (round >= 0)
                    samples[setup][m].push_back(ns);
                if (setup == 1)
                    stopEmpty();
                if (setup == 2)
                    copies[m].exports.dllStop();
            }
        }
        progress.RoundDone(round);
    }

    // The ratio is the median of each round's own ratio, so that what the
    // machine did meanwhile, which fell on both set-ups alike, cancels out.
    const int width = NameWidth(Mixes);
    std::printf("%d rounds of %d messages per set-up and mix; median ns per retrieved message\n\n",
                rounds, messages);
    std::printf("%-*s %10s %11s %10s %16s\n", width, "mix", SetupNames[0], SetupNames[1],
                SetupNames[2], "module / empty");
    double ratios[MixCount];
    for (int m = 0; m < MixCount; ++m) {
        std::vector<double> perRound;
        for (int r = 0; r < rounds; ++r)
            perRound.push_back(samples[2][m][r] / samples[1][m][r]);
        ratios[m] = Median(perRound);
        std::printf("%-*s %10.0f %11.0f %10.0f %16.3f\n", width, Mixes[m].name, Median(samples[0][m]),
                    Median(samples[1][m]), Median(samples[2][m]), ratios[m]);
    }
    std::printf("\nUnder Wine almost all of a retrieval is the hook chain's round trips to the Wine "
                "server; the module's own few ns show in the direct calls below.\n");
    std::printf("events the module sent, in every round and mix: %ld (one for each wheel message "
                "that made a turn, more with Steps and Accelerate: the module was at work)\n\n",
                long(Events.events));
    Goals goals;
    for (int m = 0; m < MixCount; ++m) {
        bool ok = !Mixes[m].goal || ratios[m] <= Goal;
        if (Mixes[m].goal) {
            goals.Count(Mixes[m].name, ok);
            std::printf("%-*s %.3f %s the goal of at most %.2f\n", width, Mixes[m].name, ratios[m],
                        ok ? "meets" : "MISSES", Goal);
        } else {
            std::printf("%-*s %.3f (shown, no goal)\n", width, Mixes[m].name, ratios[m]);
        }
    }
    for (const BenchCopy& copy : copies)
        RemoveBenchCopy(copy);
    FreeLibrary(emptyHook);

    std::printf("\n");
    std::fflush(stdout);
    bool ran = RunDirectCalls(modulePath, root, rounds, calls, View, goals);
    RemoveDirectoryA(root.c_str());
    if (!ran)
        return 1;
    // The last line says it all; a missed goal is often the machine's.
    std::string missed;
    for (const std::string& name : goals.missed)
        missed += (missed.empty() ? ": " : "; ") + name;
    if (!goals.missed.empty())
        std::printf("\nA goal missed may be the machine's, busy with something else meanwhile: rerun "
                    "on a quiet machine (no build, test or other bench running) before you look "
                    "further.\n");
    std::printf("\ngoals: %d met, %d missed%s\n", goals.met, int(goals.missed.size()), missed.c_str());
    return goals.missed.empty() ? 0 : 1;
}
