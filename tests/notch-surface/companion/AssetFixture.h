/*
 * Holds a minimal but complete set of asset files in memory and writes them to a folder on
 * request. A test changes `motion`, `atlas`, `expression` or `bodyColor` first and then calls
 * write(), which overwrites what an earlier call left. The scores agree with each other as they
 * stand, so one edit is enough to make a folder that is refused for one reason.
 */
#pragma once

#include "platform/core/Json.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/GraphicsContext.h"
#include "tests/support/TempDir.h"

#include <string>

namespace notch::test {

// A small asset folder in the files' own format, written on demand; tests edit
// the scores before writing to make the case they need.
struct AssetFixture {
    // The turn length of 1.5 and the worldToView of 100 are repeated in the atlas below; changing
    // either on one side alone makes the folder refused.
    platform::Json motion = platform::Json::parse(R"({
        "version": 2, "duration": 4, "worldToView": 100,
        "eye": {"width": 2, "height": 4, "centerX": 2, "centerY": 0.5,
                "defaults": {"width": 1, "height": 1, "open": 1},
                "perimeter": [[1, 0], [0, 2], [-1, 0], [0, -2]]},
        "motions": [{"id": "a", "duration": 2, "pair": {}, "left": {}, "right": {},
                     "timing": {"pair": {}, "left": {}, "right": {}}}],
        "rig": {"depth": 0.5, "outline": [[0, 4.5], [3.14159, 4.5]]},
        "pirouette": {"interval": 8, "duration": 1.5}})");
    // The 8 by 4 sheet has 32 tiles for two frames. The frames differ only in eyesBaked, so a test
    // can tell them apart by whether eyes are drawn.
    platform::Json atlas = platform::Json::parse(R"({
        "version": 1, "fps": 60, "frameCount": 2, "tileSize": 256, "columns": 8, "rows": 4,
        "duration": 1.5, "worldToView": 100,
        "frames": [
          {"yaw": 0, "roll": 0, "pitch": 0, "lift": 0, "scaleY": 1, "scaleXZ": 1, "eyeOpen": 1, "faceBlend": 0, "eyesBaked": false},
          {"yaw": 0, "roll": 0, "pitch": 0, "lift": 0, "scaleY": 1, "scaleXZ": 1, "eyeOpen": 1, "faceBlend": 0, "eyesBaked": true}]})");
    // Written only when set.
    platform::Json expression;
    platform::Color bodyColor = platform::Color::white();

    static std::string dump(const platform::Json& value) { return value.dump(); }

    static void writePng(const std::string& path, int width, int height, const platform::Color& color) {
        platform::Bitmap bitmap(width, height);
        {
            // The context lives in a block of its own so that it is gone before the bitmap is
            // saved.
            platform::GraphicsContext context(bitmap);
            context.fillRect({0, 0, static_cast<double>(width), static_cast<double>(height)}, color);
        }
        bitmap.writePng(path);
    }

    // The sheets are 16 by 8 pixels, the same 2:1 shape as the 2048 by 1024 points the atlas
    // describes. An expression file from an earlier write stays in place when `expression` is
    // null.
    void write(const std::string& folder) const {
        vesk::test::writeFile(folder + "/vesk-motion.json", dump(motion));
        vesk::test::writeFile(folder + "/vesk-pirouette.json", dump(atlas));
        writePng(folder + "/vesk-body-3d.png", 8, 8, bodyColor);
        writePng(folder + "/vesk-body-charcoal-3d.png", 8, 8, bodyColor);
        writePng(folder + "/vesk-pirouette-pearl.png", 16, 8, bodyColor);
        writePng(folder + "/vesk-pirouette-charcoal.png", 16, 8, bodyColor);
        if (!expression.is_null()) vesk::test::writeFile(folder + "/vesk-expression.json", dump(expression));
    }
};

} // namespace notch::test
