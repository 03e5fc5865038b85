#pragma once

#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace vesk::test {

// The shared-memory tmpfs: the second volume beside the disk's temporary folder
// for tests that need two.
inline constexpr const char* sharedMemoryFolder = "/dev/shm";

inline bool haveSharedMemory() {
    struct statfs volume {};
    return statfs(sharedMemoryFolder, &volume) == 0 && volume.f_type == TMPFS_MAGIC && access(sharedMemoryFolder, W_OK) == 0;
}

} // namespace vesk::test
