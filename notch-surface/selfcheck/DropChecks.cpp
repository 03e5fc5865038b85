// The "drop" checks: every drag message reaches the surface and the surface
// answers it its own way, the window hands a drag to the surface, the rules of
// where a drag may land and when the window takes the pointer; the drop card's
// bare dismiss; and the card's layout, its chip row and its action pair.
#include "notch-surface/layout/SharedFrames.h"
#include "notch-surface/selfcheck/DropDraftSections.h"
#include "notch-surface/selfcheck/HostSurface.h"
#include "notch-surface/selfcheck/LiveFixtures.h"
#include "notch-surface/selfcheck/Probes.h"
#include "notch-surface/selfcheck/RideSurface.h"
#include "notch-surface/selfcheck/SelectionProbes.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/NotchView.h"
#include "notch-surface/wire/RunMode.h"
#include "platform/ui/DragSession.h"
#include "platform/ui/DraggingDestination.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/UniformType.h"

#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace notch::selfcheck {

namespace {

using LayoutEngine::Frames;
using platform::DraggingDestination;
using platform::DraggingInfo;
using platform::Json;
using platform::Pasteboard;
using platform::Point;
using platform::Rect;
namespace DragOperation = platform::DragOperation;

// Only the normal run takes drops; the drag checks run as one, and the
// self-check's own mode comes back after.
class NormalRun {
public:
    // The old mode is saved before it is overwritten, and the destructor puts it back on any way
    // out of the scope. Copying is deleted because a second object would restore the mode a second
    // time, possibly after someone else had set it.
    NormalRun() : saved_(runMode) { runMode = RunMode::normal; }
    ~NormalRun() { runMode = saved_; }
    NormalRun(const NormalRun&) = delete;
    NormalRun& operator=(const NormalRun&) = delete;

private:
    RunMode saved_;
};

// A file of another host: a drag of it alone names no file this machine can take.
constexpr const char* otherHostFile = "file://elsewhere/Q3 deck.pdf";

// A drop card on the surface fixture geometry, already shown, and two drags for it:
// one carrying a file of this machine (never opened), one naming only another host's file.
struct DragFixture {
    // The pasteboards live in the fixture because the drag infos made by at() point to them.
    std::unique_ptr<Surface> surface;
    Pasteboard files{"com.vesk.selftest.drop"};
    Pasteboard remote{"com.vesk.selftest.drop-remote"};
    Point onNotch;
    Point offRegion;

    // Geometry goes in before the view, and both before the snapshot is read, because the notch
    // position used for the drags comes from the resulting layout.
    explicit DragFixture(LiveFixtures& live) : surface(live.machine.makeSurface()) {
        surface->handle(surfaceGeometryMessage(982));
        surface->handle(
            {{"t", "view"},
             {"epoch", 1},
             {"turnId", "drop-drag"},
             {"seq", 1},
             {"state", "notice"},
             {"payload", {{"message", "1 file attached"}, {"chips", Json::array({"Q3 deck.pdf"})}, {"dropActions", true}}}});
        files.writeFileUrls({"/tmp/Q3 deck.pdf"});
        remote.setData(otherHostFile, platform::UniformType::fileURL);
        const NotchView& view = surface->view();
        // Drag locations are in window coordinates, so both points are converted out of the view;
        // a null target means the window.
        onNotch = view.convertTo(surface->snapshot().layout.notch.center(), nullptr);
        // The window's bottom corner, far from the notch and the painted bar.
        offRegion = view.convertTo(Point{1, view.bounds().height - 1}, nullptr);
    }

    // The surface's own flag is read rather than a copy kept here, so a message that changes the
    // hover shows up at once.
    bool hover() const { return surface->assets().dropActive; }
    void setHover(bool up) {
        if (up)
            surface->beginDropHover();
        else
            surface->endDropHover();
    }
    // The surface as the drag session sees it.
    DraggingDestination& destination() { return *surface; }
    // The info borrows the pasteboard by address, so the pasteboard has to outlive it. The last
    // operation defaults to none, as for a drag that has just arrived.
    DraggingInfo at(Point location, Pasteboard& pasteboard, unsigned last = DragOperation::none) {
        DraggingInfo info;
        info.pasteboard = &pasteboard;
        info.locationInWindow = location;
        info.lastOperation = last;
        return info;
    }
};

// Each drag message, sent as the session sends it, in a state where the
// surface's own answer differs from a destination that ignores the message.
struct DragMessage {
    const char* selector;
    // A plain function pointer is enough because the lambdas below capture nothing; all their
    // state comes through the fixture. The result is true when the surface gave the expected
    // answer.
    bool (*handled)(DragFixture&);
};

const DragMessage dragMessages[] = {
    {"draggingEntered",
     [](DragFixture& f) {
         // The fixture is shared by all messages, so each case first sets the hover it needs. Here
         // it starts down, so finding it up proves that entering raised it.
         f.setHover(false);
         return f.destination().draggingEntered(f.at(f.onNotch, f.files)) == DragOperation::copy && f.hover();
     }},
    {"draggingUpdated",
     [](DragFixture& f) {
         f.setHover(true);
         // The drag was last accepted as a copy and has now moved off the region: the answer must
         // drop to none and the hover must go down with it.
         return f.destination().draggingUpdated(f.at(f.offRegion, f.files, DragOperation::copy)) == DragOperation::none &&
                !f.hover();
     }},
    {"draggingExited",
     [](DragFixture& f) {
         // The hover is raised first; starting with it down, a surface that ignored the message
         // would pass.
         f.setHover(true);
         f.destination().draggingExited(f.at(f.onNotch, f.files));
         return !f.hover();
     }},
    {"draggingEnded",
     [](DragFixture& f) {
         f.setHover(true);
         // The drag ends while still over the notch, so the hover has to fall because of the
         // message and not because of the position.
         f.destination().draggingEnded(f.at(f.onNotch, f.files));
         return !f.hover();
     }},
    {"prepareForDragOperation",
     [](DragFixture& f) {
         f.setHover(false);
         // The two halves need opposite hover states: a stray point is refused with the hover
         // down, then a point on the notch is accepted with it up. Answering the same to both
         // would fail one half.
         const bool refusesStray = !f.destination().prepareForDragOperation(f.at(f.offRegion, f.files));
         f.setHover(true);
         const bool takesHovered = f.destination().prepareForDragOperation(f.at(f.onNotch, f.files));
         return refusesStray && takesHovered;
     }},
    {"performDragOperation",
     [](DragFixture& f) {
         // A drop naming no file of this machine: the hover ends and nothing is taken.
         f.setHover(true);
         return !f.destination().performDragOperation(f.at(f.onNotch, f.remote)) && !f.hover();
     }},
};

// A drag over the window where no view takes it reaches the surface, and its drop ends the hover there.
bool windowForwards(DragFixture& f) {
    // Lowered first, so that the hover seen after the move was raised by this drag.
    f.setHover(false);
    Pasteboard board = f.files;
    platform::DragSession drag(SurfaceLabAccess::window(*f.surface), board);
    // A destination exists but is no view, which shows that the window itself passed the drag on.
    // The move stands first because the other three read the state it leaves behind.
    const bool entered =
        drag.moveTo(f.onNotch) == DragOperation::copy && drag.hasDestination() && !drag.destination() && f.hover();
    // The drop names no local file, so the host hears of none.
    board.clearContents();
    // The drag enters with a local file so that it is accepted, and the contents are swapped
    // before the drop.
    board.setData(otherHostFile, platform::UniformType::fileURL);
    // The drop runs before the hover is read. A refused drop must still take the hover down.
    const bool dropped = !drag.drop() && !f.hover();
    return entered && dropped;
}

void dragRuleChecks(Frame& frame) {
    // Either flag alone admits the drag and neither refuses it.
    frame.check("drop.region-admits-the-OPEN-PANEL", Surface::dragRegionEligible(true, false));
    frame.check("drop.region-admits-the-dormant-notch-footprint", Surface::dragRegionEligible(false, true));
    frame.check("drop.region-rejects-bare-stage", !Surface::dragRegionEligible(false, false));
    // The nine rules together: the first flag or the third is enough alone, while the fourth and
    // fifth count only as a pair. A drag in progress without the notch under it stays
    // click-through, and so does the notch without a drag. The second flag is false throughout.
    frame.check("drop.interactive-during-a-drag-over-the-OPEN-panel", Surface::wantsInteractive(true, false, false, true, false));
    frame.check("drop.interactive-over-an-open-panel-with-no-button-down",
                Surface::wantsInteractive(true, false, false, false, false));
    frame.check("drop.interactive-during-a-drag-over-the-DORMANT-notch",
                Surface::wantsInteractive(false, false, false, true, true));
    frame.check("drop.interactive-while-the-affordance-is-up", Surface::wantsInteractive(false, false, true, false, false));
    frame.check("drop.click-through-at-rest-over-the-dormant-notch",
                !Surface::wantsInteractive(false, false, false, false, true));
    frame.check("drop.click-through-everywhere-else-mid-drag", !Surface::wantsInteractive(false, false, false, true, false));
}

} // namespace

void dropDragChecks(Frame& frame) {
    // One fixture serves all messages and the window check after them, so the surface is built and
    // shown once.
    DragFixture fixture(liveFixtures(frame));
    for (const auto& message : dragMessages) {
        bool handled = false;
        {
            // The normal mode covers just the handling. It is restored before the result is
            // recorded, so the self-check reports in its own mode.
            NormalRun normal;
            handled = message.handled(fixture);
        }
        frame.check(std::string("drop.") + message.selector + "-is-objc-visible", handled);
    }
    bool forwards = false;
    {
        NormalRun normal;
        forwards = windowForwards(fixture);
    }
    frame.check("drop.window-forwards-to-its-delegate", forwards);
    fixture.setHover(false);
    dragRuleChecks(frame);
}

void dropDismissCheck(Frame& frame) {
    LiveFixtures& live = liveFixtures(frame);
    Surface& s = pearlSurface(live);
    // The card goes onto the shared pearl surface, with the sequence counter that the other live
    // checks use as well.
    push(s, live.pearlSeq, "drop-card",
         {{"message", "1 file attached"}, {"chips", Json::array({"Q3 deck.pdf"})}, {"dropActions", true}}, "notice");
    bool found = false;
    std::optional<platform::Color> fill;
    findDismiss(s.content(), found, fill);
    // Bare means no fill at all or one with alpha below 0.01. The search must also have found the
    // button, or a card without a dismiss would pass for having no fill.
    frame.check("drop.the-cards-dismiss-is-a-bare-glyph-like-every-other-dismiss", found && (!fill || fill->alpha < 0.01));
}

namespace {

// Collected as a set so that a layout can be compared with an exact list of names: an extra
// control fails just as a missing one does.
std::set<std::string> controlNames(const Layout& layout) {
    std::set<std::string> names;
    for (const auto& entry : layout.controls) names.insert(entry.first);
    return names;
}

// Every control frame lies within the bar (a hundredth of a point of slack), never above the window's top.
bool insideBar(const Layout& layout) {
    const Rect& bar = layout.bar;
    for (const auto& [key, r] : layout.controls)
        if (r.minY() < -0.01 || r.maxY() > bar.maxY() + 0.01 || r.minX() < bar.minX() - 0.01 || r.maxX() > bar.maxX() + 0.01)
            return false;
    return true;
}

// Only the left and right edges are tested, each with a hundredth of a point of slack.
bool insideColumn(const Frames& frames, double left, double right) {
    for (const auto& [key, r] : frames)
        if (r.minX() < left - 0.01 || r.maxX() > right + 0.01) return false;
    return true;
}

// Six long names that differ in one digit, so chips made from them compete for width on equal
// terms.
std::vector<std::string> sixNames() {
    std::vector<std::string> names;
    for (int i = 1; i <= 6; ++i) names.push_back("quarterly-board-deck-revision-" + std::to_string(i) + ".pdf");
    return names;
}

void whisperChecks(Frame& frame, const Layout& w) {
    // Equality rather than membership, so a chip or button leaking onto a plain notice is caught.
    frame.check("drop.a-plain-whisper-still-carries-only-its-message",
                controlNames(w) == std::set<std::string>{"notch", "message"});
    const auto message = w.control("message");
    // The comparisons are exact, so any shift of the plain notice shows. With a notch 32 high the
    // message starts at 40; if it is 20 tall it ends at 60 and the bar is 72. A bar 400 wide gives
    // a message of 364, 18 points in from each side.
    frame.check("drop.a-plain-whisper-keeps-its-exact-geometry",
                message && message->minY() == frame.fixtureGeometry.notchHeight + 8 && message->minX() == w.bar.minX() + 18 &&
                    message->width == w.bar.width - 36 && w.bar.height == message->maxY() + 12);
}

void cardChecks(Frame& frame, const Layout& c) {
    // Two files fit on this card, so both are named and the overflow tag must be absent.
    frame.check("drop.the-card-names-every-staged-file", c.has("chip.0") && c.has("chip.1") && !c.has("chipMore"));
    frame.check("drop.the-card-carries-both-buttons", c.has("dropRecord") && c.has("dropType"));
    frame.check("drop.the-card-still-says-what-happened", c.has("message"));
    frame.check("drop.the-card-can-be-dismissed", c.has("dropDismiss"));
    const auto dismiss = c.control("dropDismiss");
    const auto message = c.control("message");
    // Position can only be judged when both frames exist. A missing one has already failed its own
    // check just above.
    if (dismiss && message) {
        // The right edge sits 18 points in from the bar's, within half a point. The message must
        // reach below the dismiss's top edge, so the dismiss cannot lie wholly beneath the
        // message.
        frame.check("drop.the-dismiss-sits-in-the-cards-top-right-corner",
                    std::abs(dismiss->maxX() - (c.bar.maxX() - 18)) <= 0.5 && message->maxY() > dismiss->minY());
        frame.check("drop.the-dismiss-never-overlaps-the-line-it-dismisses", message->maxX() <= dismiss->minX() + 0.01);
    }
}

void actionChecks(Frame& frame, const Layout& c) {
    const auto record = c.control("dropRecord");
    const auto type = c.control("dropType");
    const auto chip = c.control("chip.0");
    const auto message = c.control("message");
    // cardChecks runs first and has a failing check for each of these four frames, so returning
    // here does not hide a missing control.
    if (!record || !type || !chip || !message) return;
    frame.check("drop.the-two-buttons-are-the-same-size", record->width == type->width && record->height == type->height);
    frame.check("drop.the-buttons-stand-at-the-surfaces-button-height", record->height == 30);
    // Record must be right of the whole type button, not merely start further right, and must end
    // 18 points in from the bar's edge.
    frame.check("drop.record-is-the-primary-at-the-far-right",
                record->minX() > type->maxX() && std::abs(record->maxX() - (c.bar.maxX() - 18)) <= 0.5);
    // Reading down the card the order is message, chips, buttons, and edges may touch but not
    // overlap.
    frame.check("drop.the-buttons-sit-below-the-names-they-act-on",
                record->minY() >= chip->maxY() && chip->minY() >= message->maxY());
    frame.check("drop.nothing-the-card-publishes-escapes-the-bar", insideBar(c));
}

void chipRowChecks(Frame& frame) {
    const Tokens& tokens = *frame.tokens;
    const auto six = sixNames();
    const Frames narrow = LayoutEngine::chipRowFrames(six, 0, 300, 0, tokens);
    const int narrowDrawn = LayoutEngine::chipDrawnCount(narrow);
    // At 300 points some of the six must be hidden: between one and five are drawn, and the tag
    // for the rest has to be there.
    frame.check("drop.a-row-too-small-for-every-chip-says-how-many-it-hid",
                narrowDrawn >= 1 && narrowDrawn <= 5 && narrow.count("chipMore"));
    const Frames full = LayoutEngine::chipRowFrames(six, 0, 449, 0, tokens);
    frame.check("drop.a-full-width-row-names-more-than-one-of-six", LayoutEngine::chipDrawnCount(full) >= 2);
    const Frames single = LayoutEngine::chipRowFrames({six.front()}, 0, 449, 0, tokens);
    // The same first name is laid out alone and among six at the same width. Alone it must come
    // out wider, which shows that the narrowing comes from sharing the row and is not a fixed
    // limit.
    frame.check("drop.a-single-file-is-not-cut-in-half-for-company-it-does-not-have",
                single.count("chip.0") && full.count("chip.0") && single.at("chip.0").width > full.at("chip.0").width &&
                    !single.count("chipMore"));
    frame.check("drop.the-overflow-tag-stays-inside-the-column", insideColumn(narrow, 0, 300));
    // At 90 points there is no room for a fair share, yet the first chip must still be drawn so
    // that the row names something.
    frame.check("drop.even-a-cramped-row-names-one-file", LayoutEngine::chipRowFrames(six, 0, 90, 0, tokens).count("chip.0"));
    // Two short names in 460 points are the case without overflow: both are drawn and no tag
    // claims otherwise.
    const Frames pair = LayoutEngine::chipRowFrames({"a.pdf", "b.png"}, 0, 460, 0, tokens);
    frame.check("drop.a-row-that-fits-claims-nothing-is-hidden",
                !pair.count("chipMore") && LayoutEngine::chipDrawnCount(pair) == 2);
    // The pair is all or nothing: at 60 points the result is empty, not a single button.
    frame.check("drop.a-column-too-narrow-for-a-pair-draws-neither",
                LayoutEngine::dropActionFrames(0, 60, 0, "Record", "Type", tokens).empty());
}

void panelAndErrorChecks(Frame& frame, const Layout& c) {
    const Json staged = Json::array({"Q3 deck.pdf"});
    // Transcript and reply are empty, so the chip has to appear on the strength of the staged file
    // alone.
    const Layout p =
        layoutFor(frame, SurfaceState::reply, {{"transcript", ""}, {"replyText", ""}, {"typeRow", true}, {"chips", staged}});
    frame.check("drop.compose-shows-the-staged-file-too", p.has("chip.0") && p.has("typeField"));
    const auto panelChip = p.control("chip.0");
    const auto cardChip = c.control("chip.0");
    // Both are compared with 24 rather than with each other, so the two cannot drift together
    // unnoticed.
    frame.check("drop.the-panel-and-the-card-size-a-chip-identically",
                panelChip && cardChip && panelChip->height == 24 && cardChip->height == 24);
    const Json plainError = {{"message", "Something went wrong."}, {"retryable", true}};
    // A copy of the plain error with only the chips added, so any difference between the two cards
    // comes from the chips.
    Json carrying = plainError;
    carrying["chips"] = staged;
    const Layout e = layoutFor(frame, SurfaceState::error, carrying);
    frame.check("drop.a-failed-turn-still-names-the-file-it-was-carrying", e.has("chip.0") && e.has("retry"));
    frame.check("drop.the-error-cards-chips-stay-inside-its-bar", insideBar(e));
    const Layout e0 = layoutFor(frame, SurfaceState::error, plainError);
    const Layout again = layoutFor(frame, SurfaceState::error, plainError);
    // The same payload is laid out twice, and the retry button must land on the same frame both
    // times, with no chip appearing.
    frame.check("drop.an-ordinary-error-card-is-untouched", !e0.has("chip.0") && e0.control("retry") == again.control("retry"));
}

} // namespace

void dropCardChecks(Frame& frame) {
    // The notice has neither chips nor drop actions, which makes it the plain counterpart to the
    // full card below.
    const Layout w = layoutFor(frame, SurfaceState::notice, {{"message", "Vesk lives here now — ⌥Space"}});
    const Layout c = layoutFor(
        frame, SurfaceState::notice,
        {{"message", "2 files attached"}, {"chips", Json::array({"Q3 deck.pdf", "CAC-model.xlsx"})}, {"dropActions", true}});
    whisperChecks(frame, w);
    cardChecks(frame, c);
    frame.check("drop.a-plain-whisper-has-nothing-to-dismiss", !w.has("dropDismiss"));
    actionChecks(frame, c);
    // The actions are asked for without any chips, so the buttons must follow their own flag.
    const Layout n = layoutFor(frame, SurfaceState::notice, {{"message", "File attached"}, {"dropActions", true}});
    frame.check("drop.the-buttons-do-not-depend-on-the-chips", n.has("dropRecord") && n.has("dropType") && !n.has("chip.0"));
    chipRowChecks(frame);
    panelAndErrorChecks(frame, c);
}

} // namespace notch::selfcheck
