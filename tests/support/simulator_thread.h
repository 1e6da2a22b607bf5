// Another thread of the simulator's, with a message queue of its own, that
// runs work on request: to start, stop or turn the wheel there while the
// test's own thread does something else at the same moment.
#pragma once

#include <windows.h>

#include <functional>
#include <thread>

namespace fake {

class SimulatorThread {
public:
    SimulatorThread();
    ~SimulatorThread();
    SimulatorThread(const SimulatorThread&) = delete;
    SimulatorThread& operator=(const SimulatorThread&) = delete;

    // Runs the work there and waits for it.
    void Do(std::function<void()> work) {
        Begin(std::move(work));
        Wait();
    }
    // Hands the work over and returns at once; Wait() waits for it to end.
    void Begin(std::function<void()> work);
    void Wait();
    // Waits at most that long; whether the work has ended. Work that has
    // not is still waited for with Wait() before anything else is begun.
    bool WaitFor(DWORD milliseconds);
    DWORD Id() const { return id_; }

private:
    void Run();

    std::function<void()> work_;
    bool quit_ = false;
    HANDLE go_, done_;
    DWORD id_ = 0;
    std::thread thread_;
};

}  // namespace fake
