#pragma once

#include "hands-executor/files/HandsCopySeam.h"
#include "hands-executor/files/Sweeps.h"
#include "hands-executor/protocol/Cancellation.h"
#include "platform/fs/FileStatus.h"

#include "tests/hands-executor/files/FileEngineFixture.h"
#include "tests/support/SharedMemory.h"

#include <memory>

namespace hands::test {

// A private cancellation for each test, and no seam left behind.
class CopyFixture : public FileEngineFixture {
protected:
    void TearDown() override {
        handsCopySeam() = nullptr;
        FileEngineFixture::TearDown();
    }

    HandsGeneration generation() { return {cancellation, cancellation.current()}; }

    // A folder on the shared-memory tmpfs, another volume than `dir`; skips the test
    // when there is none.
    std::string otherVolume() {
        if (!vesk::test::haveSharedMemory()) return "";
        across = std::make_unique<vesk::test::TempDir>(vesk::test::sharedMemoryFolder);
        if (status(across->path()).device == status(dir.path()).device) return "";
        return across->path();
    }

    Cancellation cancellation;
    std::unique_ptr<vesk::test::TempDir> across;
};

inline constexpr const char* twoVolumesMissing =
    "skipped: /dev/shm is no writable tmpfs apart from the disk's temporary folder, so nothing crosses volumes";

} // namespace hands::test
