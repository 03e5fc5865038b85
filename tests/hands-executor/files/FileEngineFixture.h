#pragma once

#include "hands-executor/files/ReservationRename.h"
#include "hands-executor/files/Sweeps.h"
#include "hands-executor/files/Volumes.h"
#include "platform/core/Clock.h"
#include "platform/fs/FaultInjection.h"
#include "platform/fs/FileStatus.h"
#include "platform/fs/VolumeCapabilities.h"

#include "tests/support/TempDir.h"

#include <functional>
#include <gtest/gtest.h>

namespace hands::test {

// A private folder on disk, fresh engine lists, and volumes that answer as forced.
class FileEngineFixture : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    // Every volume answers the exclusive-rename question as given (none: unknown).
    void renamesExclusively(std::optional<bool> answer) {
        platform::forceVolumeCapability(platform::volumeCapability::interfacesSet, platform::volumeCapability::exclusiveRename,
                                        answer);
        handsForgetVolumeCapabilities();
    }

    static platform::FileStatus status(const std::string& path) {
        auto status = platform::statusOf(path);
        EXPECT_TRUE(status.ok()) << path;
        return status.ok() ? status.value() : platform::FileStatus{};
    }

    vesk::test::TempDir dir;
    // 2023-11-14 22:13:20 UTC, still until a test moves it.
    platform::ManualClock clock{1.7e9};

private:
    static void reset() {
        platform::clearFsFaults();
        platform::clearForcedVolumeCapabilities();
        handsForgetVolumeCapabilities();
        handsCleared().clear();
        handsLeftovers().clear();
    }
};

// The names in a folder, sorted.
std::vector<std::string> sortedEntries(const std::string& folder);
// Runs `body` and gives the Failure it throws; fails the test when it throws none.
Failure failureOf(const std::function<void()>& body);

} // namespace hands::test
