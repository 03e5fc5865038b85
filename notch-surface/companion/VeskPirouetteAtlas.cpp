/*
 * Turns a sprite sheet's JSON into an atlas, and a running time into the number of the frame to
 * show. decode reads each field through the AssetJson helpers, then checks the sheet's outer size
 * and the frame limit once everything has been read. frameIndex works on the decoded timing alone
 * and never looks at the frames themselves.
 */
#include "notch-surface/companion/VeskPirouetteAtlas.h"

#include "notch-surface/companion/AssetJson.h"

#include <algorithm>
#include <cmath>

namespace notch {
namespace {

using platform::Json;
using namespace AssetJson;

VeskPirouetteAtlas::Frame frameOf(const Json& value, const std::string& where) {
    object(value, where);
    VeskPirouetteAtlas::Frame frame;
    frame.yaw = numberAt(value, "yaw", where);
    frame.roll = numberAt(value, "roll", where);
    frame.pitch = numberAt(value, "pitch", where);
    frame.lift = numberAt(value, "lift", where);
    frame.scaleY = numberAt(value, "scaleY", where);
    frame.scaleXZ = numberAt(value, "scaleXZ", where);
    frame.eyeOpen = numberAt(value, "eyeOpen", where);
    frame.faceBlend = numberAt(value, "faceBlend", where);
    frame.eyesBaked = boolean(member(value, "eyesBaked", where), where + ".eyesBaked");
    return frame;
}

std::int64_t countAt(const Json& root, const char* key) {
    std::int64_t v = integerAt(root, key, "");
    if (v <= 0) fail(std::string("\"") + key + "\" is not above 0");
    return v;
}

bool overflows(std::int64_t a, std::int64_t b) {
    std::int64_t product = 0;
    return __builtin_mul_overflow(a, b, &product);
}

} // namespace

VeskPirouetteAtlas VeskPirouetteAtlas::decode(const std::string& text) {
    Json root = parseObject(text);
    VeskPirouetteAtlas atlas;
    atlas.version = integerAt(root, "version", "");
    atlas.fps = integerAt(root, "fps", "");
    atlas.frameCount = integerAt(root, "frameCount", "");
    atlas.tileSize = countAt(root, "tileSize");
    atlas.columns = countAt(root, "columns");
    atlas.rows = countAt(root, "rows");
    atlas.duration = durationAt(root, "duration", "");
    atlas.worldToView = numberAt(root, "worldToView", "");
    const Json& frames = array(member(root, "frames", ""), "frames");
    for (std::size_t i = 0; i < frames.size(); ++i)
        atlas.frames.push_back(frameOf(frames[i], "frames[" + std::to_string(i) + "]"));
    // Signed overflow is undefined, so these products are proved to fit before the next check
    // multiplies them.
    if (overflows(atlas.columns, atlas.rows) || overflows(atlas.columns, atlas.tileSize) || overflows(atlas.rows, atlas.tileSize))
        fail("the sheet's size overflows");
    if (atlas.columns * atlas.tileSize > maxSheetSide || atlas.rows * atlas.tileSize > maxSheetSide)
        fail("the sheet is larger than " + std::to_string(maxSheetSide) + " points a side");
    if (atlas.frameCount > maxFrames) fail("\"frameCount\" is more than " + std::to_string(maxFrames));
    return atlas;
}

std::optional<std::int64_t> VeskPirouetteAtlas::frameIndex(double t, double interval) const {
    // Turns start at multiples of the interval, the first after one whole interval: with 20, a t
    // of 5 gives none and 20.5 is half a second into a turn.
    if (!std::isfinite(t) || t < interval) return std::nullopt;
    double p = std::fmod(t, interval);
    // The negated test also turns away NaN, which fmod gives for an interval of 0.
    if (!(p < duration)) return std::nullopt;
    double f = std::round(p * static_cast<double>(fps));
    // Rounding can reach frameCount: at 30 fps with 30 frames, p = 0.99 rounds to 30 and is held
    // to 29. Taking max last keeps a frameCount of 0 from giving -1.
    f = std::max(std::min(f, static_cast<double>(frameCount - 1)), 0.0);
    return static_cast<std::int64_t>(f);
}

} // namespace notch
