/*
 * Picks the folder that supplies the companion's face and holds what it yields. candidates builds
 * the ordered list, and load walks it until a motion asset loads, keeping a flat picture in case
 * none does.
 */
#include "notch-surface/companion/VeskFaceAsset.h"

#include "notch-surface/companion/AssetImage.h"
#include "notch-surface/companion/SnapshotAssetPath.h"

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

} // namespace

bool VeskFaceAsset::isKey(const std::string& name) {
    for (const char* key : keys)
        if (name == key) return true;
    return false;
}

std::vector<std::string> VeskFaceAsset::candidates(const std::string& facePath, const std::string& logoPath) {
    std::vector<std::string> list;
    // The logo path names a file, so its folder is taken; the face path is used as a folder as it
    // stands.
    if (!logoPath.empty()) list.push_back(folderOfPath(logoPath));
    if (!facePath.empty()) list.push_back(facePath);
    std::string brand = snapshotAssetPath("../../assets/brand/vesk-body-3d.png");
    if (!brand.empty()) list.push_back(folderOfPath(brand));
    return list;
}

bool VeskFaceAsset::load(const std::vector<std::string>& candidates) {
    for (const std::string& candidate : candidates) {
        if (candidate.empty()) continue;
        // The loaded folder is recognised only when its turn comes, so an earlier candidate that
        // now loads replaces it.
        if (candidate == dir && motion) return true;
        std::string picture = joined(candidate, pictureName);
        if (auto loaded = VeskMotionAsset::load(picture)) {
            motion = std::move(loaded);
            fallback = readAssetImage(picture);
            dir = candidate;
            return true;
        }
        if (!fallback) fallback = readAssetImage(picture);
    }
    // Nothing is cleared when no folder loads, so an asset from an earlier call stays in use and
    // still counts as success.
    return motion != nullptr;
}

} // namespace notch
