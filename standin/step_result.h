// One step of the stand-in host (a script's line, a key in the live window,
// the start and the stop), and what came of it: gathered in one record when
// the step ends, for the report to format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "standin/follower.h"
#include "standin/host_services.h"
#include "standin/module.h"

namespace standin {

struct StepResult {
    std::string what;                   // the step as the log names it
    std::vector<FollowedWheel> wheels;  // the wheel messages the module saw meanwhile
    Journal journal;                    // what else the host saw meanwhile
    int32_t controlAfter = 0;           // the control's switch when the step ended
    std::string instead;                // a step that did nothing, and why
};

// Ends a step: what the module did since the last step ended.
StepResult FinishStep(const std::string& what, Module& module);

// A step that did nothing, with the reason.
StepResult RefusedStep(const std::string& what, const std::string& why, Module& module);

}  // namespace standin
