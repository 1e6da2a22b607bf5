// Live mode: a window over which real wheel turns reach the module.
#pragma once

#include "standin/module.h"
#include "standin/script.h"

namespace standin {

// Starts the module on this thread, shows the window and runs its message
// loop until the window is closed or Escape is pressed. Returns the exit code.
int RunLive(Module& module, const LogLine& log);

}  // namespace standin
