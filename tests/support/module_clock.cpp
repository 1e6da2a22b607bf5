#include "tests/support/module_clock.h"

#include <stdexcept>

namespace fake {
namespace {

DWORD Elapsed;
unsigned SleepCount;
DWORD SleptInAll;
ULARGE_INTEGER Began;
std::function<void(DWORD, DWORD)> AtSleep;

void WINAPI ClockSleep(DWORD milliseconds) {
    DWORD from = Elapsed;
    Elapsed += milliseconds ? milliseconds : 1;  // a yield takes a moment too
    ++SleepCount;
    SleptInAll += milliseconds;
    Sleep(0);  // another thread the module waits for still gets to run
    if (AtSleep)
        AtSleep(from, Elapsed);
}

DWORD WINAPI ClockTickCount() { return 0xFFFFFF00u + Elapsed; }  // wraps during the test

void WINAPI ClockSystemTime(FILETIME* time) {
    ULARGE_INTEGER now;
    now.QuadPart = Began.QuadPart + uint64_t(Elapsed) * 10000;
    *time = {now.LowPart, now.HighPart};
}

}  // namespace

ModuleClock::ModuleClock(const ModuleCopy& copy) : copy_(copy) {
    if (AtSleep || Began.QuadPart)
        throw std::logic_error("one module clock at a time");
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    Began = {{now.dwLowDateTime, now.dwHighDateTime}};
    Elapsed = 0;
    SleepCount = 0;
    SleptInAll = 0;
    sleep_ = copy.ReplaceImport("KERNEL32.dll", "Sleep", reinterpret_cast<void*>(&ClockSleep));
    tickCount_ = copy.ReplaceImport("KERNEL32.dll", "GetTickCount", reinterpret_cast<void*>(&ClockTickCount));
    systemTime_ = copy.ReplaceImport("KERNEL32.dll", "GetSystemTimeAsFileTime",
                                     reinterpret_cast<void*>(&ClockSystemTime));
}

ModuleClock::~ModuleClock() {
    if (copy_.Handle()) {
        copy_.ReplaceImport("KERNEL32.dll", "Sleep", sleep_);
        copy_.ReplaceImport("KERNEL32.dll", "GetTickCount", tickCount_);
        copy_.ReplaceImport("KERNEL32.dll", "GetSystemTimeAsFileTime", systemTime_);
    }
    AtSleep = nullptr;
    Began.QuadPart = 0;
}

DWORD ModuleClock::Now() const { return Elapsed; }
void ModuleClock::Advance(DWORD milliseconds) { Elapsed += milliseconds; }

FILETIME ModuleClock::SystemTimeAt(long long milliseconds) const {
    ULARGE_INTEGER at;
    at.QuadPart = uint64_t(int64_t(Began.QuadPart) + milliseconds * 10000);
    return {at.LowPart, at.HighPart};
}

unsigned ModuleClock::Sleeps() const { return SleepCount; }
DWORD ModuleClock::Slept() const { return SleptInAll; }
void ModuleClock::OnSleep(std::function<void(DWORD, DWORD)> action) { AtSleep = std::move(action); }

}  // namespace fake
