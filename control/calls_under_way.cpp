/*
 * Counts calls in progress across threads; each EnterCall needs its LeaveCall.
 */
#include "control/calls_under_way.h"

#include <atomic>

namespace {

std::atomic<int32_t> Count{0};

}  // namespace

void EnterCall() { ++Count; }

void LeaveCall() { --Count; }

int32_t CallsUnderWay() { return Count.load(); }

