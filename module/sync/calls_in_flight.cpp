/*
 * Atomic increments and decrements keep the count exact when threads enter and leave together.
 */
#include "module/sync/calls_in_flight.h"

#include <atomic>

namespace {

std::atomic<int32_t> Count{0};

}  // namespace

std::atomic<uint32_t> StartsAndStops{0};

void EnterCall() { ++Count; }

void LeaveCall() { --Count; }

int32_t CallsInFlight() { return Count.load(); }

