#pragma once

#include "notch-surface/companion/VeskExpressionScore.h"
#include "notch-surface/companion/VeskMotionScore.h"
#include "notch-surface/companion/VeskPirouetteAtlas.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Path.h"
#include "platform/gfx/Rect.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace notch {

// One loaded asset folder: the animated body with its eyes, ready to draw into
// any rectangle at any time. The logo and the companion's face both come from
// one; folders are loaded once per process and shared.
class VeskMotionAsset {
public:
    // The body's offset in thousandths of the drawing square's side and its
    // scale about the square's centre.
    struct BodyTransform {
        double x = 0;
        double y = 0;
        double scaleX = 1;
        double scaleY = 1;
        bool operator==(const BodyTransform&) const = default;
    };

    static constexpr const char* motionFile = "vesk-motion.json";
    static constexpr const char* atlasFile = "vesk-pirouette.json";
    static constexpr const char* bodyFile = "vesk-body-3d.png";
    static constexpr const char* charcoalBodyFile = "vesk-body-charcoal-3d.png";
    static constexpr const char* pearlAtlasFile = "vesk-pirouette-pearl.png";
    static constexpr const char* charcoalAtlasFile = "vesk-pirouette-charcoal.png";
    static constexpr const char* expressionFile = "vesk-expression.json";

    virtual ~VeskMotionAsset() = default;

    // The asset of the folder that holds the file at `path` (only the folder need
    // exist), from the cache when loaded before. Null when the folder does not
    // load: a missing folder or file silently, a present file that is refused
    // with a "log" line.
    static std::shared_ptr<const VeskMotionAsset> load(const std::string& besidePath);
    // The folder `load` reads for a path: absolute, without its last component.
    static std::string folderOf(const std::string& path);

    // One full cycle in seconds.
    double duration() const;
    std::optional<BodyTransform> bodyTransform(double t, const VeskPirouetteAtlas::Frame* spin) const;
    std::vector<platform::Point> contour(bool left, double t, const VeskPirouetteAtlas::Frame* spin) const;
    // The tile of sheet frame `f` in the sheet's own points, counted from its bottom edge.
    platform::Rect tileRect(std::int64_t f) const;
    // The turning frame shown at `t`, or none.
    const VeskPirouetteAtlas::Frame* spinAt(double t) const;
    // Draws the body and eyes at `time` seconds (none: the still pose at 0) into
    // the largest square centred in `rect`.
    virtual void draw(platform::GraphicsContext& context, const platform::Rect& rect, double alpha, std::optional<double> time,
                      bool lightSurface) const;

    platform::Image body;
    platform::Image charcoalBody;
    platform::Image pearlAtlas;
    platform::Image charcoalAtlas;
    VeskMotionScore score;
    std::optional<VeskExpressionScore> expression;
    VeskPirouetteAtlas atlas;
    // The eye outlines (left, right) in view units, built for `frameTime`.
    mutable std::optional<double> frameTime;
    mutable std::vector<platform::Path> framePaths;

protected:
    // For stand-ins that only draw.
    VeskMotionAsset() = default;

private:
    // Where `t` falls with an expression score: its time in the expression part, or none.
    std::optional<double> expressionTime(double t) const;
    static std::shared_ptr<const VeskMotionAsset> read(const std::string& folder);
};

} // namespace notch
