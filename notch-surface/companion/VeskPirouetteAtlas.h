#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace notch {

// The pirouette atlas ("vesk-pirouette.json"): the turning body's frames in a
// sheet of square tiles, and the body pose of each frame.
struct VeskPirouetteAtlas {
    struct Frame {
        double yaw = 0;
        double roll = 0;
        double pitch = 0;
        double lift = 0;
        double scaleY = 1;
        double scaleXZ = 1;
        double eyeOpen = 1;
        double faceBlend = 0;
        bool eyesBaked = false;
        bool operator==(const Frame&) const = default;
    };

    // The most frames a turn may have (a minute at 60 a second), and the largest
    // side of the sheet in points.
    static constexpr std::int64_t maxFrames = 3600;
    static constexpr std::int64_t maxSheetSide = 16384;

    std::int64_t version = 0;
    std::int64_t fps = 0;
    std::int64_t frameCount = 0;
    std::int64_t tileSize = 0;
    std::int64_t columns = 0;
    std::int64_t rows = 0;
    double duration = 0;
    double worldToView = 0;
    std::vector<Frame> frames;

    // The atlas of a file's text; throws an AssetJson::Fault when a key is missing
    // or mistyped, a size is not above 0, or a sheet size overflows.
    static VeskPirouetteAtlas decode(const std::string& text);

    // The frame shown at `t` when a turn starts every `interval` seconds, or none.
    std::optional<std::int64_t> frameIndex(double t, double interval) const;
};

} // namespace notch
