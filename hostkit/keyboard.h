// What the pilot's hand does on the host's thread, for a host that plays
// the pilot too (the stand-in host's scripts, the tests): the wheel message
// carries no flag for Alt, so the module asks the thread's keyboard state.
#pragma once

namespace hostkit {

// Holds Alt, or lets it go, in this thread's keyboard state, as the pilot
// would.
void HoldAlt(bool held);

}  // namespace hostkit
