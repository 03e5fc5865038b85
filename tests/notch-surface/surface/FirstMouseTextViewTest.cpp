// The selectable text view: the label factory and its geometry, the ink it
// takes from its owner, which presses start a thread selection, forwarded
// clicks, scroll routing and a label's hit area.
#include "notch-surface/view/FirstMouseTextView.h"
#include "notch-surface/view/TextInk.h"
#include "platform/ui/ScrollView.h"
#include "tests/notch-surface/surface/SelectionTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace notch {
namespace {

using platform::Event;
using platform::EventType;
using platform::Rect;
namespace Mod = platform::ModifierFlags;
using TextView = ::notch::FirstMouseTextView;

// An owner that records what its text views ask of it.
class RecordingInput final : public NotchInput {
public:
    // Only the calls that the tests follow are written down, in order; the other methods give a
    // fixed answer silently.
    std::vector<std::string> calls;
    // This and the next three fields are answers a test can set. By default there is no anchor, a
    // thread drag is not tracked, there is no history, and no notification context scrolls.
    bool anchor = false;
    bool tracks = false;
    int history = 0;
    const platform::View* notifScroll = nullptr;

    bool beginNotchPress(platform::Point, int) override { return false; }
    void viewClicked(platform::Point, int) override { calls.push_back("viewClicked"); }
    bool companionContextMenu(platform::Point) override { return false; }
    void syncCursor() override {}
    void handleScroll(const Event&) override { calls.push_back("handleScroll"); }
    void beginKey(platform::View&) override { calls.push_back("beginKey"); }
    bool companionModeKey(int) override { return false; }
    bool restoreComposeFromRecovery(std::optional<bool>) override { return false; }
    bool commandReturnSubmit() override { return false; }
    bool armComposeForPaste(platform::Pasteboard&, std::optional<bool>) override { return false; }
    bool selectWholeThread() override { return false; }
    bool copyThreadSelection() override { return false; }
    bool hasSelectionAnchor() const override { return anchor; }
    bool threadSelectionEmpty() const override { return true; }
    // The log tells a fresh drag from an extending one. Returning false sends the view back to its
    // ordinary press handling, which the press tests rely on.
    bool trackThreadDrag(TextView&, const Event&, bool extending) override {
        calls.push_back(extending ? "track extending" : "track");
        return tracks;
    }
    void labelClicked(const Event&) override { calls.push_back("labelClicked"); }
    int historyRowCount() const override { return history; }
    const platform::View* notifContextScrollView() const override { return notifScroll; }
    // Neither the white of the labels nor the red of the wash, so a test can tell whose ink was
    // applied.
    platform::Color selectableTextInk() const override { return platform::Color::rgb(0.2, 0.4, 0.6); }
};

// The fixture bears the name of the class under test and hides it in this namespace, so the tests
// reach the view through the TextView alias.
class FirstMouseTextView : public testing::ThreadFixture {};

TEST_F(FirstMouseTextView, APressStartsAThreadSelectionOnlyAsAPlainSingleClickInTheThread) {
    // The fields are the arguments in order, then the answer. Option and Control refuse even with
    // an anchor, Shift needs an anchor to extend from, and Command makes no difference.
    struct Case {
        bool inThread;
        int clicks;
        unsigned modifiers;
        bool anchor;
        bool want;
    };
    for (const Case& c : std::vector<Case>{
             {true, 1, 0, false, true},
             {false, 1, 0, false, false},
             {true, 2, 0, false, false},
             {true, 1, Mod::option, true, false},
             {true, 1, Mod::control, true, false},
             {true, 1, Mod::shift, false, false},
             {true, 1, Mod::shift, true, true},
             {true, 1, Mod::command, false, true},
         }) {
        EXPECT_EQ(TextView::startsThreadSelection(c.inThread, c.clicks, c.modifiers, c.anchor), c.want)
            << c.inThread << " " << c.clicks << " " << c.modifiers << " " << c.anchor;
    }
}

TEST_F(FirstMouseTextView, TheLabelFactoryBuildsAReadOnlyLabelAroundItsTextRectangle) {
    const Rect rect{20, 30, 100, 16};
    const auto font = platform::Font::system(12);
    auto one = TextView::selectableLabel(rect, "Title", font, platform::Color::white(), 1, "title",
                                         platform::TextAlignment::center, true, -2);
    // The frame is the text rectangle with 6 points added above and below: y goes from 30 to 24
    // and the height from 16 to 28. Within the label the text rectangle therefore starts at y 6
    // and is 16 high again.
    EXPECT_EQ(one->frame(), (Rect{20, 24, 100, 28}));
    EXPECT_EQ(one->rowRect(), (Rect{0, 6, 100, 16}));
    // A frame too low for both margins, 4 less 12, gives a height of 0 and not -8.
    EXPECT_EQ(TextView::labelRowRect({0, 0, 50, 4}), (Rect{0, 6, 50, 0}));
    EXPECT_EQ(one->controlKey, "title");
    EXPECT_TRUE(one->labelRow);
    EXPECT_FALSE(one->isEditable());
    EXPECT_TRUE(one->isSelectable());
    // The 6 matches the vertical margin, so the text is drawn inside the rectangle that was asked
    // for.
    EXPECT_EQ(one->textContainerInset, (platform::Size{2, 6}));
    EXPECT_EQ(one->defaultParagraphStyle().lineBreakMode, platform::LineBreakMode::truncatingTail);
    EXPECT_EQ(one->defaultParagraphStyle().alignment, platform::TextAlignment::center);
    // The spacing of -2 asked for does not reach the style of this single line; the three-line
    // label below keeps its 4.
    EXPECT_EQ(one->defaultParagraphStyle().lineSpacing, 0);
    EXPECT_FALSE(one->truncatesLastLine) << "one line is cut by its paragraph style";
    EXPECT_EQ(one->string(), "Title");

    auto many = TextView::selectableLabel(rect, "Body", font, platform::Color::white(), 3, "body", platform::TextAlignment::left,
                                          true, 4);
    EXPECT_EQ(many->defaultParagraphStyle().lineBreakMode, platform::LineBreakMode::wordWrapping);
    EXPECT_EQ(many->defaultParagraphStyle().lineSpacing, 4);
    EXPECT_EQ(many->maximumNumberOfLines, 3);
    // With several lines the paragraph style wraps words, so cutting the last line needs this flag
    // instead.
    EXPECT_TRUE(many->truncatesLastLine);
    // A negative count becomes 0, which stands for no limit, and without a limit there is no last
    // line to cut.
    auto unlimited = TextView::selectableLabel(rect, "Body", font, platform::Color::white(), -4, "body",
                                               platform::TextAlignment::left, true, 0);
    EXPECT_EQ(unlimited->maximumNumberOfLines, 0);
    EXPECT_FALSE(unlimited->truncatesLastLine);
}

TEST_F(FirstMouseTextView, ALabelAnswersHitsOnlyOverItsTextRectangle) {
    auto label = TextView::selectableLabel({20, 30, 100, 16}, "Title", platform::Font::system(12), platform::Color::white(), 1,
                                           "title", platform::TextAlignment::left, false, 0);
    // A hit point is given in the superview's coordinates, so the label sits in a host. Its frame
    // runs from y 24 to 52 and the text from 30 to 46, which puts 27 and 49 in the frame but off
    // the text.
    auto host = std::make_shared<platform::View>(Rect{0, 0, 300, 300});
    host->addSubview(label);
    EXPECT_EQ(label->hitTest({50, 38}), label.get());
    EXPECT_EQ(label->hitTest({50, 27}), nullptr) << "in the overhang above the text";
    EXPECT_EQ(label->hitTest({50, 49}), nullptr) << "in the overhang below the text";
    // Without the flag the whole frame answers, so the same point at 27 now hits.
    label->labelRow = false;
    EXPECT_EQ(label->hitTest({50, 27}), label.get());
}

TEST_F(FirstMouseTextView, TheInkComesFromTheWashOrElseTheOwner) {
    RecordingInput owner;
    TextView view({0, 0, 100, 20});
    // The attributes as they are before any ink, to show that a null owner leaves them alone.
    const auto untouched = view.selectedTextAttributes;
    view.setSurface(nullptr);
    EXPECT_EQ(view.selectedTextAttributes, untouched) << "no wash and no owner: nothing applied";
    view.setSurface(&owner);
    EXPECT_EQ(view.selectedTextAttributes, TextInk::selected(owner.selectableTextInk()));
    // The owner is still set, so this also shows that the wash takes precedence over the owner's
    // ink.
    view.setWashInk(platform::Color::rgb(1, 0, 0));
    EXPECT_EQ(view.selectedTextAttributes, TextInk::selected(platform::Color::rgb(1, 0, 0)));
    EXPECT_EQ(view.markedTextAttributes, TextInk::marked(platform::Color::rgb(1, 0, 0)));
}

TEST_F(FirstMouseTextView, ScrollsGoToTheSurfaceFromRowsLabelsAndTheTopOfTheReply) {
    RecordingInput owner;
    // Up scrolls at the top leave the reply only when there is history to show, so the rows are
    // needed for the first check.
    owner.history = 3;
    auto scroll = std::make_shared<platform::ScrollView>(Rect{0, 0, 200, 100});
    // 400 high in a clip of 100, so there is room to scroll and "the top" differs from the middle.
    auto reply = std::make_shared<TextView>(Rect{0, 0, 200, 400});
    scroll->setDocumentView(reply);
    reply->setSurface(&owner);
    // A positive vertical delta is up, a negative one down.
    const auto up = Event::scroll({10, 10}, nullptr, 0, 5);
    const auto down = Event::scroll({10, 10}, nullptr, 0, -5);

    reply->scrollWheel(up);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"handleScroll"})) << "up at the top";
    owner.calls.clear();
    reply->scrollWheel(down);
    EXPECT_TRUE(owner.calls.empty()) << "down scrolls the reply";
    scroll->contentView().scrollToPoint({0, 40});
    reply->scrollWheel(up);
    EXPECT_TRUE(owner.calls.empty()) << "up in the middle scrolls the reply";
    // The arguments are the delta and the number of history rows, asked directly here without
    // sending an event.
    EXPECT_FALSE(reply->upScrollGoesToSurface(5, 3));
    scroll->contentView().scrollToPoint({0, 1});
    EXPECT_TRUE(reply->upScrollGoesToSurface(5, 3)) << "within a point of the top";
    EXPECT_FALSE(reply->upScrollGoesToSurface(5, 0)) << "no history";

    // In the thread neither direction nor position matters: this is a down scroll, which the reply
    // kept for itself a moment ago.
    reply->inThread = true;
    reply->scrollWheel(down);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"handleScroll"})) << "a thread row";
    owner.calls.clear();
    // The owner now names the scroll view around this text as its notification context. That wins
    // over being a thread row, so nothing is forwarded.
    owner.notifScroll = scroll.get();
    reply->scrollWheel(down);
    EXPECT_TRUE(owner.calls.empty()) << "the notification context scrolls by itself";

    TextView alone({0, 0, 100, 20});
    // A text without a scroll view around it has nowhere to scroll and counts as being at the top.
    EXPECT_TRUE(alone.answerAtTop());
}

TEST_F(FirstMouseTextView, TheTopOfTheReplyIsReadFromTheDocumentsOwnOriginWhereverItSits) {
    // A document placed below the clip's origin: its top is at y -40, not 0.
    RecordingInput owner;
    owner.history = 3;
    auto scroll = std::make_shared<platform::ScrollView>(Rect{0, 0, 200, 100});
    auto reply = std::make_shared<TextView>(Rect{0, -40, 200, 400});
    scroll->setDocumentView(reply);
    reply->setSurface(&owner);
    struct Case {
        double clipY;
        bool atTop;
    };
    // The top is at -40 and one point of slack is allowed: -39 still counts, -38.5 is 1.5 points
    // down and does not. At 0 the reply is already scrolled by 40, though a reading from the
    // clip's zero would call that the top.
    for (const Case& c :
         {Case{-40, true}, Case{-39, true}, Case{-38.5, false}, Case{-10, false}, Case{0, false}, Case{40, false}}) {
        scroll->contentView().scrollToPoint({0, c.clipY});
        // Makes sure the clip really stands where it was put, since a clamped offset would make
        // the answers below mean something else.
        ASSERT_DOUBLE_EQ(scroll->contentView().bounds().minY(), c.clipY);
        EXPECT_EQ(reply->answerAtTop(), c.atTop) << c.clipY;
        EXPECT_EQ(reply->upScrollGoesToSurface(5, 3), c.atTop) << c.clipY;
    }
}

TEST_F(FirstMouseTextView, APressOutsideTheThreadFocusesThenLetsTheTextSystemSelect) {
    RecordingInput owner;
    TextView view({0, 0, 200, 40});
    view.setSurface(&owner);
    view.setString("Some words");
    view.mouseDown(Event::mouse(EventType::leftMouseDown, {5, 20}, nullptr));
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"beginKey"}));
    // A thread row whose drag was not tracked falls back the same way.
    owner.calls.clear();
    view.inThread = true;
    // Shift without an anchor is not a thread press, so the owner is not asked to track and only
    // the focus call is seen.
    view.mouseDown(Event::mouse(EventType::leftMouseDown, {5, 20}, nullptr, 1, Mod::shift));
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"beginKey"})) << "Shift without an anchor";
    owner.calls.clear();
    // A plain press in the thread asks the owner first; it answers false here, so the press goes
    // on to take the focus as it does outside the thread.
    view.mouseDown(Event::mouse(EventType::leftMouseDown, {5, 20}, nullptr));
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"track", "beginKey"}));
}

TEST_F(FirstMouseTextView, AForwardingTextCountsAStillClickWithoutSelectionAsAClickOnTheNotch) {
    RecordingInput owner;
    TextView view({0, 0, 200, 40});
    view.setSurface(&owner);
    // With this flag the view passes a click on to its owner, and it does so at the release, once
    // it is known whether text was selected.
    view.clickForwards = true;
    view.setString("What you said");
    view.mouseDown(Event::mouse(EventType::leftMouseDown, {5, 20}, nullptr));
    view.mouseUp(Event::mouse(EventType::leftMouseUp, {5, 20}, nullptr));
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"beginKey", "labelClicked"}));

    // A press that ends with text selected is a selection, not a click.
    owner.calls.clear();
    view.mouseDown(Event::mouse(EventType::leftMouseDown, {5, 20}, nullptr));
    // The selection is set by hand in place of a drag. Press and release are at the same point as
    // before, so the selection alone makes the difference.
    view.setSelectedRange({0, 4});
    view.mouseUp(Event::mouse(EventType::leftMouseUp, {5, 20}, nullptr));
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"beginKey"}));
}

// Uses the real surface and a laid-out thread instead of the recording owner, so the press goes
// through the surface's own tracking.
TEST_F(FirstMouseTextView, AStillClickOnTheUsersBubbleReachesTheNotch) {
    standThread(exchange(2));
    auto* bubble = rowView(0);
    ASSERT_TRUE(bubble->clickForwards);
    // The release is queued before the press is delivered, so it is already waiting if the press
    // handler reads events itself.
    queue(EventType::leftMouseUp, charPoint(0, 2));
    const auto down = mouse(EventType::leftMouseDown, charPoint(0, 2));
    // The server's pointer is in screen coordinates, so the window's origin is added to the point.
    // Pointer and press then agree, and the click counts as still.
    rig.server.setMouseLocation({down.locationInWindow.x + SurfaceLabAccess::window(surface).frame().x,
                                 down.locationInWindow.y + SurfaceLabAccess::window(surface).frame().y});
    rig.server.setPressedMouseButtons(1);
    bubble->mouseDown(down);
    // A still click leaves an anchor but selects nothing. The anchor is what a later press with
    // Shift extends from.
    EXPECT_TRUE(surface.thread().selectionAnchor);
    EXPECT_TRUE(selection().empty());
    EXPECT_EQ(bubble->selectedRange().length, 0u);
}

} // namespace
} // namespace notch
