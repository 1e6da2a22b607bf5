// A global that needs a constructor, as the module must never hold one.
#include <windows.h>

namespace {

struct Stamp {
    DWORD thread;
    Stamp() : thread(GetCurrentThreadId()) {}
};

Stamp Started;

}  // namespace

DWORD StartedOnThread() { return Started.thread; }
