// Live mode: a window over which real wheel turns reach the module.
#pragma once

#include "standin/module.h"
#include "standin/script.h"

namespace standin {

// Shows the window with the intro lines, starts the module on this thread and
// runs the message loop until the window is closed or Escape is pressed.
// Returns the exit code.
int RunLive(Module& module, const std::vector<std::string>& intro, const LogLine& log);

}  // namespace standin
