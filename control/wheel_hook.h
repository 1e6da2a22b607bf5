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

const uint16_t DefaultSensitivity = 120;

void SetSensitivity(uint16_t sensitivity);

LRESULT CALLBACK WheelHookProc(int code, WPARAM removal, LPARAM message);
