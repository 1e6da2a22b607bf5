// The host's copy of the module's state, kept in step with the module by the
// host's own WH_GETMESSAGE hook, ahead of the module's on the same thread.
// The hook sees each wheel message exactly as the module does, with the
// removal flag, works out with the module's own rule why the module does
// what it does, and notes what the module made of it. Messages retrieved
// anywhere on the thread are followed, modal loops and peeks included. The
// settings the module has in use are followed too: read as a start reads
// them, and again at the reload event by the same rule as the module's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hostkit/exports.h"
#include "standin/parts/results.h"

namespace standin {

// From the module's load: the settings file beside the module at modulePath
// as it is now, and the hook; isControlActive is the module's own query.
void FollowModule(const std::string& modulePath, hostkit::Query isControlActive);
// A start in two halves, around the module's own. Before it: the settings
// read as the start is about to read them, and no sums; a save after this
// reading is one the module may have read, and is said as a change.
void FollowStartReading();
// After it: the hook put first in the chain again, ahead of the one the
// start installed.
void FollowStarted();
// After a stop: the module forgets sums, last turns, the streak and a
// message kept back, and so does its copy.
void FollowStop();
// Before the module is freed.
void StopFollowing();

// As read at the last start or reload, or at the load before the first start.
const SettingsFile& SettingsInEffect();
// True when the file has changed since the module last looked at it: at its
// last start, or at the last reload, even one that kept the settings in use
// (reading the same file again would keep them again).
bool SettingsChanged();

// The wheel messages followed since the last call, in order.
std::vector<FollowedWheel> TakeFollowed();
// The reloads followed since the last call outside a wheel message (a
// message's own are in its record), their check still to be made.
std::vector<FollowedReload> TakeReloads();

}  // namespace standin
