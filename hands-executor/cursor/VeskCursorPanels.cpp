// The overlay's panels, the window it pins them above, their stacking and the
// display geometry it shares: global points have their origin at the top left of
// the main display, y down; panels sit in window-system points, y up, turned about
// the main display's height.
#include "hands-executor/cursor/VeskCursor.h"

#include "platform/ui/Animator.h"
#include "platform/ui/View.h"
#include "platform/ui/WindowConstants.h"
#include "platform/ui/WindowServer.h"
#include "platform/ui/Workspace.h"

#include <algorithm>
#include <cmath>

namespace hands {

namespace {

using platform::Layer;
using platform::Size;

// Can join all spaces, stationary, ignores the window cycle, beside full-screen windows.
constexpr unsigned panelCollection = platform::CollectionBehavior::canJoinAllSpaces | platform::CollectionBehavior::stationary |
                                     platform::CollectionBehavior::ignoresCycle |
                                     platform::CollectionBehavior::fullScreenAuxiliary;
// Stops the build if the platform's flag values change the combined mask.
static_assert(panelCollection == 337);

// render() grows the ring to a radius of 52, which fits the half side of 60 around a centred
// click.
constexpr double ringSide = 120;
// Half of the 2.5-point outline stroke falls outside the box, so the panel needs this room to
// avoid cutting it off.
constexpr double outlineMargin = 3;

// Half away from zero, so panels sit on whole points.
double whole(double v) { return std::round(v); }

// Grows outwards to whole points: a span from 10.4 to 20.2 becomes 10 to 21.
Rect integral(const Rect& r) {
    double x0 = std::floor(r.minX()), y0 = std::floor(r.minY());
    return {x0, y0, std::ceil(r.maxX()) - x0, std::ceil(r.maxY()) - y0};
}

} // namespace

double VeskCursor::mainHeight() const { return host_.application.windowServer().primaryScreenHeight(); }

VeskCursorPanel* VeskCursor::panel(PanelKind kind) const {
    switch (kind) {
    case PanelKind::pointer: return pointer_.get();
    case PanelKind::ring: return ring_.get();
    case PanelKind::outline: return outline_.get();
    case PanelKind::badge: return badge_.get();
    }
    return nullptr;
}

// Returns the panel and hands back through `group` the layer that its content is added to and
// faded with. That layer is anchored at its corner, so callers place things in points measured
// from there.
std::unique_ptr<VeskCursorPanel> VeskCursor::makePanel(Size size, std::shared_ptr<Layer>& group) {
    auto panel = std::make_unique<VeskCursorPanel>(host_.application, Rect{0, 0, size.width, size.height},
                                                   platform::WindowStyle::nonactivatingPanel);
    panel->setOpaque(false);
    panel->setBackgroundColor(platform::Color::clear());
    panel->setHasShadow(false);
    // Lets clicks reach the window underneath, including those aimed right where the arrow stands.
    panel->setIgnoresMouseEvents(true);
    panel->setLevel(platform::WindowLevel::normal);
    panel->setCollectionBehavior(panelCollection);
    // Keeps the panel on screen while another application is active.
    panel->hidesOnDeactivate = false;
    platform::View* content = panel->contentView();
    content->setWantsLayer(true);
    content->layer()->bounds = {0, 0, size.width, size.height};
    group = std::make_shared<Layer>();
    group->anchorPoint = {0, 0};
    group->bounds = {0, 0, size.width, size.height};
    content->layer()->addSublayer(group);
    return panel;
}

// Creates the four panels and their layers without showing any; restack() brings each one up when
// it is needed.
void VeskCursor::buildPanels() {
    host_.application.setActivationPolicy(platform::ActivationPolicy::accessory);
    double scale = 0;
    // Uses the sharpest screen's scale, so the artwork is not blurred when the arrow crosses to
    // it. With no usable scale, 2 is assumed.
    for (const auto& screen : host_.application.screens()) scale = std::max(scale, screen.scale);
    if (!(scale > 0)) scale = 2;

    const Size pointerSize{VeskCursorTheme::pointerCanvas, VeskCursorTheme::pointerCanvas};
    pointer_ = makePanel(pointerSize, pointerArt_);
    pointerArt_->contentsScale = scale;
    glow_->startPoint = {0.5, 0.5};
    glow_->endPoint = {1, 1};
    glow_->colors = {VeskCursorTheme::color(look_.effect(), 1), VeskCursorTheme::color(look_.effect(), 0)};
    glow_->locations = {0, 1};
    glow_->hidden = true;
    glow_->contentsScale = scale;
    // Added before the arrow, so the glow lies beneath it.
    pointerArt_->addSublayer(glow_);
    // The group and the cue are passed in because render() transforms them separately from the
    // whole arrow.
    art_ = VeskCursorTheme::artwork(look_, scale, pointerGroup_, clickCue_);
    art_->position = VeskCursorTheme::hotspotInPanel;
    pointerArt_->addSublayer(art_);

    ring_ = makePanel({ringSide, ringSide}, ringArt_);
    ringArt_->contentsScale = scale;
    // Without a fill, only the ring's line is drawn over the clicked spot.
    ringLine_->fillColor.reset();
    ringLine_->contentsScale = scale;
    ringArt_->addSublayer(ringLine_);

    // The size is only a starting value; placeOutline() resizes the panel and its layers to the
    // target.
    outline_ = makePanel({8, 8}, outlineArt_);
    outlineArt_->contentsScale = scale;
    outlineBox_->lineWidth = 2.5;
    outlineBox_->lineJoin = platform::LineJoin::miter;
    outlineBox_->contentsScale = scale;
    outlineArt_->addSublayer(outlineBox_);

    auto badgeLayer = VeskCursorTheme::badge(look_, scale);
    Size badgeSize = badgeLayer->bounds.size();
    badge_ = makePanel(badgeSize, badgeArt_);
    badgeArt_->contentsScale = scale;
    badgeLayer->anchorPoint = {0, 0};
    badgeLayer->position = {0, 0};
    badgeArt_->addSublayer(badgeLayer);
    // The badge stays transparent until render() works out its opacity.
    badgeArt_->setOpacity(0);
}

// The returned reference is to the shared member list, so another call changes what an earlier
// caller still holds. The pin functions copy out what they need.
const std::vector<VeskCursor::ShownWindow>& VeskCursor::shownWindows() const {
    std::vector<ShownWindow>& list = shownWindows_;
    list.clear();
    int own = host_.application.processId();
    host_.application.windowServer().visitOnScreenWindows([&](const platform::WindowServer::ListedWindow& w) {
        // Leaves out this process's own windows, so the overlay cannot pin itself to one of its
        // panels.
        if (w.ownerPid == own || w.number <= 0) return;
        const Rect& b = w.bounds;
        // The negated comparisons also drop windows whose size is NaN, along with those no more
        // than one point wide or high.
        if (!b.isFinite() || !(b.width > 1) || !(b.height > 1)) return;
        if (!(w.alpha > 0)) return;
        list.push_back({static_cast<std::uint32_t>(w.number), w.ownerPid, w.level, b});
    });
    return list;
}

// True only for the first layer-0 window in the list belonging to the frontmost application. Its
// other windows get false, so the overlay is not lifted over whatever covers them.
bool VeskCursor::raisesFront(const ShownWindow& w, const std::vector<ShownWindow>& list) const {
    if (w.layer != 0) return false;
    auto front = host_.application.workspace().frontmostApplicationPid();
    if (!front || *front != w.pid) return false;
    auto first = std::find_if(list.begin(), list.end(), [&](const ShownWindow& o) { return o.pid == w.pid && o.layer == 0; });
    return first != list.end() && *first == w;
}

// Tries the given frame first, then the first listed window that contains the point. The frame
// decides between several windows of one process that overlap at the point.
std::optional<VeskCursorPin> VeskCursor::pin(Point p, std::optional<std::int32_t> pid, const std::optional<Rect>& frame) const {
    const auto& list = shownWindows();
    auto pinOf = [&](const ShownWindow& w) { return VeskCursorPin{w.number, pid, w.layer, raisesFront(w, list)}; };
    if (pid && frame) {
        for (const auto& w : list) {
            if (w.pid != *pid) continue;
            const Rect& b = w.bounds;
            // Allows 2 points of difference on each value, so a frame at x 100.5 still matches a
            // window listed at 101.
            if (std::fabs(b.minX() - frame->minX()) <= 2 && std::fabs(b.minY() - frame->minY()) <= 2 &&
                std::fabs(b.width - frame->width) <= 2 && std::fabs(b.height - frame->height) <= 2)
                return pinOf(w);
        }
    }
    for (const auto& w : list) {
        // With an owner, its windows on any layer qualify, such as menus or floating panels;
        // without one, only layer 0 does.
        bool candidate = pid ? w.pid == *pid : w.layer == 0;
        if (candidate && w.bounds.contains(p)) return pinOf(w);
    }
    // Without an owner the result is never empty, so the overlay can still be shown unattached.
    // With one, a miss gives nullopt, on which tick() hides.
    if (!pid) return VeskCursorPin{};
    return std::nullopt;
}

// The owner is copied into the pin and not compared with the window's process; the number alone
// decides.
std::optional<VeskCursorPin> VeskCursor::pin(std::uint32_t window, std::optional<std::int32_t> owner) const {
    const auto& list = shownWindows();
    for (const auto& w : list)
        if (w.number == window) return VeskCursorPin{w.number, owner, w.layer, raisesFront(w, list)};
    return std::nullopt;
}

std::vector<std::uint32_t> VeskCursor::activeDisplays() const {
    std::vector<std::uint32_t> ids;
    for (const auto& screen : host_.application.screens()) ids.push_back(screen.id);
    return ids;
}

std::optional<Rect> VeskCursor::displayBounds(Point p) const {
    return host_.application.windowServer().displayBoundsContaining(p);
}

// Falls back to the part of the box on the first screen it overlaps: with a screen ending at x
// 1440, a box from 1400 to 1600 has its centre at 1500, off screen, and gives 1420. An empty box
// works only if its centre is on a display.
std::optional<Point> VeskCursor::visibleCenter(const Rect& box) const {
    if (!box.isFinite() || box.width < 0 || box.height < 0) return std::nullopt;
    Point centre = box.center();
    if (displayBounds(centre)) return centre;
    for (const auto& screen : host_.application.screens()) {
        Rect part = box.intersection(screen.frame);
        if (part.width > 0 && part.height > 0) return part.center();
    }
    return std::nullopt;
}

platform::Point VeskCursor::origin(Point q, Size size, Point p) const {
    // On a main display 900 high, a panel 100 high that puts local y 20 on global y 200 gets 900 -
    // (180 + 100) = 620 as its lower edge.
    return {whole(p.x - q.x), whole(mainHeight() - (p.y - q.y + size.height))};
}

Point VeskCursor::globalPoint(const VeskCursorPanel& panel, Point q) const {
    const Rect& f = panel.frame();
    // Undoes origin() for the panel's actual frame: 20 + 900 - (100 + 620) gives 200 again. As
    // that frame is rounded, the result can differ from the requested point by a fraction.
    return {f.x + q.x, q.y + mainHeight() - (f.height + f.y)};
}

std::optional<Point> VeskCursor::personPointer() const {
    platform::Point location = host_.application.windowServer().mouseLocation();
    return Point{location.x, mainHeight() - location.y};
}

// Stacks the visible panels, and `showing` if given, from back to front: outline, arrow, ring,
// badge. The array order is the stacking order.
void VeskCursor::restack(VeskCursorPanel* showing) {
    int level = pin_ ? pin_->level : 0;
    std::optional<std::uint32_t> target = pin_ ? pin_->window : std::nullopt;
    bool raise = pin_ && pin_->raiseFront;
    std::optional<int> previous;
    for (VeskCursorPanel* panel : {outline_.get(), pointer_.get(), ring_.get(), badge_.get()}) {
        if (!panel || !(panel->isVisible() || panel == showing)) continue;
        // Windows on different levels do not mix, so the panel must share the target's level
        // before it can be ordered next to it.
        if (panel->level() != level) panel->setLevel(level);
        // The first panel goes directly above the target and each later one above the panel before
        // it. With no target, the first simply goes to the front.
        if (previous)
            panel->orderAbove(*previous);
        else if (target)
            panel->orderAbove(static_cast<int>(*target));
        else
            panel->orderFrontRegardless();
        // Each raised panel passes the one raised before it, so the order among them survives.
        if (raise) panel->orderFrontRegardless();
        previous = panel->windowNumber();
    }
}

// Centres the pill below the arrow's anchor and keeps it 2 points inside the display that holds
// the anchor. Off every display it is left unclamped.
Rect VeskCursor::pill(Point tip, Size s) const {
    Point anchor = VeskCursorMotion::anchor(tip, heading_);
    Size p = VeskCursorTheme::pill(s);
    double x0 = anchor.x - p.width / 2, y0 = anchor.y + VeskCursorTheme::badgeGap;
    auto display = displayBounds(anchor);
    if (!display) return {x0, y0, p.width, p.height};
    const Rect& d = *display;
    // On a display from 0 to 1440, an 80-point pill wanted at 1400 is moved to 1358. If the pill
    // is wider than the display, the left margin wins and its right end runs over.
    double x = std::min(std::max(d.maxX() - p.width - 2, d.minX() + 2), std::max(x0, d.minX() + 2));
    double y = std::min(std::max(d.maxY() - p.height - 2, d.minY() + 2), std::max(y0, d.minY() + 2));
    return {x, y, p.width, p.height};
}

void VeskCursor::placeOutline(const Rect& box) {
    if (!outline_) return;
    Rect r = integral(box.insetBy(-outlineMargin, -outlineMargin));
    // The frame's lower edge in y-up points is the rectangle's bottom, hence maxY.
    outline_->setFrame({r.minX(), mainHeight() - r.maxY(), r.width, r.height}, false);
    {
        // The inner block ends the transaction before restack() shows the panel, so it comes up
        // with the new path.
        platform::Transaction transaction(host_.application.animator(), true);
        outline_->contentView()->layer()->bounds = {0, 0, r.width, r.height};
        outlineArt_->bounds = {0, 0, r.width, r.height};
        outlineBox_->path.removeAll();
        // The path keeps the box's fraction inside the whole-point panel: a box at x 10.4 has its
        // panel at 7 and its path at 3.4.
        outlineBox_->path.addRect({box.minX() - r.minX(), box.minY() - r.minY(), box.width, box.height});
    }
    restack(outline_.get());
}

// Uses clickPoint_, which must be set before this runs.
void VeskCursor::placeRing() {
    if (!ring_) return;
    moveTo(*ring_, origin(VeskCursorTheme::ringCenter, {ringSide, ringSide}, clickPoint_));
    restack(ring_.get());
}

void VeskCursor::moveTo(VeskCursorPanel& panel, platform::Point origin) {
    const Rect& f = panel.frame();
    // render() calls this on each frame, so a resting arrow causes no window moves.
    if (f.x != origin.x || f.y != origin.y) panel.setFrameOrigin(origin);
}

} // namespace hands
