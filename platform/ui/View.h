#pragma once

#include "platform/gfx/Rect.h"
#include "platform/ui/AutoresizingMask.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Notifier.h"
#include "platform/ui/TrackingArea.h"
#include "platform/ui/WeakHandle.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Animator;
class RunLoop;
struct Event;
class GraphicsContext;
class ScrollView;
class Window;

// A rectangle of a window's view tree. A view is flipped unless it says
// otherwise: y grows downwards from the top-left corner of its bounds; in an
// unflipped view y grows upwards from the bottom-left corner, for its subviews'
// frames, hit testing and its own drawing alike. A superview owns its subviews;
// a view points back to its superview and window without owning them.
// Subviews are drawn and hit-tested in order, the last one on top.
class View : public WeakTarget {
public:
    enum class Place { below, above };

    explicit View(const Rect& frame = {});
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Geometry. The frame is in the superview's coordinates; the bounds have
    // the frame's size and an origin of their own (the scroll offset of a clip view).
    const Rect& frame() const { return frame_; }
    void setFrame(const Rect& frame);
    void setFrameOrigin(Point origin) { setFrame({origin.x, origin.y, frame_.width, frame_.height}); }
    void setFrameSize(Size size) { setFrame({frame_.x, frame_.y, size.width, size.height}); }
    Rect bounds() const { return {boundsOrigin_.x, boundsOrigin_.y, frame_.width, frame_.height}; }
    void setBoundsOrigin(Point origin);
    // Whether y grows downwards in the bounds. Asked often: answer from a constant.
    virtual bool isFlipped() const { return true; }
    // Whether bounds and frame changes post `boundsDidChange` and `frameDidChange`.
    bool postsBoundsChangedNotifications = true;
    bool postsFrameChangedNotifications = true;
    Notifier<> boundsDidChange;
    Notifier<> frameDidChange;

    // The tree.
    View* superview() const { return superview_; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    // Adds on top of the other subviews; a view that has another superview leaves it first.
    void addSubview(std::shared_ptr<View> view);
    // Adds just below or above a sibling; on top (above) or at the bottom (below) when
    // `sibling` is null or not a subview.
    void addSubview(std::shared_ptr<View> view, Place place, const View* sibling);
    void removeFromSuperview();
    // Moves a subview on top of its siblings without it leaving the window, so
    // that a view holding key focus keeps it.
    void raiseSubview(const View& subview);
    bool isDescendantOf(const View& ancestor) const;
    // How many subviews this view has looked at to find where one goes or
    // where one was: appending on top looks at none.
    std::size_t siblingScanSteps() const { return siblingScanSteps_; }
    Window* window() const { return window_; }
    ScrollView* enclosingScrollView() const;

    // Visibility.
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    bool isHiddenOrHasHiddenAncestor() const;
    // A layer-backed view keeps its alpha in its layer's opacity.
    double alphaValue() const { return alpha_; }
    void setAlphaValue(double alpha);
    // Sets the alpha and lets the layer (made when missing) show the change
    // over `duration` seconds from what it shows now, under the key "opacity";
    // the animation starts at the animator's current time.
    void animateAlphaValue(double alpha, double duration, const TimingFunction& timing, Animator& animator);
    // The same, then `completion` on `loop` once the change has run its
    // course (on the loop's next turn for no duration).
    void animateAlphaValue(double alpha, double duration, const TimingFunction& timing, Animator& animator, RunLoop& loop,
                           std::function<void()> completion);
    // Cross-fades the layer (made when missing) from what the view shows now
    // to what it shows after the changes that follow, over `duration` seconds
    // from the animator's current time, under `key`.
    void addFadeTransition(double duration, const std::string& key, Animator& animator);
    // Whether the view's drawing and its subviews are clipped to its bounds
    // (a layer that masks to bounds clips too, with its corner radius).
    bool clipsToBounds = false;
    // The part of the bounds not clipped away by the superviews' bounds; empty
    // when the view or an ancestor is hidden.
    Rect visibleRect() const;

    // Display. Invalidations are recorded as dirty rectangles in the bounds
    // until the view is displayed.
    void setNeedsDisplay(bool needsDisplay);
    virtual void setNeedsDisplayInRect(const Rect& rect);
    bool needsDisplay() const { return !dirtyRects_.empty(); }
    const std::vector<Rect>& dirtyRects() const { return dirtyRects_; }
    // More marked rectangles than this merge into their union.
    static constexpr std::size_t dirtyRectsMax = 64;
    // Marks this view and its subviews as drawn, forgetting their dirty rectangles.
    void displayIfNeeded();

    // Autoresizing.
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews = true;
    virtual void resizeSubviewsWithOldSize(Size oldSize);
    virtual void resizeWithOldSuperviewSize(Size oldSize);

    // Hit testing: the deepest shown view under a point given in the
    // superview's coordinates, the topmost subview first; null when the point is
    // outside the frame or the view is hidden.
    virtual View* hitTest(Point pointInSuperview);

    // Coordinate conversion. A null view stands for the window's coordinates
    // (origin at the bottom left, y up), or for the root view's superview
    // space when the view is in no window. A root's frame is read in a space
    // that runs the way the root does (for a content view filling its window
    // the two readings agree).
    Point convertFrom(Point point, const View* view) const;
    Point convertTo(Point point, const View* view) const;
    Rect convertFrom(const Rect& rect, const View* view) const;
    Rect convertTo(const Rect& rect, const View* view) const;

    // Tracking areas.
    const TrackingArea& addTrackingArea(const Rect& rect, unsigned options);
    void removeTrackingArea(std::uint64_t id);
    const std::vector<TrackingArea>& trackingAreas() const { return trackingAreas_; }
    // The region an area covers now (the visible rectangle for inVisibleRect).
    Rect trackingRect(const TrackingArea& area) const;
    // Called when the view's geometry or visibility may have moved its areas.
    virtual void updateTrackingAreas() {}

    // Accessibility.
    const std::string& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(std::string label) { accessibilityLabel_ = std::move(label); }
    bool isAccessibilityElement() const { return accessibilityElement_; }
    void setAccessibilityElement(bool element) { accessibilityElement_ = element; }

    // The layer: present once the view wants one. A view's layer takes no
    // implicit actions.
    bool wantsLayer() const { return layer_ != nullptr; }
    void setWantsLayer(bool wants);
    Layer* layer() const { return layer_.get(); }

    // Draws the view's own content into its bounds; subviews draw themselves.
    virtual void draw(GraphicsContext& context, const Rect& dirtyRect);

    // The responder chain as far as key focus goes.
    virtual bool acceptsFirstResponder() const { return false; }
    virtual bool becomeFirstResponder() { return true; }
    virtual bool resignFirstResponder() { return true; }

    // Events, as the window delivers them. What a view does not handle passes
    // on to its superview, and is dropped past the content view.
    virtual void mouseDown(const Event& event);
    virtual void mouseUp(const Event& event);
    virtual void mouseDragged(const Event& event);
    virtual void rightMouseDown(const Event& event);
    virtual void rightMouseUp(const Event& event);
    virtual void mouseMoved(const Event& event);
    virtual void mouseEntered(const Event& event);
    virtual void mouseExited(const Event& event);
    virtual void scrollWheel(const Event& event);
    virtual void keyDown(const Event& event);
    virtual void keyUp(const Event& event);
    // Offers a key equivalent to the subviews, topmost first; true when one took it.
    virtual bool performKeyEquivalent(const Event& event);
    // Whether a click that brings the window forward also reaches the view.
    virtual bool acceptsFirstMouse(const Event* event) const;
    // Performs the command named by selector text ("paste:", "insertNewline:");
    // false when the view has no such command.
    virtual bool tryToPerform(std::string_view selector);
    // The cursor shown over the view; none to take the superview's.
    virtual std::optional<Cursor> cursor() const { return std::nullopt; }

protected:
    virtual void viewDidMoveToWindow() {}
    virtual void viewDidMoveToSuperview() {}
    virtual void didAddSubview(View&) {}
    virtual void willRemoveSubview(View&) {}
    virtual void frameDidChangeFrom(const Rect&) {}
    virtual void boundsDidChangeFrom(const Rect&) {}

private:
    friend class Window;
    void insertSubview(std::shared_ptr<View> view, std::size_t index);
    // The place of a subview, counted in `siblingScanSteps_`; the end when absent.
    std::vector<std::shared_ptr<View>>::iterator findSubview(const View* subview);
    void moveToWindow(Window* window);
    // Points the layers of this subtree at the window's animator again.
    void refreshAnimator();
    // One step between this view's bounds and its superview's (or, for a root,
    // the space its frame is in): a translation, and a mirror across the frame's
    // height when the two run in opposite directions.
    Point toSuperview(Point local) const;
    Point fromSuperview(Point outer) const;
    Point toRoot(Point local) const;
    Point fromRoot(Point root) const;
    const View* root() const;

    Rect frame_;
    Point boundsOrigin_{};
    View* superview_ = nullptr;
    Window* window_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    std::size_t siblingScanSteps_ = 0;
    bool hidden_ = false;
    double alpha_ = 1;
    std::vector<Rect> dirtyRects_;
    unsigned autoresizingMask_ = AutoresizingMask::none;
    std::vector<TrackingArea> trackingAreas_;
    std::uint64_t lastTrackingId_ = 0;
    std::string accessibilityLabel_;
    bool accessibilityElement_ = false;
    std::unique_ptr<Layer> layer_;
};

} // namespace platform
