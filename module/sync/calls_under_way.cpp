/*
 * One atomic count serves all threads; nested calls each add one and remove it.
 */
#include "module/sync/calls_under_way.h"

#include <atomic>

namespace {

std::atomic<int32_t> Count{0};

}  // namespace

std::atomic<uint32_t> StartsAndStops{0};

void EnterCall() { ++Count; }

void LeaveCall() { --Count; }

int32_t CallsUnderWay() { return Count.load(); }

