// A clock of the test's own for a copy of the module: the copy's Sleep,
// GetTickCount and GetSystemTimeAsFileTime go by it, so a wait of the
// module's costs no real time, and a test decides what happens meanwhile
// (an editor saving the file at given moments). Or for the test program
// itself, for the module's reader compiled into it: then every call of the
// program's own to the three goes by it, so it is made only around a call
// of the reader, on one thread. One clock at a time.
#pragma once

#include <windows.h>

#include <functional>

#include "tests/support/module_copy.h"

namespace fake {

class ModuleClock {
public:
    explicit ModuleClock(const ModuleCopy& copy);
    struct ThisProgram {};
    explicit ModuleClock(ThisProgram);
    ~ModuleClock();
    ModuleClock(const ModuleClock&) = delete;
    ModuleClock& operator=(const ModuleClock&) = delete;

    // Milliseconds since the clock was made, as the module sees them.
    DWORD Now() const;
    // Moves the clock on, as time passes between the host's calls.
    void Advance(DWORD milliseconds);
    // The system time the module sees at that moment (negative: before the
    // clock was made).
    FILETIME SystemTimeAt(long long milliseconds) const;
    // How often the module slept, and for how long in all.
    unsigned Sleeps() const;
    DWORD Slept() const;
    // Called at each of the module's sleeps, once the clock has moved on,
    // with the time it moved from and the time it is now.
    void OnSleep(std::function<void(DWORD from, DWORD to)> action);

private:
    void Replace(HMODULE module);
    void Put(const char* function, void* with) const;

    const ModuleCopy* copy_;  // null: this program
    HMODULE module_;
    void* sleep_;
    void* tickCount_;
    void* systemTime_;
};

}  // namespace fake
