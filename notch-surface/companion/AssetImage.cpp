#include "notch-surface/companion/AssetImage.h"

#include "notch-surface/companion/AssetRefusal.h"

#include <sys/stat.h>

namespace notch {

std::optional<platform::Image> readAssetImage(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    std::string reason;
    auto image = platform::Image::read(path, &reason, maxAssetSide);
    if (!image) reportAssetRefusal(path, reason);
    return image;
}

} // namespace notch
