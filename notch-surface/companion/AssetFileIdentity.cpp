/*
 * Copies the identifying fields of a stat result into fixed-width integers, so that two looks at a
 * path can be compared member by member.
 */
#include "notch-surface/companion/AssetFileIdentity.h"

namespace notch {
namespace {

AssetFileIdentity::Time timeOf(const timespec& time) {
    return {static_cast<std::int64_t>(time.tv_sec), static_cast<std::int64_t>(time.tv_nsec)};
}

} // namespace

AssetFileIdentity AssetFileIdentity::of(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::int64_t>(info.st_size), timeOf(info.st_mtim), timeOf(info.st_ctim)};
}

} // namespace notch
