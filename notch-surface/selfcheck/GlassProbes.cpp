/*
 * Draws a surface's view tree into bitmaps and measures what changes from frame to frame.
 * GlassWatch keeps a copy of the pixels and renews only the rectangles the view marked dirty, so a
 * byte that still differs from a fresh full draw was left stale. The other watchers keep the worst
 * ink step, overhang, drift or gap seen so far, so they see only the frames they are called on.
 */
#include "notch-surface/selfcheck/GlassProbes.h"

#include "notch-surface/selfcheck/RideSurface.h"
#include "notch-surface/selfcheck/SelfcheckFrame.h"

#include "notch-surface/lab/FilmLab.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/NotchView.h"
#include "notch-surface/wire/PixelSnap.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewRendering.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace notch::selfcheck {

using platform::Json;
using platform::Rect;

namespace {

// The strongest channel counts, so a pure blue is as bright as white.
double brightness(const platform::Color& colour) { return std::max({colour.red, colour.green, colour.blue}); }

} // namespace

std::optional<GlassRep> drawStrip(Surface& surface, platform::Size size) {
    const double scale = std::max(surfaceBackingScale, 1.0);
    // Taking off 1e-9 before rounding up keeps floating-point noise from adding a pixel:
    // 200.0000000001 gives 200, while 200.4 gives 201.
    GlassRep rep{platform::Bitmap(static_cast<int>(std::ceil(size.width * scale - 1e-9)),
                                  static_cast<int>(std::ceil(size.height * scale - 1e-9))),
                 size};
    if (!rep.bitmap.isUsable()) return std::nullopt;
    platform::GraphicsContext context(rep.bitmap, scale);
    platform::drawViewTree(SurfaceLabAccess::view(surface), context);
    return rep;
}

// Copies whole rows of the bitmap, padding included, so an offset into these bytes is the same
// offset in the bitmap.
GlassBytes GlassRep::bytes() const {
    const unsigned char* data = bitmap.data();
    if (!data) return {};
    return GlassBytes(data, data + static_cast<std::size_t>(bytesPerRow()) * static_cast<std::size_t>(bitmap.height()));
}

// The strip is the bar plus 8, held within the window and to at least 1 each way: a bar of 32 in a
// window 36 high gives 36, not 40.
platform::Size glassSize(const Surface& surface) {
    const Layout& layout = surface.snapshot().layout;
    return {std::max(layout.windowSize.width, 1.0), std::max(std::min(layout.bar.height + 8, layout.windowSize.height), 1.0)};
}

std::optional<GlassRep> glassRep(Surface& surface) {
    NotchView& view = SurfaceLabAccess::view(surface);
    // Drawing for the probe must not count as a repaint the surface asked for.
    auto saved = std::move(view.dirtyProbe);
    // The empty probe takes the marks made by the next line and is dropped when the saved one
    // moves back.
    view.dirtyProbe.emplace();
    view.setNeedsDisplay(true);
    auto rep = drawStrip(surface, glassSize(surface));
    view.dirtyProbe = std::move(saved);
    return rep;
}

std::optional<GlassBytes> glassNow(Surface& surface) {
    const auto rep = glassRep(surface);
    if (!rep || !rep->bitmap.data()) return std::nullopt;
    return rep->bytes();
}

// Unlike glassNow, this changes the surface: it jumps to its target and both views are left at
// full alpha.
std::optional<GlassBytes> pixels(Surface& surface) {
    surface.jumpToTarget();
    SurfaceLabAccess::view(surface).setAlphaValue(1);
    SurfaceLabAccess::content(surface).setAlphaValue(1);
    const auto rep = drawStrip(surface, glassSize(surface));
    if (!rep || !rep->bitmap.data()) return std::nullopt;
    return rep->bytes();
}

// If the first draw fails the glass stays empty, and each later frame is then counted as stale.
GlassWatch::GlassWatch(Surface& surface) : surface_(surface) {
    if (auto now = glassNow(surface)) glass_ = std::move(*now);
}

void GlassWatch::frameOnTheGlass(const std::string& label) {
    NotchView& view = SurfaceLabAccess::view(surface_);
    // The marks are read before the draw and cleared only once there is a bitmap to compare. After
    // a failed draw they stay, and reach the glass with the next frame.
    const std::vector<Rect> marked = view.dirtyProbe.value_or(std::vector<Rect>{});
    const auto drawn = glassRep(surface_);
    if (drawn && drawn->bitmap.data() && !glass_.empty()) view.dirtyProbe.emplace();
    frameOnTheGlass(label, drawn, marked);
}

void GlassWatch::frameOnTheGlass(const std::string& label, const std::optional<GlassRep>& drawn,
                                 const std::vector<Rect>& marked) {
    const unsigned char* data = drawn ? drawn->bitmap.data() : nullptr;
    if (!data || glass_.empty()) {
        ++staleFrames_;
        return;
    }
    const std::size_t row = static_cast<std::size_t>(drawn->bytesPerRow());
    const int wide = drawn->bitmap.width();
    const int high = drawn->bitmap.height();
    // The glass keeps the size of its first draw. Bytes of another size would not line up with it,
    // so such a frame counts as stale without being compared.
    if (row * static_cast<std::size_t>(high) != glass_.size()) {
        ++staleFrames_;
        return;
    }
    const std::size_t perPixel = static_cast<std::size_t>(drawn->bytesPerPixel());
    const double scale = drawn->scale();
    // Only the marked rectangles reach the glass, as a compositor would repaint them.
    for (const Rect& r : marked) {
        // Edges round outward so that a partly covered pixel is repainted too, then clamp to the
        // bitmap. At scale 2 a rectangle from 10.3 to 20.2 covers columns 20 up to, but not
        // including, 41.
        const int x0 = std::max(static_cast<int>(std::floor(r.minX() * scale)), 0);
        const int x1 = std::min(wide, static_cast<int>(std::ceil(r.maxX() * scale)));
        const int y0 = std::max(static_cast<int>(std::floor(r.minY() * scale)), 0);
        const int y1 = std::min(high, static_cast<int>(std::ceil(r.maxY() * scale)));
        // Beyond the right or left edge the start could pass the end, which is no valid range for
        // std::copy. Rows need no such test, as their loop then does not run.
        if (x1 <= x0) continue;
        for (int y = y0; y < y1; ++y) {
            const std::size_t from = static_cast<std::size_t>(y) * row + perPixel * static_cast<std::size_t>(x0);
            const std::size_t to = static_cast<std::size_t>(y) * row + perPixel * static_cast<std::size_t>(x1);
            std::copy(data + from, data + to, glass_.begin() + static_cast<std::ptrdiff_t>(from));
        }
    }
    ++frames_;
    std::size_t differing = 0;
    std::size_t fromColumn = 0;
    std::size_t toColumn = 0;
    // Whole rows compare at memory speed; only a row that differs is walked byte by byte.
    for (std::size_t start = 0; start < glass_.size(); start += row) {
        if (std::memcmp(glass_.data() + start, data + start, row) == 0) continue;
        for (std::size_t j = start; j < start + row; ++j) {
            if (glass_[j] == data[j]) continue;
            const std::size_t column = (j - start) / perPixel;
            // The first difference sets both ends; starting from the initial 0, the minimum would
            // stay at column 0.
            if (differing == 0) fromColumn = toColumn = column;
            fromColumn = std::min(fromColumn, column);
            toColumn = std::max(toColumn, column);
            ++differing;
        }
    }
    if (differing == 0) return;
    ++staleFrames_;
    // Only the first stale frame leaves a note, while staleFrames_ counts them all. Columns are
    // divided by the scale to give points: column 41 at scale 2 is 20.5.
    if (!firstStale_)
        firstStale_ = Json{{"at", label},
                           {"bytes", differing},
                           {"fromPt", r3(static_cast<double>(fromColumn) / scale)},
                           {"toPt", r3(static_cast<double>(toColumn) / scale)}};
}

// Edges are cut down to whole pixels and clamped to the bitmap. A rectangle that covers no pixel
// gives 0, the same as black.
double peak(const platform::Bitmap& bitmap, double scaleX, double scaleY, const Rect& rect) {
    const int y0 = std::max(static_cast<int>(rect.minY() * scaleY), 0);
    const int y1 = std::min(static_cast<int>(rect.maxY() * scaleY), bitmap.height());
    const int x0 = std::max(static_cast<int>(rect.minX() * scaleX), 0);
    const int x1 = std::min(static_cast<int>(rect.maxX() * scaleX), bitmap.width());
    double best = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) best = std::max(best, brightness(bitmap.pixel(x, y)));
    return best;
}

InkWatch::InkWatch(Surface& surface, std::string skipped)
    : surface_(surface), skipped_(std::move(skipped)), lastInk_(surface.workingLineInk()) {}

void InkWatch::inkMoved() {
    const std::map<std::string, double> ink = surface_.workingLineInk();
    const auto inkOf = [](const std::map<std::string, double>& inks, const std::string& line) {
        const auto found = inks.find(line);
        return found == inks.end() ? 0.0 : found->second;
    };
    const std::map<std::string, double>& last = lastInk_;
    // Walks both maps so that a line present in only one still counts, with 0 on the other side: a
    // line that vanishes at 0.7 is a step of 0.7. lastInk_ must not be replaced until this is
    // done.
    for (const std::map<std::string, double>* inks : {&last, &ink})
        for (const auto& [line, value] : *inks)
            worstInkStep_ = std::max(worstInkStep_, std::fabs(inkOf(ink, line) - inkOf(lastInk_, line)));
    mostLines_ =
        std::max(mostLines_,
                 static_cast<int>(std::count_if(ink.begin(), ink.end(), [](const auto& entry) { return entry.second > 0.001; })));
    if (inkOf(ink, skipped_) > 0.001) mentioned_ = true;
    lastInk_ = ink;
}

std::optional<platform::Animation> returnAnim(const platform::View* view) {
    const platform::Layer* layer = view ? view->layer() : nullptr;
    const platform::Animation* animation = layer ? layer->animation("placeholderReturn") : nullptr;
    // A keyframe animation or a group is not the basic return.
    if (!animation || !animation->values.empty() || !animation->animations.empty()) return std::nullopt;
    return *animation;
}

platform::Event pointer(Surface& surface, platform::EventType type) {
    return platform::Event::mouse(type, {0, 0}, &SurfaceLabAccess::window(surface), 0, 0, 0);
}

double r3(double x) { return rounded(x, 3); }

void RowRideLook::look(Surface& surface) {
    const platform::ScrollView* row = composeRow(surface);
    if (!row) return;
    const auto& content = surface.content();
    const double h = content.frame().height;
    const auto* disc = FilmLab::sendDisc(content);
    // Measures how far the row or disc hangs below the content's bottom; negative means room to
    // spare. A missing disc enters as -h, the value of a bottom edge at 0.
    worst = std::max({worst, row->frame().maxY() - h, disc ? disc->frame().maxY() - h : -h});
    leastAlpha =
        std::min({leastAlpha, content.alphaValue(), surface.view().inlineAlpha, surface.view().alphaValue(), row->alphaValue()});
}

void StreamInspect::inspect(Surface& surface) {
    const platform::ScrollView* reply = surface.reader().replyScroll.get();
    if (!reply) return;
    const auto& content = surface.content();
    // The inset of 1 lets a neighbour touch the reply's edge, or reach up to a point into it,
    // without counting as overlap.
    const Rect inner = reply->frame().insetBy(1, 1);
    const platform::View* chip = surface.reader().copyChip.get();
    for (const auto& sub : content.subviews()) {
        if (sub.get() == reply || sub.get() == chip || sub->isHidden()) continue;
        if (!sub->frame().intersection(inner).isEmpty()) overlap = true;
    }
    const double h = content.frame().height;
    if (const platform::ScrollView* row = composeRow(surface)) cut = std::max(cut, row->frame().maxY() - h);
    const auto* disc = FilmLab::sendDisc(content);
    cut = std::max(cut, disc ? disc->frame().maxY() - h : -h);
    if (const auto field = surface.snapshot().layout.control("typeField")) {
        const auto& rides = surface.rides().rides;
        const auto ride = rides.find("typeField");
        const double x = ride == rides.end() ? 0 : ride->second.x;
        if (std::fabs(x) > 0.01) rode = true;
        // The laid-out bottom plus the ride offset should stay 18 short of the spring's third
        // value. With a bottom of 300, an offset of -20 and a spring at 298, both sides are 280
        // and the drift is 0.
        drift = std::max(drift, std::fabs(x + field->maxY() - (surface.spring().cur[2] - 18)));
    }
}

void BubbleRideLook::look(Surface& surface) {
    const NotchView& view = surface.view();
    const auto q = view.riding("queued0");
    const auto t = view.riding("typeField");
    // Frames lacking either row are not counted, so a frames value of 0 means that nothing was
    // compared.
    if (!q || !t) return;
    ++frames;
    if (surface.rideOffset("queued0") != 0) rode = true;
    if (view.liveRowTop) cut = std::max(cut, q->maxY() - *view.liveRowTop);
    // With the bubble's bottom at 100, the field's top at 110 and a gap of 8, the error is 2; too
    // close and too far count alike.
    gapError = std::max(gapError, std::fabs(t->minY() - q->maxY() - gap));
}

} // namespace notch::selfcheck
