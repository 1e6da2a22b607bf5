/*
 * Two auto-reset events pass turns between the owner and one worker thread: go_ releases the
 * worker for one piece of work, and done_ releases one wait once the worker's queue exists or that
 * work has ended.
 */
#include "tests/support/simulator_thread.h"

namespace fake {

SimulatorThread::SimulatorThread()
    : go_(CreateEventA(nullptr, FALSE, FALSE, nullptr)),
      done_(CreateEventA(nullptr, FALSE, FALSE, nullptr)),
      thread_([this] { Run(); }) {
    WaitForSingleObject(done_, INFINITE);  // its queue is there
}

SimulatorThread::~SimulatorThread() {
    // Quitting goes through as work, so the worker wakes from go_ and sets quit_ itself before
    // testing it.
    Begin([this] { quit_ = true; });
    thread_.join();
    CloseHandle(go_);
    CloseHandle(done_);
}

void SimulatorThread::Begin(std::function<void()> work) {
    work_ = std::move(work);
    SetEvent(go_);
}

void SimulatorThread::Wait() { WaitForSingleObject(done_, INFINITE); }

bool SimulatorThread::WaitFor(DWORD milliseconds) {
    return WaitForSingleObject(done_, milliseconds) == WAIT_OBJECT_0;
}

void SimulatorThread::Run() {
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // gives the thread its queue
    id_ = GetCurrentThreadId();
    SetEvent(done_);
    while (!quit_) {
        WaitForSingleObject(go_, INFINITE);
        work_();
        SetEvent(done_);
    }
}

}  // namespace fake
