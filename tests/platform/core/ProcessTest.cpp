/*
 * Checks process lookups against the system's own answers, and that numbers naming no process give
 * an empty result.
 */
#include "platform/core/Process.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace platform;

TEST(Process, KnowsItselfAndItsParent) {
    EXPECT_EQ(ownPid(), getpid());
    EXPECT_EQ(parentPidOf(ownPid()), getppid());
    EXPECT_NE(ownExecutablePath().find("platform_core_test"), std::string::npos);
    EXPECT_FALSE(parentPidOf(-5));
    EXPECT_FALSE(executablePathOf(999999999));
}
