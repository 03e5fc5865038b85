#pragma once

#include "platform/core/Json.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Rect.h"
#include "platform/ui/Event.h"
#include "platform/ui/Layer.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class View;
}
namespace notch {
class Surface;
}

// What the surface really puts on the glass and how it moves frame by frame:
// the repainted-pixel comparator, the picture's bytes and brightness, the
// working-line ink's cross-fade, and the compose row, pinned views and queued
// bubble while an answer streams or the row rides. None steps the surface
// except `pixels`, which first jumps the shape to its target; none records a check.
namespace notch::selfcheck {

using GlassBytes = std::vector<std::uint8_t>;

// A picture of the top of the notch view and the size in points it covers.
struct GlassRep {
    platform::Bitmap bitmap;
    platform::Size points;

    int bytesPerRow() const { return bitmap.bytesPerRow(); }
    int bytesPerPixel() const { return 4; }
    // Device pixels per point across.
    double scale() const { return bitmap.width() / std::max(points.width, 1.0); }
    GlassBytes bytes() const;
};

// The strip the glass probes draw: the window's width and the bar's height plus
// 8 points (no taller than the window), each at least 1 point.
platform::Size glassSize(const Surface& surface);

// The notch view drawn from its top left over `size` points at the program's
// backing scale; none when the view makes no picture.
std::optional<GlassRep> drawStrip(Surface& surface, platform::Size size);
// The strip drawn without disturbing the record of repainted rectangles; none
// when the view makes no picture.
std::optional<GlassRep> glassRep(Surface& surface);
// The bytes of `glassRep`; none without a picture.
std::optional<GlassBytes> glassNow(Surface& surface);
// The shape jumped to its target and the notch view and content fully opaque,
// then the strip drawn as `glassRep` draws it; the record of repainted rectangles is left alone.
std::optional<GlassBytes> pixels(Surface& surface);

// What a compositor that repaints only the marked rectangles would show,
// compared frame by frame with what the view really draws.
class GlassWatch {
public:
    // Starts from the strip as drawn now (empty when there is none).
    explicit GlassWatch(Surface& surface);
    // A watch over an already known glass, for a caller that drew it itself.
    GlassWatch(Surface& surface, GlassBytes glass) : surface_(surface), glass_(std::move(glass)) {}

    // One measured frame: patches the glass with the rectangles marked since
    // the last one and counts a stale frame when any pixel still differs.
    void frameOnTheGlass(const std::string& label);
    // The same over a picture the caller drew and the rectangles it marked.
    void frameOnTheGlass(const std::string& label, const std::optional<GlassRep>& drawn,
                         const std::vector<platform::Rect>& marked);

    int frames() const { return frames_; }
    int staleFrames() const { return staleFrames_; }
    // {"at", "bytes", "fromPt", "toPt"} of the first stale frame that showed a difference.
    const std::optional<platform::Json>& firstStale() const { return firstStale_; }
    const GlassBytes& glass() const { return glass_; }

private:
    Surface& surface_;
    GlassBytes glass_;
    int frames_ = 0;
    int staleFrames_ = 0;
    std::optional<platform::Json> firstStale_;
};

// The greatest brightness of the picture's pixels in `rect` (points, rows and
// columns truncated toward zero); 0 when no pixel is read.
double peak(const platform::Bitmap& bitmap, double scaleX, double scaleY, const platform::Rect& rect);

// The working-line cross-fade frame by frame: how far one line's ink moves
// between measured frames, how many lines are inked at once, and whether the
// line that must be skipped ever got ink.
class InkWatch {
public:
    // Starts from the surface's ink as it stands.
    InkWatch(Surface& surface, std::string skipped);
    void inkMoved();

    double worstInkStep() const { return worstInkStep_; }
    int mostLines() const { return mostLines_; }
    bool mentioned() const { return mentioned_; }
    const std::map<std::string, double>& lastInk() const { return lastInk_; }

private:
    Surface& surface_;
    std::string skipped_;
    std::map<std::string, double> lastInk_;
    double worstInkStep_ = 0;
    int mostLines_ = 0;
    bool mentioned_ = false;
};

// The basic animation the view's layer holds under "placeholderReturn"; none otherwise.
std::optional<platform::Animation> returnAnim(const platform::View* view);

// A synthetic pointer enter or exit event at (0, 0) of the surface's window.
platform::Event pointer(Surface& surface, platform::EventType type);

// Rounded to three decimals, halves away from zero.
double r3(double x);

// The compose row's ride on the polish surface: the largest overhang of the
// row or the send disc below the content, and the least alpha along the
// drawing chain.
struct RowRideLook {
    double worst = 0;
    double leastAlpha = 1.0;
    void look(Surface& surface);
};

// A streamed answer frame by frame: whether anything but the reader overlaps
// it, how far the row or the disc overhangs the content, whether the row rode
// and how far its bottom drifted from 18 points above the live edge.
struct StreamInspect {
    bool overlap = false;
    double cut = 0;
    bool rode = false;
    double drift = 0;
    void inspect(Surface& surface);
};

// A queued bubble riding with the compose row: frames measured, whether it
// rode, how far it reached under the live row's top and how far the gap to the
// row strayed from its resting `gap`.
struct BubbleRideLook {
    double gap = 0;
    int frames = 0;
    bool rode = false;
    double cut = 0;
    double gapError = 0;
    void look(Surface& surface);
};

} // namespace notch::selfcheck
