#include "notch-surface/companion/VeskFaceAsset.h"

#include "notch-surface/companion/AssetRefusal.h"
#include "notch-surface/companion/SnapshotAssetPath.h"

#include <sys/stat.h>

namespace notch {
namespace {

constexpr const char* pictureName = "corvane.svg";

std::string folderOfPath(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string joined(const std::string& folder, const char* name) {
    return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The picture at `path`: nothing, silently, when there is no file; a present
// file that does not decode is reported.
std::optional<platform::Image> readPicture(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    std::string reason;
    auto image = platform::Image::read(path, &reason);
    if (!image) reportAssetRefusal(path, reason);
    return image;
}

} // namespace

bool VeskFaceAsset::isKey(const std::string& name) {
    for (const char* key : keys)
        if (name == key) return true;
    return false;
}

std::vector<std::string> VeskFaceAsset::candidates(const std::string& facePath, const std::string& logoPath) {
    std::vector<std::string> list;
    if (!logoPath.empty()) list.push_back(folderOfPath(logoPath));
    if (!facePath.empty()) list.push_back(facePath);
    std::string brand = snapshotAssetPath("../../assets/brand/vesk-body-3d.png");
    if (!brand.empty()) list.push_back(folderOfPath(brand));
    return list;
}

bool VeskFaceAsset::load(const std::vector<std::string>& candidates) {
    for (const std::string& candidate : candidates) {
        if (candidate.empty()) continue;
        if (candidate == dir && motion) return true;
        std::string picture = joined(candidate, pictureName);
        if (auto loaded = VeskMotionAsset::load(picture)) {
            motion = std::move(loaded);
            fallback = readPicture(picture);
            dir = candidate;
            return true;
        }
        if (!fallback) fallback = readPicture(picture);
    }
    return motion != nullptr;
}

} // namespace notch
