// A test that crashes, for showing that a crash fails the run quickly instead
// of hanging it. Left out of the suite; crash_test.sh runs it on its own.
#include <gtest/gtest.h>

namespace {

TEST(Harness, DISABLED_CrashesOnPurpose) {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}

}  // namespace
