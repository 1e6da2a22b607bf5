// Real message retrieval on the calling thread, the way the host's thread
// meets its messages: posted to the thread's queue, then peeked or got.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "hostkit/keyboard.h"

namespace fake {

WPARAM WheelWParam(int16_t delta, WORD keys = 0);

// Posts the message to this thread and retrieves it with PeekMessage and the
// given flags; returns what retrieval handed back.
MSG PostAndPeek(UINT message, WPARAM wParam, LPARAM lParam, UINT flags = PM_REMOVE);
MSG PostAndGet(UINT message, WPARAM wParam, LPARAM lParam);

// One wheel message of the given delta, retrieved on this thread.
MSG TurnWheel(int16_t delta, WORD keys = 0, LPARAM position = 0);

void DrainMessages();

// Holds Alt, or lets it go, in this thread's keyboard state.
using hostkit::HoldAlt;

// A WH_GETMESSAGE hook of the test's own on this thread. Installed before the
// module starts it comes after the module in the chain and sees what the module
// hands on; installed after, it comes first and sees what the module returns.
class TestHook {
public:
    explicit TestHook(LRESULT result = 0);
    ~TestHook();
    struct Seen {
        int code;
        WPARAM removal;
        MSG message;
        LRESULT nextResult;  // what CallNextHookEx returned to this hook
    };
    std::vector<Seen> seen;
    // With overrideCode set, hands codeToHandOn on instead of the code it got.
    int codeToHandOn = 0;
    bool overrideCode = false;
    // With overrideMessage set, hands this message pointer on instead.
    bool overrideMessage = false;
    LPARAM messageToHandOn = 0;
    // With stampTime set, gives each message this time stamp before handing
    // it on, as if it had been posted then.
    bool stampTime = false;
    DWORD time = 0;

private:
    static LRESULT CALLBACK Proc(int code, WPARAM removal, LPARAM message);
    HHOOK hook_;
    LRESULT result_;
    TestHook* outer_;
};

}  // namespace fake
