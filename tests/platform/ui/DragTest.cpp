/*
 * Drives DragSession by hand over a window's views and checks which destination hears which calls.
 * Each moveTo() looks for a target registered for a type on the pasteboard and returns the agreed
 * operation; drop() then performs it, or returns false when there is nothing to perform. FileDrop
 * logs its callbacks in order, so the tests compare whole call sequences. A window delegate serves
 * as the fallback where no view takes the drag, and file URL conversion, which file drags depend
 * on, is tested on its own.
 */
#include "InputFixture.h"

#include "platform/ui/DragSession.h"
#include "platform/ui/FileUrl.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/WindowDelegate.h"

#include <vector>

using namespace platform;
using platform::testing::InputFixture;

namespace {

// A drop target for files that records what it is told.
class FileDrop : public View, public DraggingDestination {
public:
    // Registration is what makes the view a candidate: a drag carrying only text passes over it
    // without a single call.
    explicit FileDrop(const Rect& frame) : View(frame) { registerForDraggedTypes({std::string(UniformType::fileURL)}); }
    std::vector<std::string> calls;
    std::vector<std::string> dropped;

    unsigned draggingEntered(const DraggingInfo&) override {
        calls.push_back("entered");
        return DragOperation::copy;
    }
    unsigned draggingUpdated(const DraggingInfo&) override {
        calls.push_back("updated");
        return DragOperation::copy;
    }
    void draggingExited(const DraggingInfo&) override { calls.push_back("exited"); }
    bool performDragOperation(const DraggingInfo& info) override {
        calls.push_back("perform");
        dropped = info.pasteboard->filePaths();
        return true;
    }
    void draggingEnded(const DraggingInfo&) override { calls.push_back("ended"); }
};

class DragTest : public InputFixture {
protected:
    // The fixture keeps its own reference, so the log can still be read after a test takes the
    // view out of the window.
    std::shared_ptr<FileDrop> target = std::make_shared<FileDrop>(Rect{0, 0, 200, 100});
    Pasteboard board{"drag-test"};

    void SetUp() override {
        InputFixture::SetUp();
        content->addSubview(target);
        // A plain view inside the target: drags over it reach the target.
        target->addSubview(std::make_shared<View>(Rect{10, 10, 50, 50}));
    }
};

} // namespace

TEST_F(DragTest, AFileDraggedOverARegisteredViewIsEnteredUpdatedAndPerformed) {
    board.writeFileUrls({"/tmp/My Notes/report 100%.pdf"});
    DragSession drag(window, board);
    // The point lies in the plain inner view, which spans 10 to 60 and is not registered, so the
    // search has to go on to its parent.
    EXPECT_EQ(drag.moveTo(inWindow({20, 20})), DragOperation::copy);
    EXPECT_EQ(drag.moveTo(inWindow({30, 20})), DragOperation::copy);
    EXPECT_EQ(drag.destination(), target.get());
    EXPECT_TRUE(drag.drop());
    // The first move gives "entered" alone and the second "updated". A performed drop finishes
    // with "ended" and no "exited".
    EXPECT_EQ(target->calls, (std::vector<std::string>{"entered", "updated", "perform", "ended"}));
    EXPECT_EQ(target->dropped, (std::vector<std::string>{"/tmp/My Notes/report 100%.pdf"}));
}

TEST_F(DragTest, LeavingTheTargetExitsAndAnUnregisteredTypeNeverEnters) {
    board.writeFileUrls({"/tmp/a"});
    DragSession drag(window, board);
    drag.moveTo(inWindow({20, 20}));
    // The target is 200 × 100, so (300, 200) is outside it. The exit is sent by this move; the
    // drop that follows has no target and adds no call.
    EXPECT_EQ(drag.moveTo(inWindow({300, 200})), DragOperation::none);
    EXPECT_FALSE(drag.drop());
    EXPECT_EQ(target->calls, (std::vector<std::string>{"entered", "exited"}));

    target->calls.clear();
    Pasteboard text{"drag-text"};
    text.setString("words");
    DragSession words(window, text);
    EXPECT_EQ(words.moveTo(inWindow({20, 20})), DragOperation::none);
    words.exit();
    EXPECT_TRUE(target->calls.empty());
}

TEST_F(DragTest, AnOperationTheSourceDoesNotOfferIsNoDrop) {
    board.writeFileUrls({"/tmp/a"});
    // The source offers move and the target answers copy. They share no operation, so the move
    // returns none although the target was entered, and the drop turns into "exited" and "ended"
    // without "perform".
    DragSession drag(window, board, DragOperation::move);
    EXPECT_EQ(drag.moveTo(inWindow({20, 20})), DragOperation::none);
    EXPECT_FALSE(drag.drop());
    EXPECT_EQ(target->calls, (std::vector<std::string>{"entered", "exited", "ended"}));
}

TEST_F(DragTest, ATargetRemovedDuringTheDragIsNotCalledAgain) {
    board.writeFileUrls({"/tmp/a"});
    DragSession drag(window, board);
    drag.moveTo(inWindow({20, 20}));
    target->removeFromSuperview();
    EXPECT_FALSE(drag.drop());
    EXPECT_EQ(target->calls, (std::vector<std::string>{"entered"}));
}

TEST(FileUrl, PathsRoundTripAndForeignUrlsAreRefused) {
    const std::string paths[] = {"/tmp/plain.txt", "/tmp/with space/100% é.png", "/a#b?c"};
    // The samples hold characters that mean something else in a URL or cannot stand there
    // unescaped: space, percent, a non-ASCII letter, # and ?.
    for (const auto& path : paths) EXPECT_EQ(pathFromFileUrl(fileUrlFromPath(path)), path) << path;
    EXPECT_EQ(fileUrlFromPath("/tmp/a b"), "file:///tmp/a%20b");
    EXPECT_EQ(pathFromFileUrl("file://localhost/etc/hosts"), "/etc/hosts");
    // In order: another scheme, another host, an escape that is not hexadecimal, an encoded zero
    // byte, an escape cut short, and no path at all.
    const std::string refused[] = {"https://example.com/x", "file://server/share", "file:///bad%zz",
                                   "file:///cut%00here",    "file:///trailing%2",  "file:"};
    for (const auto& url : refused) EXPECT_FALSE(pathFromFileUrl(url)) << url;
}

TEST_F(DragTest, TheWindowDelegateTakesDropsNoViewTakes) {
    // draggingUpdated() is not overridden here, so the second move shows what the session answers
    // for a destination without one.
    struct DropDelegate : WindowDelegate, DraggingDestination {
        std::vector<std::string> calls;
        unsigned draggingEntered(const DraggingInfo&) override {
            calls.push_back("entered");
            return DragOperation::copy;
        }
        bool performDragOperation(const DraggingInfo& info) override {
            calls.push_back("perform " + info.pasteboard->filePaths().front());
            return true;
        }
    } delegate;
    delegate.registerForDraggedTypes({std::string(UniformType::fileURL)});
    window.setDelegate(&delegate);
    board.writeFileUrls({"/tmp/elsewhere.txt"});

    DragSession drag(window, board);
    EXPECT_EQ(drag.moveTo(inWindow({300, 200})), DragOperation::copy);
    EXPECT_EQ(drag.moveTo(inWindow({310, 200})), DragOperation::copy) << "updated keeps what entered answered";
    // destination() names a view and is null while the delegate holds the drag, so
    // hasDestination() is the test for whether anything would take the drop.
    EXPECT_EQ(drag.destination(), nullptr);
    EXPECT_TRUE(drag.hasDestination());
    EXPECT_TRUE(drag.drop());
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"entered", "perform /tmp/elsewhere.txt"}));
    EXPECT_TRUE(target->calls.empty());
    // The delegate is a local and the window outlives it, so the pointer is cleared before the
    // test returns.
    window.setDelegate(nullptr);
}
