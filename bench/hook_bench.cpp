// What the module's hook adds to message retrieval: nanoseconds per message
// posted to and retrieved on one thread, with no hook, with an empty
// WH_GETMESSAGE hook that only hands on (the floor any hook pays), and with
// the module started (its table's event entry only counts). The empty hook is
// a DLL built and installed as the module is. The three set-ups take turns round by round, so that a
// drift of the machine falls on all of them alike; medians are printed.
//
// Usage: hook_bench [--rounds N] [--messages N] [--module PATH]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

volatile LONG EventsSent;

void __stdcall CountEvent(uint32_t, uint32_t) { InterlockedIncrement(&EventsSent); }
void __stdcall IgnoreHandler(void*, void*) {}

void* Table[128];

struct Mix {
    const char* name;
    int wheelEvery;  // one wheel message in this many; 0: none
};

const Mix Mixes[] = {{"no wheel", 0}, {"all wheel", 1}, {"1 in 100 wheel", 100}};
const char* SetupNames[] = {"no hook", "empty hook", "module"};
const int Setups = 3;

double TimePerMessage(const Mix& mix, int messages) {
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    DWORD thread = GetCurrentThreadId();
    MSG msg;
    QueryPerformanceCounter(&start);
    for (int i = 0; i < messages; ++i) {
        bool wheel = mix.wheelEvery && i % mix.wheelEvery == 0;
        PostThreadMessageA(thread, wheel ? WM_MOUSEWHEEL : WM_USER + 1,
                           wheel ? MAKEWPARAM(0, (i & 1) ? 120 : WORD(-240)) : 0, 0);
        PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
    }
    QueryPerformanceCounter(&end);
    return double(end.QuadPart - start.QuadPart) * 1e9 / double(frequency.QuadPart) / messages;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string ExeFolder() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path, n);
    return s.substr(0, s.find_last_of("\\/") + 1);
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 31, messages = 2000;
    std::string modulePath = ExeFolder() + "WheelThrottle.dll";
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string arg = argv[i];
        if (arg == "--rounds")
            rounds = std::atoi(argv[i + 1]);
        else if (arg == "--messages")
            messages = std::atoi(argv[i + 1]);
        else if (arg == "--module")
            modulePath = argv[i + 1];
    }

    for (void*& entry : Table)
        entry = reinterpret_cast<void*>(&IgnoreHandler);
    Table[79] = reinterpret_cast<void*>(&CountEvent);
    HMODULE module = LoadLibraryA(modulePath.c_str());
    HMODULE emptyHook = LoadLibraryA((ExeFolder() + "EmptyHook.dll").c_str());
    if (!module || !emptyHook) {
        std::fprintf(stderr, "cannot load %s or EmptyHook.dll\n", modulePath.c_str());
        return 1;
    }
    typedef void(__stdcall * Routine)();
    auto startEmpty = reinterpret_cast<Routine>(GetProcAddress(emptyHook, "StartEmptyHook"));
    auto stopEmpty = reinterpret_cast<Routine>(GetProcAddress(emptyHook, "StopEmptyHook"));
    *reinterpret_cast<void**>(GetProcAddress(module, "Panels")) = Table;
    auto start = reinterpret_cast<Routine>(GetProcAddress(module, "DLLStart"));
    auto stop = reinterpret_cast<Routine>(GetProcAddress(module, "DLLStop"));

    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue
    const int mixes = sizeof Mixes / sizeof Mixes[0];
    std::vector<double> samples[Setups][mixes];
    for (int round = -1; round < rounds; ++round) {  // round -1 warms up
        // Each round starts with the next set-up, so none always comes first.
        for (int turn = 0; turn < Setups; ++turn) {
            int setup = (turn + round + 1) % Setups;
            if (setup == 1)
                startEmpty();
            if (setup == 2)
                start();
            for (int m = 0; m < mixes; ++m) {
                double ns = TimePerMessage(Mixes[m], messages);
                if (round >= 0)
                    samples[setup][m].push_back(ns);
            }
            if (setup == 1)
                stopEmpty();
            if (setup == 2)
                stop();
        }
    }

    // The ratio is the median of each round's own ratio: the two set-ups of a
    // round ran moments apart, so what the machine did meanwhile cancels out.
    std::printf("%d rounds of %d messages per set-up and mix; median ns per retrieved message\n\n",
                rounds, messages);
    std::printf("%-16s %10s %11s %10s %16s\n", "mix", SetupNames[0], SetupNames[1], SetupNames[2],
                "module / empty");
    for (int m = 0; m < mixes; ++m) {
        std::vector<double> ratios;
        for (int r = 0; r < rounds; ++r)
            ratios.push_back(samples[2][m][r] / samples[1][m][r]);
        std::printf("%-16s %10.0f %11.0f %10.0f %16.3f\n", Mixes[m].name, Median(samples[0][m]),
                    Median(samples[1][m]), Median(samples[2][m]), Median(ratios));
    }
    std::printf("\nevents the module sent: %ld\n", long(EventsSent));
    FreeLibrary(module);
    FreeLibrary(emptyHook);
    return 0;
}
