#pragma once

#include <cstdint>
#include <sys/stat.h>

namespace notch {

// An asset file as it stands on disk: writing it, replacing it or changing its
// mode gives another identity, though its path stays.
struct AssetFileIdentity {
    // A file time to the nanosecond, kept whole (any seconds count fits).
    struct Time {
        std::int64_t seconds = 0;
        std::int64_t nanoseconds = 0;
        bool operator==(const Time&) const = default;
    };

    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    Time modified;
    Time changed;

    static AssetFileIdentity of(const struct stat& info);
    bool operator==(const AssetFileIdentity&) const = default;
};

} // namespace notch
