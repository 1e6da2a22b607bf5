// Script mode: one step a line, checked whole before any step runs.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "standin/module.h"

namespace standin {

enum class StepKind {
    Wheel,
    Peek,  // a wheel message peeked at, then removed
    Wait,
    Event,
    SetControlActive,
    SetControlInactive,
    ToggleControl,
    IsControlActive,
    Start,
    Stop,
    Gauge,
    Comment,  // a whole-line comment, shown in the log as it stands
};

// An event step names a number, or a switching role (SwitchRoles).
constexpr int NoRole = -1;

struct Step {
    StepKind kind = StepKind::Comment;
    int line = 0;
    int32_t delta = 0;  // wheel
    WORD keys = 0;      // wheel: MK_SHIFT, MK_CONTROL
    bool alt = false;   // wheel: Alt held on the keyboard
    int role = NoRole;    // event: the switching role it raises, or NoRole for a number
    uint32_t number = 0;  // event id, gauge routine, or milliseconds to wait
    uint32_t value = 0;   // gauge routine argument
    std::string text;     // comment
};

// Parses the whole script; on the first bad line, false and "source:line: why",
// and false too for a script with no steps or one that is not plain text. A
// UTF-8 byte-order mark is skipped.
bool ParseScript(const std::string& text, const std::string& source, std::vector<Step>& steps,
                 std::string& error);

typedef std::function<void(const std::string&)> LogLine;

void RunScript(const std::vector<Step>& steps, Module& module, const LogLine& log);

// The built-in demonstration, its commentary true to the settings in effect.
std::string DemoScript(const WheelSettings& settings);

}  // namespace standin
