// The message hook that turns wheel messages into host throttle events.
#pragma once

#include <windows.h>
#include <stdint.h>

// The four events the hook sends, each with value 0.
enum WheelEvent : uint32_t {
    WheelForwardFastEvent = 65598,  // 0x1003E
    WheelForwardSlowEvent = 65600,  // 0x10040
    WheelBackFastEvent = 65602,     // 0x10042
    WheelBackSlowEvent = 66634,     // 0x1044A, outside the run of the other three
};

// The key that must be held for the wheel to act on the throttle.
enum WheelModifier { NoModifier, ShiftModifier, CtrlModifier, AltModifier };

struct WheelOptions {
    uint16_t sensitivity;  // a turn bigger than this is fast
    bool invert;           // reverse the direction before choosing
    WheelModifier modifier;
    bool passOn;  // false: a wheel message that sent an event becomes WM_NULL
};

constexpr WheelOptions DefaultWheelOptions = {120, false, NoModifier, true};

void SetWheelOptions(const WheelOptions& options);

LRESULT CALLBACK WheelHookProc(int code, WPARAM removal, LPARAM message);
// The hook's path for wheel messages.
LRESULT CALLBACK WheelMessageHookProc(int code, WPARAM removal, LPARAM message);
