// Files dragged over the notch in a drag session: which drags may drop, the
// hover's "dragState" per transition, the dormant bar growing and relaxing,
// and the drop.
#include "tests/notch-surface/surface/ComposeTestSupport.h"

#include "platform/ui/DragSession.h"
#include "platform/ui/Pasteboard.h"

#include <string>
#include <vector>

namespace notch {
namespace {

namespace DragOperation = platform::DragOperation;
using platform::Json;
using platform::Point;

// The notch runs from 300 to 500; the painted shape from 200 to 600, 60 high.
class DropHover : public testing::ControlsFixture {
public:
    // The view goes first and the hand-placed geometry after it, so the tests measure against the
    // geometry from standAt. Clearing what was sent comes last, so a story holds only what the
    // test itself caused.
    DropHover() {
        surface.start();
        view("reply", R"({"replyText":"hello"})");
        standAt(SurfaceState::reply);
        board.writeFileUrls({"/home/u/a.pdf"});
        sent.clear();
    }

    // Writes the state, notch, alpha and shape straight into the surface without a layout. The
    // shape alone covers 200 to 300 and 500 to 600 on either side of the notch, and the strip from
    // 37 to 60 below it, so a point can be on one and off the other. The spring is not touched.
    void standAt(SurfaceState state) {
        auto& snapshot = SurfaceLabAccess::snapshot(surface);
        snapshot.state = state;
        snapshot.layout.notch = {300, 0, 200, 37};
        auto& v = SurfaceLabAccess::view(surface);
        v.surfaceAlpha = 1;
        platform::Path shape;
        shape.addRect({200, 0, 400, 60});
        v.shapePath = shape;
    }

    NotchView& notchView() { return SurfaceLabAccess::view(surface); }
    // Tests name points in the view's coordinates; a null target view converts them to the
    // window's, which drags carry.
    Point inWindow(Point inView) { return notchView().convertTo(inView, nullptr); }

    // The info keeps only a pointer, so the pasteboard must outlive it.
    platform::DraggingInfo at(Point inView, platform::Pasteboard& pasteboard) {
        platform::DraggingInfo info;
        info.pasteboard = &pasteboard;
        info.locationInWindow = inWindow(inView);
        return info;
    }

    // "over true", "over false" and "drop n" in the order sent.
    std::vector<std::string> story() const {
        // Other message types are left out, so a test can compare the hover and drop messages
        // without listing the rest.
        std::vector<std::string> out;
        for (const auto& object : sent) {
            std::string t = object.value("t", "");
            if (t == "dragState") out.push_back(std::string("over ") + (object["over"] == true ? "true" : "false"));
            if (t == "fileDrop") out.push_back("drop " + std::to_string(object["paths"].size()));
        }
        return out;
    }

    platform::Pasteboard board{"drop-test"};
};

TEST_F(DropHover, WhichDragsMayDropHere) {
    platform::Pasteboard text{"drop-text"};
    text.setString("just words");
    platform::Pasteboard oddUrl{"drop-odd"};
    // The type says file but the content is a web address, so this case shows that the declared
    // type alone is not enough.
    oddUrl.setData("https://example.com/a.pdf", platform::UniformType::fileURL);
    platform::Pasteboard empty{"drop-empty"};
    // The flags are named after the surface's own; one set of values describes the whole
    // situation, and eligible is the answer wanted.
    struct Case {
        const char* name;
        Point point;
        platform::Pasteboard* pasteboard;
        double alpha = 1;
        bool hidden = false;
        bool restHidden = false;
        bool bodyOut = false;
        RunMode mode = RunMode::normal;
        bool eligible = false;
    };
    // The faded cases isolate the notch: at alpha 0.05 the shape no longer counts, though all
    // three points lie inside it. The notch starts at 300, so 295 is still taken and 290 is not,
    // which puts the edge of its margin between 5 and 10 points. The point at y 45 is within the
    // 60 high shape but 8 below the notch, and is refused.
    const std::vector<Case> cases{
        {"on the painted shape", {250, 30}, &board, 1, false, false, false, RunMode::normal, true},
        {"on the notch", {400, 10}, &board, 1, false, false, false, RunMode::normal, true},
        {"5 pt beside the notch, shape faded", {295, 10}, &board, 0.05, false, false, false, RunMode::normal, true},
        {"10 pt beside the notch, shape faded", {290, 10}, &board, 0.05, false, false, false, RunMode::normal, false},
        {"below the notch on a faded shape", {400, 45}, &board, 0.05, false, false, false, RunMode::normal, false},
        {"off the shape and the notch", {100, 30}, &board, 1, false, false, false, RunMode::normal, false},
        {"text only", {400, 10}, &text, 1, false, false, false, RunMode::normal, false},
        {"a web address under the file type", {400, 10}, &oddUrl, 1, false, false, false, RunMode::normal, false},
        {"an empty pasteboard", {400, 10}, &empty, 1, false, false, false, RunMode::normal, false},
        {"the surface hidden", {400, 10}, &board, 1, true, false, false, RunMode::normal, false},
        {"the rest hidden", {400, 10}, &board, 1, false, true, false, RunMode::normal, false},
        {"the rest hidden with its body out", {400, 10}, &board, 1, false, true, true, RunMode::normal, true},
        {"the self-check", {400, 10}, &board, 1, false, false, false, RunMode::selftest, false},
        {"the snapshot mode", {400, 10}, &board, 1, false, false, false, RunMode::snapshot, false},
        {"the probe", {400, 10}, &board, 1, false, false, false, RunMode::probe, false},
    };
    for (const auto& c : cases) {
        // Declared inside the loop, so the mode lasts for one case.
        testing::ModeRun run(c.mode);
        notchView().surfaceAlpha = c.alpha;
        // Every flag is written for each case, so nothing carries over from the case before.
        auto& presence = SurfaceLabAccess::presence(surface);
        presence.hidden = c.hidden;
        presence.restHidden = c.restHidden;
        presence.restBodyOut = c.bodyOut;
        EXPECT_EQ(surface.dragEligible(at(c.point, *c.pasteboard)), c.eligible) << c.name;
    }
    // The arguments are whether the rest is hidden and whether its body is out. Only hidden with
    // the body in refuses, which matches the two "rest hidden" cases above.
    EXPECT_TRUE(Surface::restTakesDrops(false, false));
    EXPECT_TRUE(Surface::restTakesDrops(true, true));
    EXPECT_FALSE(Surface::restTakesDrops(true, false));
    EXPECT_TRUE(Surface::restTakesDrops(false, true));
    // Either argument is enough; a drag is refused only when both are false.
    EXPECT_TRUE(Surface::dragRegionEligible(true, false));
    EXPECT_TRUE(Surface::dragRegionEligible(false, true));
    EXPECT_FALSE(Surface::dragRegionEligible(false, false));
}

// Six moves and an exit give four messages. The first move is off the notch and sends nothing, and
// the moves to 410 and 420 stay inside, so they repeat the copy operation without another "over
// true".
TEST_F(DropHover, EachTransitionSendsOneDragState) {
    platform::DragSession drag(SurfaceLabAccess::window(surface), board);
    EXPECT_EQ(drag.moveTo(inWindow({100, 30})), DragOperation::none) << "off the notch";
    EXPECT_EQ(drag.moveTo(inWindow({400, 10})), DragOperation::copy);
    EXPECT_EQ(drag.moveTo(inWindow({410, 12})), DragOperation::copy);
    EXPECT_EQ(drag.moveTo(inWindow({420, 14})), DragOperation::copy);
    // The flag is held in two places, the assets and the view, and both must change together.
    EXPECT_TRUE(surface.assets().dropActive && surface.view().dropActive);
    EXPECT_EQ(drag.moveTo(inWindow({100, 30})), DragOperation::none);
    EXPECT_FALSE(surface.assets().dropActive || surface.view().dropActive);
    EXPECT_EQ(drag.moveTo(inWindow({400, 10})), DragOperation::copy);
    drag.exit();
    EXPECT_EQ(story(), (std::vector<std::string>{"over true", "over false", "over true", "over false"}));
    // The whole object is compared, so the epoch and turn stamped on the message are checked too.
    EXPECT_EQ(sent[0], (Json{{"t", "dragState"}, {"epoch", 1}, {"turnId", "a"}, {"over", true}}));
}

TEST_F(DropHover, ADropEndsTheHoverBeforeItSendsTheFirstSixFiles) {
    std::vector<std::string> paths;
    for (int i = 0; i < 8; ++i) paths.push_back("/home/u/file " + std::to_string(i) + ".png");
    // The constructor already put a file on this board; clearing it leaves just the eight written
    // next.
    board.clearContents();
    board.writeFileUrls(paths);
    platform::DragSession drag(SurfaceLabAccess::window(surface), board);
    drag.moveTo(inWindow({400, 10}));
    EXPECT_TRUE(drag.drop());
    // The host hears that the hover is over before the files arrive, so it is not left showing a
    // hover after a drop.
    EXPECT_EQ(story(), (std::vector<std::string>{"over true", "over false", "drop 6"}));
    std::vector<std::string> sentPaths = sent.back()["paths"];
    // The first six are kept in their order: "file 0.png" to "file 5.png" go, 6 and 7 do not. The
    // spaces show that plain paths are sent, not encoded addresses.
    EXPECT_EQ(sentPaths, std::vector<std::string>(paths.begin(), paths.begin() + 6));
    EXPECT_EQ(sent.back()["epoch"], 1);
}

TEST_F(DropHover, OddDragPasteboardsGetNoOperation) {
    platform::Pasteboard odd{"drop-odd-urls"};
    // A proper file address, but one that names another host, so it gets no operation either.
    odd.setData("file://remote-host/etc/passwd", platform::UniformType::fileURL);
    platform::DragSession drag(SurfaceLabAccess::window(surface), odd);
    EXPECT_EQ(drag.moveTo(inWindow({400, 10})), DragOperation::none);
    EXPECT_FALSE(drag.drop());

    platform::Pasteboard text{"drop-words"};
    text.setString("words");
    platform::DragSession words(SurfaceLabAccess::window(surface), text);
    EXPECT_EQ(words.moveTo(inWindow({400, 10})), DragOperation::none);
    // Text does not even find a destination, which is more than being offered no operation by one.
    EXPECT_FALSE(words.hasDestination()) << "the surface takes file drags only";
    EXPECT_FALSE(words.drop());
    EXPECT_TRUE(sent.empty());
}

// Both methods are called directly, without a session, so each must refuse by itself and cannot
// lean on an earlier refused hover.
TEST_F(DropHover, OfflineRunsNeverTakeADrop) {
    testing::ModeRun run(RunMode::snapshot);
    platform::DraggingInfo info = at({400, 10}, board);
    EXPECT_FALSE(surface.prepareForDragOperation(info));
    EXPECT_FALSE(surface.performDragOperation(info));
    EXPECT_TRUE(sent.empty());
}

TEST_F(DropHover, ADormantBarGrowsForTheHoverAndRelaxesAfter) {
    config(R"({"reducedMotion":true})");
    standAt(SurfaceState::dormant);
    SurfaceLabAccess::snapshot(surface).layout.notch = {300, 0, 200, 37};
    platform::DragSession drag(SurfaceLabAccess::window(surface), board);
    drag.moveTo(inWindow({400, 10}));
    // Index 2 of the target is the height here; the hover asks for 34 more than the notch.
    EXPECT_EQ(surface.spring().target[2], surface.geo().notchHeight + 34) << "grown into the drop target";
    EXPECT_EQ(surface.view().surfaceAlpha, 1);
    drag.exit();
    // The rest is worked out from the current layout, so relaxing needs no remembered shape to
    // match.
    EXPECT_EQ(surface.spring().target, Surface::shapeOf(surface.snapshot().layout)) << "back to its rest";

    // Other states keep their layout; only the overlay changes.
    sent.clear();
    standAt(SurfaceState::reply);
    // Taken before the second drag begins, since the claim is that the hover leaves this target as
    // it was.
    const auto open = surface.spring().target;
    platform::DragSession again(SurfaceLabAccess::window(surface), board);
    again.moveTo(inWindow({400, 10}));
    EXPECT_EQ(surface.spring().target, open);
    EXPECT_TRUE(surface.view().dropActive);
    again.exit();
    EXPECT_EQ(story(), (std::vector<std::string>{"over true", "over false"}));
}

} // namespace
} // namespace notch
