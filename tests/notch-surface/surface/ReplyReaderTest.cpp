// The reply state's reading area: the thread container and its place across
// rebuilds, the transcript bubble, the reply reader and the pending glyph's
// accessibility element.
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/AssistantReactionBadge.h"
#include "notch-surface/view/EdgeRuleView.h"
#include "notch-surface/view/FirstMouseTextView.h"
#include "notch-surface/view/NotchView.h"
#include "notch-surface/wire/BubblePresence.h"
#include "notch-surface/wire/PixelSnap.h"
#include "notch-surface/wire/Typography.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewRendering.h"
#include "tests/notch-surface/surface/ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace notch {
namespace {

using platform::Color;
using platform::Json;
using platform::Rect;

// The tests reach the reading area in two ways. standReply puts hand-placed controls into the
// snapshot and rebuilds, which pins one builder to known rectangles; view() sends a host message,
// so the surface computes the layout itself, as the scrolling tests need. Both end in the same
// reader state, which the tests then inspect.
class ReplyReader : public testing::ControlsFixture {
protected:
    // The notch height is sent before any test stands a view, so the layouts that follow already
    // have it.
    ReplyReader() { send(R"({"t":"geometry","notchHeight":37})"); }

    // The reply state over hand-placed controls.
    void standReply(const Json& payload, const Surface::Controls& controls, bool needsScroll = false) {
        // The payload and the layout must both be in place before rebuildControls, which builds
        // its views from them. The whole control map is replaced, so nothing stays from an earlier
        // call in the same test. Whether the reply scrolls is stated by the caller here, not
        // measured from the text.
        auto& snapshot = SurfaceLabAccess::snapshot(surface);
        snapshot.state = SurfaceState::reply;
        snapshot.payload = payload;
        snapshot.replyText = payload.value("replyText", "");
        snapshot.layout.controls = controls;
        snapshot.layout.replyNeedsScroll = needsScroll;
        surface.rebuildControls();
    }
    // The thread and the reply can each have edge rules in the same view tree, so the rules are
    // told apart by the scroll view they follow. They come back in view order.
    std::vector<EdgeRuleView*> rulesOf(const platform::ScrollView* scroll) const {
        std::vector<EdgeRuleView*> out;
        for (auto* rule : viewsOf<EdgeRuleView>()) {
            if (rule->scroll() == scroll) out.push_back(rule);
        }
        return out;
    }
    // A history of `n` exchanges, long enough to scroll.
    static std::string history(int n) {
        // The result is JSON text, not a Json value, so that it can be spliced into a raw message
        // string. Each exchange makes two rows: history(3) gives six, with questions at even
        // indexes and answers at odd ones, as in the keys "hist.0.user" and "hist.1.vesk".
        Json rows = Json::array();
        for (int i = 0; i < n; ++i) {
            rows.push_back({{"who", "user"}, {"text", "Question " + std::to_string(i)}});
            rows.push_back({{"who", "vesk"}, {"text", "Answer " + std::to_string(i) + " with a few more words in it."}});
        }
        return rows.dump();
    }
    // The origin of the clip view's bounds is the scroll offset: 0 at the top, growing downwards.
    double threadY() const { return surface.reader().threadScroll->contentView().bounds().y; }
    // The largest offset the thread can scroll to. A document of 900 points in a view of 200 ends
    // at 700.
    double threadEnd() const {
        auto* thread = surface.reader().threadScroll.get();
        return thread->documentView()->frame().height - thread->contentView().bounds().height;
    }

    // The fractions are deliberate test input: the frame must come out as snapPx(body), which a
    // rectangle of whole numbers would hardly prove.
    const Rect body{12, 60.3, 300, 80.2};
};

TEST_F(ReplyReader, AReplyThatFitsHasNoScrollerRulesOrPlace) {
    standReply({{"replyText", "Short **answer** at https://example.com"}}, {{"replyBody", body}});
    auto* scroll = surface.reader().replyScroll.get();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->frame(), snapPx(body));
    EXPECT_FALSE(scroll->hasVerticalScroller);
    EXPECT_FALSE(scroll->drawsBackground());
    EXPECT_TRUE(rulesOf(scroll).empty());
    EXPECT_EQ(surface.reader().replyClipRule.get(), nullptr);
    auto* text = dynamic_cast<FirstMouseTextView*>(surface.reader().replyTV.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(scroll->documentView(), text);
    EXPECT_EQ(text->controlKey, "replyBody");
    EXPECT_EQ(text->surface(), &surface);
    EXPECT_FALSE(text->isEditable());
    EXPECT_TRUE(text->isSelectable());
    EXPECT_EQ(text->textContainerInset, (platform::Size{0, 0}));
    const auto typo = TypoSpec::from(surface.effectivePayload(), surface.tokens());
    // The expected text is built with the same typography and tokens as the view's, so fonts and
    // link attributes are compared along with the characters.
    EXPECT_EQ(text->textStorage(), *typo.replyAttributed(surface.snapshot().replyText, surface.tokens(), true));
    EXPECT_EQ(text->linkTextAttributes().foreground, surface.tokens().serifInkColor());
    EXPECT_EQ(text->linkTextAttributes().underline, platform::UnderlineStyle::single);
    EXPECT_EQ(text->linkCursor(), platform::Cursor::pointingHand);
    EXPECT_EQ(text->accessibilityLabel(), "Vesk's reply");
    EXPECT_NE(surface.reader().copyChip.get(), nullptr);
    // The turn is remembered with the container, so that a later rebuild can tell whether the
    // reader's place still belongs to the reply being shown.
    EXPECT_EQ(surface.built().replyScrollTurn, surface.gate().turnId);

    // The body control is still there; only its text is empty. That alone takes the chip away.
    standReply({{"replyText", ""}}, {{"replyBody", body}});
    EXPECT_EQ(surface.reader().copyChip.get(), nullptr) << "an empty reply gets no copy chip";
}

TEST_F(ReplyReader, AReplyThatScrollsGetsRulesThatAskTheReadersHeight) {
    std::string longReply;
    for (int i = 0; i < 40; ++i) longReply += "Line " + std::to_string(i) + " of a long answer.\n\n";
    standReply({{"replyText", longReply}}, {{"replyBody", body}}, true);
    auto* scroll = surface.reader().replyScroll.get();
    EXPECT_TRUE(scroll->hasVerticalScroller);
    auto rules = rulesOf(scroll);
    // Two rules follow the scroll view, and the reader keeps hold of the second one in view order
    // as its clip rule.
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(surface.reader().replyClipRule.get(), rules[1]);
    for (auto* rule : rules) {
        // The height is a callback, so a rule can ask for the current value when it needs it. The
        // callback must be set before the next line calls it.
        ASSERT_TRUE(rule->readerViewH);
        EXPECT_EQ(rule->readerViewH(), surface.replyReaderViewH());
    }
    EXPECT_GT(scroll->documentView()->frame().height, scroll->frame().height) << "the document takes its text's height";
}

TEST_F(ReplyReader, TheReadersPlaceCarriesOverWithinATurnOnly) {
    std::string longReply;
    for (int i = 0; i < 60; ++i) longReply += "Paragraph " + std::to_string(i) + " of a long answer that scrolls.\n\n";
    const std::string payload = Json{{"replyText", longReply}}.dump();
    view("reply", payload);
    // Without a reply that scrolls, the offset of 50 below could not hold and the test would say
    // nothing about keeping a place.
    ASSERT_TRUE(surface.snapshot().layout.replyNeedsScroll);
    surface.reader().replyScroll->contentView().scrollToPoint({0, 50});
    surface.rebuildControls();
    EXPECT_EQ(surface.reader().replyScroll->contentView().bounds().y, 50);
    // The payload is the same and only a different turn id comes with it, so the return to the top
    // is due to the turn and not to changed text.
    view("reply", payload, 1, "b");
    EXPECT_EQ(surface.reader().replyScroll->contentView().bounds().y, 0) << "a new turn starts at the top";
}

TEST_F(ReplyReader, TheThreadStartsAtItsBottomAndKeepsItsLiveRowsInPlaceWithinATurn) {
    testing::LabRun lab; // the host's "scrolled" stands as sent
    const std::string payload =
        R"({"scrolled":true,"history":)" + history(30) + R"(,"transcript":"And now?","replyText":"Now this."})";
    view("reply", payload);
    // This copy of the pointer keeps the first container alive past the rebuild. The later
    // comparison therefore cannot be fooled by a new object at the same address.
    auto thread = surface.reader().threadScroll;
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thread->superview(), &surface.content());
    EXPECT_EQ(surface.built().threadScrollTurn, "a");
    // The document is never shorter than its container: a short thread takes the container's
    // height, a long one its own.
    EXPECT_EQ(thread->documentView()->frame().height,
              std::max(surface.snapshot().layout.threadDocH, surface.snapshot().layout.control("threadScroll")->height));
    // The step back of 150 points below needs this much room, or it would stop at the top.
    ASSERT_GT(threadEnd(), 200);
    EXPECT_EQ(threadY(), threadEnd());
    EXPECT_EQ(rulesOf(thread.get()).size(), 2u);
    EXPECT_FALSE(surface.reader().threadRowViews.empty());
    const auto& layout = surface.snapshot().layout;
    auto live = layout.threadRow("live.user");
    ASSERT_TRUE(live);
    EXPECT_EQ(surface.reader().threadBuiltLiveTop, live->minY());
    EXPECT_EQ(surface.reader().threadBuiltLift, layout.threadLift);

    // Read back 150 points: the live rows stay 150 points lower than the view's top.
    surface.scrollThread(threadY() - 150);
    // The place is kept relative to the live rows, not as a plain offset. With the live top at 900
    // and the view at 700 the distance is 200, and it must still be 200 after the rebuild, even if
    // the rows above change height.
    const double offset = surface.reader().threadBuiltLiveTop - threadY();
    surface.rebuildControls();
    EXPECT_NE(surface.reader().threadScroll, thread) << "every rebuild makes a new container";
    EXPECT_DOUBLE_EQ(surface.reader().threadBuiltLiveTop - threadY(), offset);
    view("reply", payload, 1, "b");
    EXPECT_EQ(threadY(), threadEnd()) << "a new turn puts the thread at its bottom";
}

TEST_F(ReplyReader, OnlyTheNewContainerIsWatched) {
    testing::LabRun lab; // the host's "scrolled" stands as sent
    const std::string payload = R"({"scrolled":true,"history":)" + history(60) + R"(,"transcript":"And now?"})";
    view("reply", payload);
    // The replaced container is held on to, so that it can still be scrolled once it is out of
    // use.
    auto old = surface.reader().threadScroll;
    surface.rebuildControls();
    auto& rows = SurfaceLabAccess::reader(surface).threadRowViews;
    // The map is emptied by hand, so a row found in it later can only have been built in answer to
    // a scroll.
    rows.clear();
    old->contentView().scrollToPoint({0, 0});
    EXPECT_TRUE(rows.empty()) << "the replaced container no longer builds rows";
    // The thread stands at its bottom after the build, so going to 0 is a real move. It must build
    // the rows now in sight, the first one, index 0, among them.
    surface.reader().threadScroll->contentView().scrollToPoint({0, 0});
    EXPECT_FALSE(rows.empty());
    EXPECT_TRUE(rows.count(0));
}

TEST_F(ReplyReader, TheLiveTopIsTheFirstLiveRowElseTheDocumentsEnd) {
    const ThreadRow hist{"hist.0.vesk", {0, 100, 200, 40}, "vesk", "a", {}};
    const ThreadRow user{"live.user", {0, 500, 200, 30}, "user", "q", {}};
    const ThreadRow taken{"live.taken.0.user", {0, 450, 200, 30}, "user", "t", {}};
    const ThreadRow vesk{"live.vesk", {0, 600, 200, 30}, "vesk", "r", {}};
    struct Case {
        std::vector<ThreadRow> rows;
        double liveTop;
    };
    // In the first case live.user gives 500 although the taken row comes earlier in the list and
    // stands higher, at 450. Without live.user the taken row counts, then live.vesk at 600. With
    // history alone the document's height, 900, is used.
    for (const Case& c :
         std::vector<Case>{{{hist, taken, user, vesk}, 500}, {{hist, taken, vesk}, 450}, {{hist, vesk}, 600}, {{hist}, 900}}) {
        auto& layout = SurfaceLabAccess::snapshot(surface).layout;
        layout.threadRows = ThreadRows({}, c.rows);
        layout.threadDocH = 900;
        standReply(Json::object(), {{"threadScroll", {10, 40, 300, 200}}});
        EXPECT_EQ(surface.reader().threadBuiltLiveTop, c.liveTop) << c.rows.size();
    }
}

TEST_F(ReplyReader, ARebuildLetsGoOfTheRowsTheirSelectionAndThePendingViews) {
    testing::LabRun lab; // the host's "scrolled" stands as sent
    view("reply", R"({"scrolled":true,"history":)" + history(3) + R"(,"transcript":"q","workingLine":"Reading"})");
    ASSERT_FALSE(surface.reader().threadRowViews.empty());
    // The selection is set directly, so that there is one to lose. Change of state then rebuilds
    // the controls and drops it together with the row views.
    SurfaceLabAccess::thread(surface).threadSelection = {{"hist.0.user", 0, 0, true}, {"hist.1.vesk", 0, 0, true}};
    view("thinking", "{}");
    EXPECT_TRUE(surface.reader().threadRowViews.empty());
    EXPECT_TRUE(surface.thread().threadSelection.empty());
    EXPECT_EQ(surface.reader().pendingRowView.get(), nullptr);
    EXPECT_EQ(surface.reader().pendingA11yView.get(), nullptr);
    EXPECT_NE(surface.reader().threadScroll, nullptr) << "the container stays known outside the reply state";
}

TEST_F(ReplyReader, TranscriptBubbleShapes) {
    testing::LabRun lab;
    const Rect rect{40, 10, 240, 30};
    const Tokens& tokens = surface.tokens();
    auto chrome = [&tokens](double a) { return tokens.chrome(a); };
    struct Case {
        Json lab;
        std::optional<Color> fill;
        double radius;
        double border;
        bool flatText;
    };
    // With _pres at 0, _bub picks the shape, and without _bub the bubble is filled with a radius
    // of 15, half its height of 30. With _pres above 0 the BubblePresence functions decide fill,
    // radius and border. The fifth case shows that _bub 3 then no longer brings the flat text
    // style, though it still goes into the radius.
    for (const Case& c : std::vector<Case>{
             {{{"_pres", 0}, {"_bub", 2}}, Color::clear(), 15, 1, false},
             {{{"_pres", 0}, {"_bub", 3}}, Color::white().withAlpha(0.07), 10, 0, true},
             {{{"_pres", 0}, {"_bub", 4}}, Color::white().withAlpha(0.14), 9, 0, false},
             {{{"_pres", 0}}, Color::white().withAlpha(0.14), 15, 0, false},
             {{{"_pres", 1}, {"_bub", 3}},
              BubblePresence::fill(1, chrome, tokens.teal),
              BubblePresence::radius(1, 3, 30),
              0,
              false},
             {{{"_pres", 5}},
              BubblePresence::fill(5, chrome, tokens.teal),
              BubblePresence::radius(5, 0, 30),
              BubblePresence::border(5, tokens.teal) ? 1.0 : 0.0,
              false},
         }) {
        Json payload = c.lab;
        payload["transcript"] = "Book the room";
        standReply(payload, {{"transcript", rect}});
        // The order matters to the lines below: the bubble comes first and its text second, so the
        // text is drawn over the bubble.
        ASSERT_EQ(views().size(), 2u) << c.lab.dump();
        auto* layer = views()[0]->layer();
        EXPECT_EQ(layer->backgroundColor(), c.fill) << c.lab.dump();
        EXPECT_EQ(layer->cornerRadius(), c.radius) << c.lab.dump();
        EXPECT_EQ(layer->borderWidth(), c.border) << c.lab.dump();
        auto* text = dynamic_cast<FirstMouseTextView*>(views()[1].get());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->string(), "Book the room");
        EXPECT_EQ(text->controlKey, "transcript");
        EXPECT_EQ(text->maximumNumberOfLines, 4);
        EXPECT_TRUE(text->clickForwards);
        EXPECT_EQ(text->accessibilityLabel(), "What you said");
        const auto typo = TypoSpec::from(surface.effectivePayload(), tokens);
        // Only the flat style has the plain 14-point interface font and its own wash ink; the
        // other cases use the typography's user font.
        EXPECT_EQ(text->textStorage().attributesAt(0).font, c.flatText ? tokens.uiFont(14) : typo.user) << c.lab.dump();
        if (c.flatText) {
            EXPECT_EQ(text->washInk(), tokens.ui.withAlpha(0.88));
        }
    }
}

// What the user said, eight lines of it, in the live bubble that holds four:
// the label shows four and draws nothing below the bubble.
TEST_F(ReplyReader, ALongTranscriptStaysInsideItsBubble) {
    std::string said;
    for (int i = 0; i < 12; ++i) said += "please move the design review to thursday afternoon and tell everyone ";
    view("reply", Json{{"transcript", said}, {"replyText", "Done."}}.dump());
    const auto& controls = surface.snapshot().layout.controls;
    ASSERT_TRUE(controls.count("transcript"));
    const Rect bubble = controls.at("transcript");
    FirstMouseTextView* label = nullptr;
    for (const auto& v : views()) {
        if (auto* text = dynamic_cast<FirstMouseTextView*>(v.get()); text && text->controlKey == "transcript") label = text;
    }
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->maximumNumberOfLines, 4);
    EXPECT_EQ(label->layout().lineFragments().size(), 4u);
    // The limit is lifted for a moment to prove that the text really runs over, then put back
    // before drawing. Otherwise a text that happened to fit in four lines would pass.
    label->maximumNumberOfLines = 0;
    ASSERT_GE(label->layout().lineFragments().size(), 8u) << "the transcript runs to eight lines and more";
    label->maximumNumberOfLines = 4;

    const double scale = 2;
    platform::Bitmap bitmap = platform::renderToBitmap(*label, scale);
    double inkBottom = 0;
    // Finds the lowest pixel row with visible ink and turns its lower edge into points. At two
    // pixels per point, row 59 ends at (59 + 1) / 2 = 30.
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            if (bitmap.pixel(x, y).alpha > 0.1) inkBottom = std::max(inkBottom, (y + 1) / scale);
    // An empty bitmap would meet the next check without proving anything, so some ink is required
    // first.
    ASSERT_GT(inkBottom, 0);
    // The ink is measured from the label's own top, so the frame's top is added to compare it with
    // the bubble in the same coordinates.
    EXPECT_LE(label->frame().minY() + inkBottom, bubble.maxY()) << "ink below the bubble";
}

// An action receipt far longer than the panel, in its full form and its short
// one: the line is cut with an ellipsis at its own width and no ink reaches past
// the panel's right edge.
TEST_F(ReplyReader, ALongReceiptIsCutInsideThePanel) {
    testing::LabRun lab;
    std::string action;
    while (action.size() < 200) action += "moved the meeting with marta and sent her a note about the board ";
    // The loop overshoots by part of a phrase; cutting to 200 gives both forms of the receipt the
    // same text.
    action.resize(200);
    for (const Json& extra : {Json::object(), Json{{"_sent", 0}}}) {
        Json payload{{"replyText", "Done."}, {"actionReceipt", action}};
        // The extra key is merged over the common payload, so the two passes differ in nothing but
        // _sent.
        payload.update(extra);
        view("reply", payload.dump());
        const auto& layout = surface.snapshot().layout;
        ASSERT_TRUE(layout.controls.count("receipt")) << extra.dump();
        FirstMouseTextView* receipt = nullptr;
        for (const auto& v : views()) {
            if (auto* text = dynamic_cast<FirstMouseTextView*>(v.get()); text && text->controlKey == "receipt") receipt = text;
        }
        ASSERT_NE(receipt, nullptr) << extra.dump();
        // The text is read from the layout, after truncation. The string that was set would not
        // show the ellipsis.
        const std::string shown = receipt->layout().text().string();
        EXPECT_TRUE(shown.ends_with("\u2026")) << extra.dump() << ": " << shown;
        // The hundredth of a point allows for rounding in the measured width.
        EXPECT_LE(receipt->usedRect().maxX(), receipt->containerWidth() + 0.01) << extra.dump();

        // The surface is put at its target and its content made fully opaque before drawing. Faded
        // ink could fall under the threshold of 0.05 below and go uncounted.
        surface.jumpToTarget();
        SurfaceLabAccess::content(surface).setAlphaValue(1);
        const double scale = 2;
        NotchView& notch = SurfaceLabAccess::view(surface);
        const platform::Bitmap bitmap = platform::renderToBitmap(notch, scale);
        // The bitmap shows the whole notch view, while the receipt's frame is in its superview's
        // coordinates, so it is converted before its pixel rows are picked.
        const Rect receiptRow = notch.convertFrom(receipt->frame(), receipt->superview());
        int past = 0;
        // Only the receipt's own rows are scanned, from the panel's right edge outwards. Rounding
        // up skips a pixel the edge cuts through: an edge at 300.25 points is 600.5 pixels, and
        // the scan starts at 601.
        for (int y = static_cast<int>(receiptRow.minY() * scale); y < static_cast<int>(receiptRow.maxY() * scale); ++y)
            for (int x = static_cast<int>(std::ceil(layout.bar.maxX() * scale)); x < bitmap.width(); ++x)
                past += bitmap.pixel(x, y).alpha > 0.05 ? 1 : 0;
        EXPECT_EQ(past, 0) << extra.dump() << ": ink right of the panel";
    }
}

TEST_F(ReplyReader, TranscriptReactionsAndVia) {
    const Rect rect{40, 10, 240, 30};
    const Json mark = {{"messageId", "t1"}, {"emoji", "🎉"}, {"revision", "1"}, {"occurredAt", "x"}};
    standReply({{"transcript", "Hi"}, {"transcriptReactions", Json::array({mark})}, {"via", "  Phone  "}},
               {{"transcript", rect}, {"transcriptVia", {200, 42, 80, 12}}});
    ASSERT_EQ(viewsOf<AssistantReactionBadge>().size(), 1u);
    // The badge is filed under the message id of its reaction, and the map holds the very view
    // that stands in the tree.
    EXPECT_EQ(surface.reactions().reactionBadges.at("t1").get(), viewsOf<AssistantReactionBadge>()[0]);
    auto labels = viewsOf<platform::TextField>();
    ASSERT_EQ(labels.size(), 1u);
    // The source name is trimmed for the label, and the spoken label is made from the trimmed name
    // too.
    EXPECT_EQ(labels[0]->attributedStringValue()->string(), "Phone");
    EXPECT_EQ(labels[0]->accessibilityLabel(), "Sent from Phone");

    // The place for the source label is still in the layout, but a name of blanks trims to nothing
    // and gets no label. Without reactions the rebuild also empties the badge map.
    standReply({{"transcript", "Hi"}, {"via", "   "}}, {{"transcript", rect}, {"transcriptVia", {200, 42, 80, 12}}});
    EXPECT_TRUE(viewsOf<AssistantReactionBadge>().empty());
    EXPECT_TRUE(surface.reactions().reactionBadges.empty());
    EXPECT_TRUE(viewsOf<platform::TextField>().empty());
}

TEST_F(ReplyReader, ThePendingGlyphReadsItsWorkingLine) {
    const Rect orb{20, 20, 16, 16};
    struct Case {
        Json payload;
        std::string strings;
        std::string label;
    };
    // The wording is chosen in three steps: a working line with text wins; failing that, the
    // host's "pending" string is used; with neither, the built-in sentence stands. An empty
    // working line counts as none.
    for (const Case& c : std::vector<Case>{{Json::object(), "{}", "Vesk is replying"},
                                           {{{"workingLine", ""}}, R"({"pending":"Working on it"})", "Working on it"},
                                           {{{"workingLine", "Searching mail"}}, "{}", "Searching mail"}}) {
        // The strings are configured before the rebuild, so the element is built with this case's
        // wording and not the previous one's.
        config("{}", c.strings);
        standReply(c.payload, {{"pendingOrb", orb}});
        auto* element = surface.reader().pendingA11yView.get();
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->frame(), orb);
        EXPECT_TRUE(element->isAccessibilityElement());
        EXPECT_EQ(element->accessibilityLabel(), c.label);
    }
}

} // namespace
} // namespace notch
