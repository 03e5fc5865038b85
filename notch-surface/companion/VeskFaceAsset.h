#pragma once

#include "notch-surface/companion/VeskMotionAsset.h"
#include "platform/gfx/Image.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace notch {

// The companion's face: the animated body of the first candidate folder that
// loads, or the flat picture ("corvane.svg") of the first folder that has one.
class VeskFaceAsset {
public:
    // The face clips a companion model may name as its expression.
    static constexpr std::array<const char*, 9> keys = {"rest", "blink",   "happy", "think", "listen",
                                                        "work", "concern", "muted", "speak"};
    static bool isKey(const std::string& name);

    // The folders to search: the logo's folder, the face folder, then the brand
    // folder found near the program or the working folder; each only when known.
    static std::vector<std::string> candidates(const std::string& facePath, const std::string& logoPath);

    // Searches the folders in order; true when a motion asset is loaded, now or before.
    bool load(const std::vector<std::string>& candidates);

    std::shared_ptr<const VeskMotionAsset> motion;
    std::optional<platform::Image> fallback;
    std::string dir;
};

} // namespace notch
