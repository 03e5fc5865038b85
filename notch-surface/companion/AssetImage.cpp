#include "notch-surface/companion/AssetImage.h"

#include "notch-surface/companion/AssetRefusal.h"

#include <sys/stat.h>

namespace notch {
namespace {

// A picture that could not be opened or drawn at all says nothing of itself
// (no descriptor left, no process to draw in): it is tried again next time.
bool aboutTheFile(const std::string& reason) { return !reason.starts_with("cannot be "); }

} // namespace

std::optional<platform::Image> readAssetImage(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    // Taken before the read: a file that changes while it is read is read again.
    const AssetFileIdentity identity = AssetFileIdentity::of(info);
    if (pictureRefusedBefore(path, identity)) return std::nullopt;
    std::string reason;
    auto image = platform::Image::read(path, &reason, maxAssetSide);
    if (image) return image;
    if (aboutTheFile(reason))
        reportPictureRefusal(path, identity, reason);
    else
        reportAssetRefusal(path, reason);
    return std::nullopt;
}

} // namespace notch
