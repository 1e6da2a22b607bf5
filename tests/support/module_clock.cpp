/*
 * Replaces three time functions in one module's import table with versions that read a simulated
 * millisecond count. ClockSleep moves the count forward and the other two compute their answers
 * from it, so they always agree. The count and its start time are file-level state, because the
 * replacements are plain functions with no object to reach; hence a single clock at a time. The
 * constructors patch through Replace, and the destructor puts the saved pointers back.
 */
#include "tests/support/module_clock.h"

#include <stdexcept>

#include "hostkit/import_slot.h"

namespace fake {
namespace {

DWORD Elapsed;
unsigned SleepCount;
DWORD SleptInAll;
ULARGE_INTEGER Began;
std::function<void(DWORD, DWORD)> AtSleep;
decltype(&Sleep) RealSleep;  // the system's, whatever the program's import holds

void WINAPI ClockSleep(DWORD milliseconds) {
    DWORD from = Elapsed;
    Elapsed += milliseconds ? milliseconds : 1;  // a yield takes a moment too
    ++SleepCount;
    SleptInAll += milliseconds;
    // Called through the looked-up address because, when this program's own import is redirected,
    // a plain Sleep would come back here without end.
    RealSleep(0);  // another thread the module waits for still gets to run
    if (AtSleep)
        AtSleep(from, Elapsed);
}

// Starts 256 ms short of the wrap: at 255 elapsed it returns 0xFFFFFFFF, at 256 it returns 0.
DWORD WINAPI ClockTickCount() { return 0xFFFFFF00u + Elapsed; }  // wraps during the test

void WINAPI ClockSystemTime(FILETIME* time) {
    ULARGE_INTEGER now;
    // FILETIME counts 100-nanosecond units, 10000 to the millisecond, so 250 ms adds 2,500,000.
    now.QuadPart = Began.QuadPart + uint64_t(Elapsed) * 10000;
    *time = {now.LowPart, now.HighPart};
}

}  // namespace

ModuleClock::ModuleClock(const ModuleCopy& copy) : copy_(&copy) { Replace(copy.Handle()); }

ModuleClock::ModuleClock(ThisProgram) : copy_(nullptr) { Replace(GetModuleHandleA(nullptr)); }

void ModuleClock::Replace(HMODULE module) {
    // A nonzero start time marks a clock in being; the destructor zeroes it to let the next one be
    // made.
    if (AtSleep || Began.QuadPart)
        throw std::logic_error("one module clock at a time");
    module_ = module;
    RealSleep = reinterpret_cast<decltype(&Sleep)>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("KERNEL32.dll"), "Sleep")));
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    Began = {{now.dwLowDateTime, now.dwHighDateTime}};
    Elapsed = 0;
    SleepCount = 0;
    SleptInAll = 0;
    void** slots[3] = {FindImportSlot(module, "KERNEL32.dll", "Sleep"),
                       FindImportSlot(module, "KERNEL32.dll", "GetTickCount"),
                       FindImportSlot(module, "KERNEL32.dll", "GetSystemTimeAsFileTime")};
    for (void** slot : slots)
        if (!slot)
            throw std::runtime_error("the module does not import the clock's functions");
    sleep_ = *slots[0];
    tickCount_ = *slots[1];
    systemTime_ = *slots[2];
    Put("Sleep", reinterpret_cast<void*>(&ClockSleep));
    Put("GetTickCount", reinterpret_cast<void*>(&ClockTickCount));
    Put("GetSystemTimeAsFileTime", reinterpret_cast<void*>(&ClockSystemTime));
}

void ModuleClock::Put(const char* function, void* with) const {
    HMODULE module = copy_ ? copy_->Handle() : module_;  // the copy may have been loaded again
    if (!RedirectImport(FindImportSlot(module, "KERNEL32.dll", function), with))
        throw std::runtime_error("cannot unprotect an import slot");
}

ModuleClock::~ModuleClock() {
    // An unloaded copy has no import slots left to restore.
    if (!copy_ || copy_->Handle()) {
        Put("Sleep", sleep_);
        Put("GetTickCount", tickCount_);
        Put("GetSystemTimeAsFileTime", systemTime_);
    }
    AtSleep = nullptr;
    Began.QuadPart = 0;
}

DWORD ModuleClock::Now() const { return Elapsed; }
void ModuleClock::Advance(DWORD milliseconds) { Elapsed += milliseconds; }

FILETIME ModuleClock::SystemTimeAt(long long milliseconds) const {
    ULARGE_INTEGER at;
    // Signed arithmetic lets a negative argument reach back: -2000 gives 20,000,000 units before
    // the start.
    at.QuadPart = uint64_t(int64_t(Began.QuadPart) + milliseconds * 10000);
    return {at.LowPart, at.HighPart};
}

unsigned ModuleClock::Sleeps() const { return SleepCount; }
DWORD ModuleClock::Slept() const { return SleptInAll; }
void ModuleClock::OnSleep(std::function<void(DWORD, DWORD)> action) { AtSleep = std::move(action); }

}  // namespace fake
