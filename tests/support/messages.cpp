#include "tests/support/messages.h"

#include <stdexcept>

namespace fake {
namespace {

TestHook* Innermost = nullptr;  // hooks of this file, newest first

}  // namespace

WPARAM WheelWParam(int16_t delta, WORD keys) { return MAKEWPARAM(keys, WORD(delta)); }

void DrainMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

MSG PostAndPeek(UINT message, WPARAM wParam, LPARAM lParam, UINT flags) {
    if (!PostThreadMessageA(GetCurrentThreadId(), message, wParam, lParam))
        throw std::runtime_error("PostThreadMessage failed");
    MSG msg = {};
    if (!PeekMessageA(&msg, nullptr, 0, 0, flags))
        throw std::runtime_error("posted message not retrieved");
    return msg;
}

MSG PostAndGet(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!PostThreadMessageA(GetCurrentThreadId(), message, wParam, lParam))
        throw std::runtime_error("PostThreadMessage failed");
    MSG msg = {};
    GetMessageA(&msg, nullptr, 0, 0);
    return msg;
}

MSG TurnWheel(int16_t delta, WORD keys, LPARAM position) {
    return PostAndPeek(WM_MOUSEWHEEL, WheelWParam(delta, keys), position);
}

TestHook::TestHook(LRESULT result) : result_(result), outer_(Innermost) {
    hook_ = SetWindowsHookExA(WH_GETMESSAGE, Proc, nullptr, GetCurrentThreadId());
    if (!hook_)
        throw std::runtime_error("SetWindowsHookEx failed");
    Innermost = this;
}

TestHook::~TestHook() {
    UnhookWindowsHookEx(hook_);
    Innermost = outer_;
}

// Hooks of this file share one procedure; the chain calls the newest first,
// and each call here belongs to the next of ours in that order.
LRESULT CALLBACK TestHook::Proc(int code, WPARAM removal, LPARAM message) {
    static TestHook* current = nullptr;
    TestHook* self = current ? current->outer_ : Innermost;
    TestHook* saved = current;
    current = self;
    MSG* msg = reinterpret_cast<MSG*>(message);  // null when a hook before this one made it so
    if (self->stampTime && msg)
        msg->time = self->time;
    Seen seen = {code, removal, msg ? *msg : MSG{}, 0};
    int handOn = self->overrideCode ? self->codeToHandOn : code;
    LPARAM messageOn = self->overrideMessage ? self->messageToHandOn : message;
    seen.nextResult = CallNextHookEx(nullptr, handOn, removal, messageOn);
    current = saved;
    self->seen.push_back(seen);
    return self->result_;
}

}  // namespace fake
