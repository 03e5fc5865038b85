/*
 * Keeps a tree of rectangular views and carries out changes to its geometry, membership,
 * visibility and layers. Parents own children through shared pointers while children point back
 * raw, so attaching and detaching must update the list, the back pointer and the window pointer in
 * a fixed order. A size change runs down the tree through the autoresizing methods and back into
 * `setFrame`. Points travel between views by way of the root, one parent step at a time, and
 * visibility builds on that conversion. Unhandled events climb the same superview links.
 */
#include "platform/ui/View.h"

#include "platform/core/RunLoop.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Event.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewRendering.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

Rect intersection(const Rect& a, const Rect& b) {
    double x0 = std::fmax(a.x, b.x), y0 = std::fmax(a.y, b.y);
    double x1 = std::fmin(a.maxX(), b.maxX()), y1 = std::fmin(a.maxY(), b.maxY());
    // Rectangles that only touch count as disjoint: spans 0 to 10 and 10 to 20 give x0 = x1 = 10,
    // hence an empty result.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// Shares a change of the superview's length among the flexible parts of one
// axis, in proportion to their lengths (evenly when all are zero).
void distribute(double delta, bool flexLead, bool flexSize, bool flexTrail, double& lead, double& size, double trail) {
    int count = int(flexLead) + int(flexSize) + int(flexTrail);
    if (count == 0 || delta == 0) return;
    // Negative lengths weigh nothing. With delta 30, a flexible lead of 20 and a flexible size of
    // 60, the total is 80, so lead gains 7.5 and size 22.5. The trailing part takes its share of
    // the total but is not written back, since it follows from the other two.
    double total =
        (flexLead ? std::fmax(lead, 0.0) : 0) + (flexSize ? std::fmax(size, 0.0) : 0) + (flexTrail ? std::fmax(trail, 0.0) : 0);
    auto share = [&](double length) { return total > 0 ? delta * std::fmax(length, 0.0) / total : delta / count; };
    double leadShare = flexLead ? share(lead) : 0;
    double sizeShare = flexSize ? share(size) : 0;
    lead += leadShare;
    // A shrinking superview can push the size to zero but not below.
    size = std::fmax(0.0, size + sizeShare);
}

} // namespace

View::View(const Rect& frame) : frame_(frame) {}

// Subviews that others still hold outlive this view detached from it.
View::~View() {
    if (window_) window_->forgetView(*this);
    for (auto& subview : subviews_) {
        // The back pointer goes first, so hooks run by `moveToWindow` cannot reach this
        // half-destroyed view through `superview()`.
        subview->superview_ = nullptr;
        subview->moveToWindow(nullptr);
    }
}

void View::setFrame(const Rect& frame) {
    if (frame == frame_) return;
    Rect old = frame_;
    Rect oldBounds = bounds();
    // The new frame is stored before any hook runs, so subviews and observers read the new
    // geometry and get the old one as an argument. Subviews are resized first, then the bounds
    // hook and notification run, and those of the frame come last. A pure move skips the bounds
    // part.
    frame_ = frame;
    if (old.width != frame.width || old.height != frame.height) {
        if (autoresizesSubviews) resizeSubviewsWithOldSize({old.width, old.height});
        boundsDidChangeFrom(oldBounds);
        if (postsBoundsChangedNotifications) boundsDidChange.post();
    }
    frameDidChangeFrom(old);
    updateTrackingAreas();
    if (postsFrameChangedNotifications) frameDidChange.post();
}

void View::setBoundsOrigin(Point origin) {
    if (origin == boundsOrigin_) return;
    Rect old = bounds();
    boundsOrigin_ = origin;
    boundsDidChangeFrom(old);
    if (postsBoundsChangedNotifications) boundsDidChange.post();
}

void View::addSubview(std::shared_ptr<View> view) { addSubview(std::move(view), Place::above, nullptr); }

void View::addSubview(std::shared_ptr<View> view, Place place, const View* sibling) {
    // Adding a view to itself or to one of its own descendants would close a cycle: the shared
    // pointers would never be released and every walk up the superviews would run forever.
    if (!view || view.get() == this || isDescendantOf(*view)) return;
    if (view->superview_) view->removeFromSuperview();
    // The index is worked out after the removal, because the view may already be a child here.
    // Placing A above B in [A, B, C] first leaves [B, C], then finds B at 0 and inserts at 1,
    // giving [B, A, C].
    std::size_t index = place == Place::above ? subviews_.size() : 0;
    // Without a sibling there is nothing to look for: appending stays constant time.
    if (sibling) {
        auto at = findSubview(sibling);
        if (at != subviews_.end()) index = std::size_t(at - subviews_.begin()) + (place == Place::above ? 1 : 0);
    }
    insertSubview(std::move(view), index);
}

std::vector<std::shared_ptr<View>>::iterator View::findSubview(const View* subview) {
    // From both ends at once: the views looked for are most often the first
    // (a tear-down in order) or the last (the view just added).
    std::size_t front = 0, back = subviews_.size();
    while (front < back) {
        ++siblingScanSteps_;
        if (subviews_[front].get() == subview) return subviews_.begin() + std::ptrdiff_t(front);
        ++front;
        // Stops the middle view from being compared and counted twice. Among three views the order
        // of looks is 0, 2, 1, and then both ends meet.
        if (front == back) break;
        ++siblingScanSteps_;
        if (subviews_[back - 1].get() == subview) return subviews_.begin() + std::ptrdiff_t(back - 1);
        --back;
    }
    return subviews_.end();
}

void View::insertSubview(std::shared_ptr<View> view, std::size_t index) {
    // The reference is taken while `view` still holds the pointer; the move below empties it. The
    // superview is set before the window, so the window hook and the tracking update can already
    // walk up the tree.
    View& added = *view;
    subviews_.insert(subviews_.begin() + std::ptrdiff_t(index), std::move(view));
    added.superview_ = this;
    added.moveToWindow(window_);
    added.viewDidMoveToSuperview();
    didAddSubview(added);
}

void View::raiseSubview(const View& subview) {
    auto at = findSubview(&subview);
    if (at == subviews_.end()) return;
    // This copy keeps the view alive between the erase and the push. The superview and window
    // pointers stay as they are, so no attach or detach hook runs.
    std::shared_ptr<View> raised = *at;
    subviews_.erase(at);
    subviews_.push_back(std::move(raised));
    setNeedsDisplay(true);
}

void View::removeFromSuperview() {
    View* parent = superview_;
    if (!parent) return;
    // Focus is settled while the superview links are intact, since the responder may sit deeper in
    // this subtree and is found by walking up from it.
    if (window_ && window_->firstResponder() && window_->firstResponder()->isDescendantOf(*this)) {
        // A view that refuses to resign still loses focus when it leaves the window.
        if (!window_->makeFirstResponder(nullptr)) window_->firstResponder_ = nullptr;
    }
    parent->willRemoveSubview(*this);
    auto& siblings = parent->subviews_;
    // The search comes after the hook, because a hook that changes the sibling list would
    // invalidate an iterator taken earlier.
    auto at = parent->findSubview(this);
    // Keeps this view alive until it has been told that it left.
    std::shared_ptr<View> self = *at;
    siblings.erase(at);
    superview_ = nullptr;
    moveToWindow(nullptr);
    viewDidMoveToSuperview();
}

// A view counts as its own descendant; `removeFromSuperview` relies on this when the leaving view
// itself holds focus.
bool View::isDescendantOf(const View& ancestor) const {
    for (const View* v = this; v; v = v->superview_) {
        if (v == &ancestor) return true;
    }
    return false;
}

// The walk starts at the superview, so a scroll view asking this gets an outer one or null, not
// itself.
ScrollView* View::enclosingScrollView() const {
    for (View* v = superview_; v; v = v->superview_) {
        if (auto* scroll = dynamic_cast<ScrollView*>(v)) return scroll;
    }
    return nullptr;
}

void View::moveToWindow(Window* window) {
    // Stopping here relies on a subtree sharing one window pointer: the children are not looked at
    // when the parent already matches.
    if (window_ == window) return;
    if (window_) window_->forgetView(*this);
    window_ = window;
    if (layer_) layer_->setAnimator(window ? window->animator() : nullptr);
    // Window pointers are set from the top down, but `viewDidMoveToWindow` runs from the bottom
    // up: a view's hook finds its subviews already moved and told.
    for (auto& subview : subviews_) subview->moveToWindow(window);
    viewDidMoveToWindow();
    // Areas that follow the visible rectangle are set up again in the new window.
    if (window) updateTrackingAreas();
}

void View::setHidden(bool hidden) {
    if (hidden_ == hidden) return;
    hidden_ = hidden;
    updateTrackingAreas();
}

void View::refreshAnimator() {
    if (layer_) layer_->setAnimator(window_ ? window_->animator() : nullptr);
    for (auto& subview : subviews_) subview->refreshAnimator();
}

bool View::isHiddenOrHasHiddenAncestor() const {
    for (const View* v = this; v; v = v->superview_) {
        if (v->hidden_) return true;
    }
    return false;
}

Rect View::visibleRect() const {
    if (isHiddenOrHasHiddenAncestor()) return {};
    Rect visible = bounds();
    for (const View* v = superview_; v; v = v->superview_) {
        // Each ancestor's bounds are brought into this view's coordinates. A 100 by 50 view at y
        // 80 in a flipped 100 by 100 superview sees those bounds as starting at y -80, which
        // leaves a visible strip 20 high.
        visible = intersection(visible, convertFrom(v->bounds(), v));
        if (visible.isEmpty()) return {};
    }
    return visible;
}

void View::setNeedsDisplay(bool needsDisplay) {
    if (needsDisplay)
        setNeedsDisplayInRect(bounds());
    else
        dirtyRects_.clear();
}

void View::setNeedsDisplayInRect(const Rect& rect) {
    // Non-finite rectangles are dropped because they would break the cover tests and spoil any
    // union they merged into.
    if (rect.isEmpty() || !rect.isFinite()) return;
    // Nothing may display a view for a long while (a window off screen, a run
    // without a screen), so the list stays small: covered rectangles add
    // nothing, and past a bound the rectangles merge into one.
    auto covers = [](const Rect& outer, const Rect& inner) { return outer.intersection(inner) == inner; };
    for (const auto& marked : dirtyRects_) {
        if (covers(marked, rect)) return;
    }
    std::erase_if(dirtyRects_, [&](const Rect& marked) { return covers(rect, marked); });
    dirtyRects_.push_back(rect);
    if (dirtyRects_.size() <= dirtyRectsMax) return;
    // Reached when the 65th rectangle survives the cover tests. The union may include area that
    // nobody marked, which costs extra drawing but loses no mark.
    Rect all = dirtyRects_.front();
    for (const auto& marked : dirtyRects_) all = all.united(marked);
    dirtyRects_.assign(1, all);
}

void View::displayIfNeeded() {
    dirtyRects_.clear();
    for (auto& subview : subviews_) subview->displayIfNeeded();
}

void View::resizeSubviewsWithOldSize(Size oldSize) {
    // Works on a copy, since each resize runs hooks and notifications that may change the list;
    // the copy also keeps the subviews alive meanwhile.
    auto children = subviews_;
    for (auto& subview : children) subview->resizeWithOldSuperviewSize(oldSize);
}

void View::resizeWithOldSuperviewSize(Size oldSize) {
    if (!superview_ || autoresizingMask_ == AutoresizingMask::none) return;
    // The superview must already have its new size, as the change is its current size less
    // `oldSize`. With only the width flexible, a superview going from 200 to 260 turns a width of
    // 180 into 240 and leaves both margins alone.
    Rect parent = superview_->bounds();
    Rect f = frame_;
    unsigned m = autoresizingMask_;
    distribute(parent.width - oldSize.width, m & AutoresizingMask::minXMargin, m & AutoresizingMask::width,
               m & AutoresizingMask::maxXMargin, f.x, f.width, oldSize.width - f.maxX());
    distribute(parent.height - oldSize.height, m & AutoresizingMask::minYMargin, m & AutoresizingMask::height,
               m & AutoresizingMask::maxYMargin, f.y, f.height, oldSize.height - f.maxY());
    setFrame(f);
}

View* View::hitTest(Point point) {
    // The frame test comes before the subviews, so a subview reaching outside this frame cannot be
    // hit there.
    if (hidden_ || !frame_.contains(point)) return nullptr;
    Point local = fromSuperview(point);
    auto children = subviews_;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (View* hit = (*it)->hitTest(local)) return hit;
    }
    return this;
}

const View* View::root() const {
    const View* v = this;
    while (v->superview_) v = v->superview_;
    return v;
}

Point View::toSuperview(Point p) const {
    bool mirror = superview_ && superview_->isFlipped() != isFlipped();
    double y = p.y - boundsOrigin_.y;
    // For an unflipped view with frame {10, 20, 100, 50} in a flipped superview and a zero bounds
    // origin, (5, 10) becomes (15, 20 + 50 - 10) = (15, 60). `fromSuperview` is the exact inverse
    // and must change along with this.
    return {p.x - boundsOrigin_.x + frame_.x, frame_.y + (mirror ? frame_.height - y : y)};
}

Point View::fromSuperview(Point p) const {
    bool mirror = superview_ && superview_->isFlipped() != isFlipped();
    double y = p.y - frame_.y;
    return {p.x - frame_.x + boundsOrigin_.x, boundsOrigin_.y + (mirror ? frame_.height - y : y)};
}

Point View::toRoot(Point p) const {
    // Ends in the root's own bounds; the root's frame is not applied here but only when converting
    // to or from a null view.
    for (const View* v = this; v->superview_; v = v->superview_) p = v->toSuperview(p);
    return p;
}

Point View::fromRoot(Point p) const {
    // The steps down must run from the root's child to this view, the reverse of the order in
    // which the superview links give them.
    std::vector<const View*> chain;
    for (const View* v = this; v->superview_; v = v->superview_) chain.push_back(v);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = (*it)->fromSuperview(p);
    return p;
}

// The root's frame lies in the window's space read the root's way: y down
// from the window's top for a flipped root, y up from its bottom otherwise.
Point View::convertFrom(Point point, const View* view) const {
    Point rootPoint;
    if (view) {
        // The result means something only when both views hang under the same root, which is not
        // checked.
        rootPoint = view->toRoot(point);
    } else {
        const View* r = root();
        bool mirror = window_ && r->isFlipped();
        // Window points run upwards from the bottom: in a window 600 high, y 550 becomes 50 for a
        // flipped root.
        Point outer = mirror ? Point{point.x, window_->frame().height - point.y} : point;
        rootPoint = r->fromSuperview(outer);
    }
    return fromRoot(rootPoint);
}

Point View::convertTo(Point point, const View* view) const {
    Point rootPoint = toRoot(point);
    if (view) return view->fromRoot(rootPoint);
    const View* r = root();
    Point outer = r->toSuperview(rootPoint);
    bool mirror = window_ && r->isFlipped();
    return mirror ? Point{outer.x, window_->frame().height - outer.y} : outer;
}

Rect View::convertFrom(const Rect& rect, const View* view) const {
    Point a = convertFrom(Point{rect.x, rect.y}, view);
    Point b = convertFrom(Point{rect.maxX(), rect.maxY()}, view);
    // A mirrored step swaps which corner has the smaller y, so the origin is taken again from the
    // minima and the size from absolute differences.
    return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

Rect View::convertTo(const Rect& rect, const View* view) const {
    Point a = convertTo(Point{rect.x, rect.y}, view);
    Point b = convertTo(Point{rect.maxX(), rect.maxY()}, view);
    return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

const TrackingArea& View::addTrackingArea(const Rect& rect, unsigned options) {
    trackingAreas_.push_back({++lastTrackingId_, rect, options});
    // The reference points into the vector, so a later add or removal can invalidate it; keep the
    // id instead. Ids start at 1 and are not reused after a removal.
    return trackingAreas_.back();
}

void View::removeTrackingArea(std::uint64_t id) {
    std::erase_if(trackingAreas_, [id](const TrackingArea& a) { return a.id == id; });
}

Rect View::trackingRect(const TrackingArea& area) const {
    return area.has(TrackingOptions::inVisibleRect) ? visibleRect() : area.rect;
}

void View::setAlphaValue(double alpha) {
    // The view keeps its own copy, so the alpha survives without a layer and `setWantsLayer` can
    // hand it to a new one.
    alpha_ = alpha;
    if (layer_) layer_->setOpacity(alpha);
}

void View::animateAlphaValue(double alpha, double duration, const TimingFunction& timing, Animator& animator) {
    setWantsLayer(true);
    Animation fade;
    fade.keyPath = "opacity";
    // Read before `setAlphaValue` changes the model. A linear fade from 1 to 0 interrupted halfway
    // thus continues from 0.5 instead of jumping.
    fade.from = layer_->presentation(animator.now()).opacity;
    fade.to = alpha;
    fade.beginTime = animator.now();
    fade.duration = duration;
    fade.timing = timing;
    // The target is stored at once, so `alphaValue()` reports the end value while the layer still
    // shows the fade.
    setAlphaValue(alpha);
    if (duration > 0)
        layer_->addAnimation(std::move(fade), "opacity");
    else
        layer_->removeAnimation("opacity");
}

void View::animateAlphaValue(double alpha, double duration, const TimingFunction& timing, Animator& animator, RunLoop& loop,
                             std::function<void()> completion) {
    animateAlphaValue(alpha, duration, timing, animator);
    if (!completion) return;
    // The completion follows the loop's clock, not the animation: a later fade under the same key
    // does not cancel it here.
    if (duration > 0)
        loop.postAfter(duration, std::move(completion));
    else
        loop.post(std::move(completion));
}

void View::addFadeTransition(double duration, const std::string& key, Animator& animator) {
    setWantsLayer(true);
    // Written as a negation so that a NaN duration also lands here. With no earlier bitmap,
    // `drawContent` draws just the current look.
    if (!(duration > 0)) {
        layer_->addTransition({animator.now(), 0, TimingFunction::linear(), nullptr, 1}, key);
        return;
    }
    // What shows now, at the scale the view is shown at.
    const double scale = window_ ? window_->backingScaleFactor() : 2;
    // The picture is taken during this call, so callers must ask for the transition before
    // changing the view. A fade already running is captured as it looks at this moment.
    auto before = std::make_shared<const Bitmap>(renderToBitmap(*this, scale, animator.now()));
    layer_->addTransition({animator.now(), duration, TimingFunction::linear(), std::move(before), scale}, key);
}

void View::setWantsLayer(bool wants) {
    if (wants && !layer_) {
        layer_ = std::make_unique<Layer>(window_ ? window_->animator() : nullptr, false);
        // `enterSubview` applies the layer's transform about this anchor, so scaling or rotating
        // holds the frame's origin corner fixed rather than its centre.
        layer_->anchorPoint = {0, 0};
        layer_->setOpacity(alpha_);
    }
    // Dropping the layer discards its animations and styling, while `alpha_` remains for drawing.
    if (!wants) layer_.reset();
}

void View::draw(GraphicsContext&, const Rect&) {}

// The event is handed up unchanged, still in whatever coordinates it carries. An override that
// does not call the base method ends the climb; the other forwarding handlers below work alike.
void View::mouseDown(const Event& event) {
    if (superview_) superview_->mouseDown(event);
}

void View::mouseUp(const Event& event) {
    if (superview_) superview_->mouseUp(event);
}

void View::mouseDragged(const Event& event) {
    if (superview_) superview_->mouseDragged(event);
}

void View::rightMouseDown(const Event& event) {
    if (superview_) superview_->rightMouseDown(event);
}

void View::rightMouseUp(const Event& event) {
    if (superview_) superview_->rightMouseUp(event);
}

void View::mouseMoved(const Event& event) {
    if (superview_) superview_->mouseMoved(event);
}

// Entered and exited belong to the tracking area's view; they go no further.
void View::mouseEntered(const Event&) {}
void View::mouseExited(const Event&) {}

void View::scrollWheel(const Event& event) {
    if (superview_) superview_->scrollWheel(event);
}

void View::keyDown(const Event& event) {
    if (superview_) superview_->keyDown(event);
}

void View::keyUp(const Event& event) {
    if (superview_) superview_->keyUp(event);
}

bool View::performKeyEquivalent(const Event& event) {
    // A handler may rearrange the tree, so the loop walks a copy that also keeps the subviews
    // alive. A hidden subview is skipped with everything below it.
    auto snapshot = subviews_;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        if (!(*it)->isHidden() && (*it)->performKeyEquivalent(event)) return true;
    }
    return false;
}

bool View::acceptsFirstMouse(const Event*) const { return false; }

// Unlike the event handlers, this does not ask the superview; a false result leaves any further
// search to the caller.
bool View::tryToPerform(std::string_view) { return false; }

} // namespace platform
