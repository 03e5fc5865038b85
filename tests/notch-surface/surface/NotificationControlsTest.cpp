// The notification forms of the "notif" state (sliver, panel, opened card) and
// the context thread of an opened notification.
#include "notch-surface/layout/LayoutEngine.h"
#include "notch-surface/view/FirstMouseTextView.h"
#include "platform/text/TextLayout.h"
#include "platform/ui/ScrollView.h"
#include "tests/notch-surface/surface/ControlsTestSupport.h"

#include <cmath>
#include <set>

namespace notch {
namespace {

using platform::Json;
using platform::Rect;

// Builds the notification views from hand-made layouts and checks what stands in them and what
// their buttons send. standPanel fills the layout's rows and then stands the state. Other tests
// pass their control rectangles to stand directly, and the first context thread test lets view lay
// out a whole payload. Views are found by control key, by action or by frame, and presses are read
// back through clicks. The last two tests use very long lists to show that the number of rows
// built depends on the visible area and not on the length of the list.
class NotificationControls : public testing::ControlsFixture {
public:
    // The document of the scroll view standing at a control key.
    platform::View* documentAt(const std::string& key) const {
        // The lookup gives null when no scroll view stands at the key, and that null is passed on
        // for the caller to assert.
        auto* scroll = at<platform::ScrollView>(key);
        return scroll ? scroll->documentView() : nullptr;
    }

    template <typename T>
    static std::vector<T*> inDocument(const platform::View* document) {
        std::vector<T*> out;
        // A null document gives an empty list, so a missing scroll view shows up as a failed
        // comparison. Only direct children are looked at.
        if (!document) return out;
        for (const auto& v : document->subviews()) {
            if (auto* t = dynamic_cast<T*>(v.get())) out.push_back(t);
        }
        return out;
    }

    // Plain views one rule high: the separators of a list.
    static std::vector<Rect> separators(const platform::View* document) {
        std::vector<Rect> out;
        for (const auto& v : document->subviews()) {
            // The exact type is compared, so a label or button of the same height is not taken for
            // a separator. Unlike inDocument, this needs a document that is not null.
            if (typeid(*v) == typeid(platform::View) && v->frame().height == 0.5) out.push_back(v->frame());
        }
        return out;
    }

    // Stands the panel with rows of one width, one per item.
    void standPanel(const Json& items, double rowWidth, double rowHeight = 52) {
        // The snapshot outlives a call, so the old rows are cleared first. The new ones must be in
        // place before stand, which builds the views from them.
        auto& snapshot = SurfaceLabAccess::snapshot(surface);
        snapshot.layout.notifRows.clear();
        for (std::size_t i = 0; i < items.size(); ++i)
            snapshot.layout.notifRows.push_back({0, rowHeight * double(i), rowWidth, rowHeight});
        // The document is as high as the rows together, and the scroll area below gets the same
        // height. Every row is thus in view, and none is left out for being far away.
        snapshot.layout.notifDocH = rowHeight * double(items.size());
        stand(SurfaceState::notif, {{"items", items}},
              {{"notifHeader", {20, 50, rowWidth, 18}},
               {"notifScroll", {20, 80, rowWidth, rowHeight * double(items.size())}},
               {"clearAll", {20, 400, 82, 24}}});
    }

    const Tokens& tokens() const { return surface.tokens(); }
    double lineHeight() const {
        // The descender lies below the baseline and is negative, so subtracting it adds its depth.
        // The result is rounded up to whole points and is at least 1, to match the height the rows
        // use for a line.
        auto m = tokens().uiFont(12.5, platform::FontWeight::medium).metrics();
        return std::max(1.0, std::ceil(m.ascender - m.descender));
    }
};

TEST_F(NotificationControls, TheSliverStandsAloneEvenWithItems) {
    const Rect sliver{300, 0, 40, 32};
    for (bool draft : {false, true}) {
        // Items, a header, a clear button and a card rectangle are all supplied on purpose: the
        // sliver must still be the only view built.
        stand(
            SurfaceState::notif, {{"items", Json::array({{{"message", "a"}}})}, {"draftSliver", draft}},
            {{"sliver", sliver}, {"notifHeader", {20, 50, 300, 18}}, {"clearAll", {20, 90, 82, 24}}, {"notif", {0, 0, 400, 90}}});
        ASSERT_EQ(views().size(), 1u);
        auto* button = at<FirstMouseButton>("sliver");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->accessibilityLabel(), draft ? "Draft to review" : "Unread notifications");
        EXPECT_EQ(button->pressStyle, FirstMouseButton::PressStyle::fill);
        EXPECT_EQ(button->pressFillColor, tokens().chromeWash(0.16));
        EXPECT_EQ(button->layer()->cornerRadius(), 8);
    }
    stand(SurfaceState::notif, Json::object(), {{"sliver", {300, 0, 40, 10}}});
    // At 10 high the radius is half the height, 5. The 32 high sliver above has 8, although half
    // its height would be 16, so 8 is the upper limit.
    EXPECT_EQ(at<FirstMouseButton>("sliver")->layer()->cornerRadius(), 5);
    EXPECT_TRUE(at<FirstMouseButton>("sliver")->performClick());
    ASSERT_EQ(clicks().size(), 1u);
    EXPECT_EQ(clicks()[0]["target"], "sliver");
}

TEST_F(NotificationControls, TheHeaderTakesAPushedTitleEvenAnEmptyOne) {
    struct Case {
        std::string strings;
        std::string title;
    };
    // A title that was not pushed falls back to "Notifications", but an empty one that was pushed
    // is kept, so absent and empty must be told apart.
    for (const auto& c :
         std::vector<Case>{{"{}", "Notifications"}, {R"({"notifTitle":""})", ""}, {R"({"notifTitle":"Inbox"})", "Inbox"}}) {
        config("{}", c.strings);
        standPanel(Json::array({{{"message", "x"}}}), 300);
        // The label is 16 high about the key's middle.
        platform::TextField* found = nullptr;
        for (auto* label : viewsOf<platform::TextField>()) {
            // The key runs from y 50 for 18 points, so its middle is 59 and a label 16 high starts
            // at 59 - 8 = 51.
            if (label->frame() == Rect{20, 51, 300, 16}) found = label;
        }
        ASSERT_NE(found, nullptr) << c.strings;
        ASSERT_TRUE(found->attributedStringValue().has_value());
        EXPECT_EQ(found->attributedStringValue()->string(), c.title) << c.strings;
        // An empty text has no runs, so the kerning can be read only when there is a title.
        if (!c.title.empty()) {
            EXPECT_EQ(found->attributedStringValue()->runs()[0].attributes.kern, 0.3);
        }
    }
}

TEST_F(NotificationControls, NarrowRowsHaveNoTimeNorDismissAndFullSeparators) {
    const Json items = Json::array({{{"message", "One"}, {"at", 1700000000}}, {{"message", "Two"}, {"at", 1700000000}}});
    // The inset is asked from the layout engine with the same tokens, so the expected separator
    // width follows the design and is not a copied number.
    const double inset = LayoutEngine::notifDismissInset(tokens());
    // With an inset of zero, narrow and wide separators would have the same width and the test
    // would prove nothing.
    ASSERT_GT(inset, 0);
    struct Case {
        double width;
        bool wide;
    };
    // 130 and 131 stand on either side of the limit: a row must be wider than 130 to get its time
    // and dismiss button.
    for (const auto& c : std::vector<Case>{{130, false}, {131, true}, {400, true}}) {
        standPanel(items, c.width);
        auto* document = documentAt("notifScroll");
        ASSERT_NE(document, nullptr) << c.width;
        // Row buttons and, when wide, a dismiss button per row.
        auto buttons = inDocument<FirstMouseButton>(document);
        std::vector<std::string> actions;
        for (auto* b : buttons) actions.push_back(b->action());
        // The order matters as well as the count: each row button is followed by its own dismiss
        // button, and other tests here pick buttons by that position.
        EXPECT_EQ(actions, c.wide ? (std::vector<std::string>{
                                        "notifItemTapped:", "notifDismissTapped:", "notifItemTapped:", "notifDismissTapped:"})
                                  : (std::vector<std::string>{"notifItemTapped:", "notifItemTapped:"}))
            << c.width;
        // Times are right-aligned labels; the texts are natural.
        int times = 0;
        for (auto* label : inDocument<platform::TextField>(document)) times += label->alignment == platform::TextAlignment::right;
        EXPECT_EQ(times, c.wide ? 2 : 0) << c.width;
        // Two rows have one separator, at y 52 where the first ends, and none after the last. In
        // wide rows it stops short of the dismiss button by the inset.
        EXPECT_EQ(separators(document), std::vector<Rect>{(Rect{0, 52, c.width - (c.wide ? inset : 0), 0.5})}) << c.width;
    }
}

TEST_F(NotificationControls, RowTextStartsBelowTheTopByItsLineCount) {
    const double l = lineHeight();
    const std::string longText(400, 'w');
    // The 400 letters cannot fit in one line of a 300 wide row, so the second text needs both of
    // its two lines.
    const Json items = Json::array({{{"message", "Short"}}, {{"message", "word " + longText}}});
    standPanel(items, 300);
    auto* document = documentAt("notifScroll");
    ASSERT_NE(document, nullptr);
    std::vector<double> tops;
    for (auto* label : inDocument<platform::TextField>(document)) {
        // A limit of two lines marks the message labels and keeps other labels out of the list.
        if (label->maximumNumberOfLines == 2) tops.push_back(label->frame().minY());
    }
    const double one = std::max(6.0, std::round((52 - l) / 2));
    const double two = std::max(6.0, std::round((52 - 2 * l) / 2));
    EXPECT_EQ(tops, (std::vector<double>{one, 52 + two}));
    // The dot sits on the first line's middle.
    std::vector<double> dots;
    for (const auto& v : document->subviews()) {
        if (v->frame().width == 5 && v->frame().height == 5) dots.push_back(v->frame().midY());
    }
    // In the two-line row the dot stays beside the first line and does not move to the middle of
    // the block.
    EXPECT_EQ(dots, (std::vector<double>{one + l / 2, 52 + two + l / 2}));

    // A tall line box never lets the text start less than 6 below the top.
    standPanel(Json::array({{{"message", "x"}}}), 300, 20);
    for (auto* label : inDocument<platform::TextField>(documentAt("notifScroll")))
        if (label->maximumNumberOfLines == 2) {
            // In a row 20 high, a line of 16 would be centred at 2, so the lower limit of 6 takes
            // over.
            EXPECT_GE(label->frame().minY(), 6);
        }
}

TEST_F(NotificationControls, RowsAnnounceTheirMessageAndSendTheirIndex) {
    // The four items are an empty message, a real one, an object with no message, and a plain
    // number. All but the second must fall back to the generic label, and the number must not
    // break the list.
    standPanel(Json::array({{{"message", ""}}, {{"message", "Lunch"}}, {{"at", 5}}, 7}), 300);
    // Row and dismiss buttons alternate, so row i has its buttons at 2i and 2i + 1. The second
    // row, index 1, is found at 2 and 3.
    auto rows = inDocument<FirstMouseButton>(documentAt("notifScroll"));
    std::vector<std::string> labels;
    for (auto* b : rows) {
        if (b->action() == "notifItemTapped:") labels.push_back(b->accessibilityLabel());
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"Notification", "Lunch", "Notification", "Notification"}));
    // The row first: its answer repaints nothing, while a dismissal rebuilds the rows.
    EXPECT_TRUE(rows[2]->performClick()); // the second row
    EXPECT_TRUE(rows[3]->performClick()); // the second row's dismiss
    auto c = clicks();
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0]["target"], "notifItem");
    // The index sent is the item's place in the list, counted from zero, and not the button's
    // place among the views.
    EXPECT_EQ(c[0]["index"], 1);
    EXPECT_EQ(c[1]["target"], "notifDismiss");
    EXPECT_EQ(c[1]["index"], 1);
    EXPECT_TRUE(logs().empty());
}

TEST_F(NotificationControls, APressedRowIsWashedAndDisabledUntilItsAnswerGoes) {
    const Json items = Json::array({{{"message", "a"}}, {{"message", "b"}}});
    standPanel(items, 300);
    // The press is named by both index and row key, the key being the one the surface gives that
    // row now. The rebuild makes the rows anew, so the buttons are collected after this call.
    surface.answerPress(PressAnswer::Kind::notifItem, 1, surface.notifRowKeyAt(1), Surface::PressPaint::rebuild(), std::nullopt,
                        false);
    auto rows = inDocument<FirstMouseButton>(documentAt("notifScroll"));
    std::vector<FirstMouseButton*> items_;
    for (auto* b : rows) {
        // Dismiss buttons are left out, so that the positions in `items_` are the row indexes.
        if (b->action() == "notifItemTapped:") items_.push_back(b);
    }
    ASSERT_EQ(items_.size(), 2u);
    EXPECT_TRUE(items_[0]->isEnabled());
    // The wash belongs to the pressed row alone; its neighbour stays enabled and has no
    // background.
    EXPECT_FALSE(items_[0]->layer()->backgroundColor().has_value());
    EXPECT_FALSE(items_[1]->isEnabled());
    EXPECT_EQ(items_[1]->layer()->backgroundColor(), tokens().chromeWash(0.14));
    EXPECT_EQ(items_[1]->pressFillColor, tokens().chromeWash(0.1));
    EXPECT_EQ(items_[1]->layer()->cornerRadius(), 8);
}

TEST_F(NotificationControls, AnEmptyPanelShowsItsNoteAndClearAll) {
    // Only the button's title is pushed. The note has no string of its own here and therefore
    // falls back to a dash, while the button shows "Wipe".
    config("{}", R"({"clearAll":"Wipe"})");
    stand(SurfaceState::notif, {{"items", Json::array()}},
          {{"notifHeader", {20, 50, 300, 18}}, {"notifEmpty", {20, 80, 300, 18}}, {"clearAll", {20, 110, 82, 24}}});
    auto* note = at<platform::TextField>("notifEmpty");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->stringValue(), "\u2014");
    auto* clear = at<FirstMouseButton>("clearAll");
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->title(), "Wipe");
    EXPECT_EQ(clear->layer()->borderWidth(), 0.5);
    EXPECT_TRUE(clear->performClick());
    EXPECT_EQ(clicks().back()["target"], "clearAll");
}

TEST_F(NotificationControls, JoinStylesLabelTheLinkAndTheButton) {
    testing::LabRun lab;
    config("{}", R"({"join":"Go","joinMeeting":"Enter"})");
    const Surface::Controls controls{{"notifLink", {20, 80, 200, 16}}, {"notifJoin", {20, 100, 200, 30}}};
    struct Case {
        int style;
        std::string link;
        std::string join;
    };
    // Style 2 replaces the address by fixed words, and the other three show it as it is. Styles 3
    // and 5 take the button's title from "joinMeeting", while 2 and 0 take it from "join".
    for (const auto& c : std::vector<Case>{{2, "Join meeting", "Go"},
                                           {3, "https://m.example/x", "Enter"},
                                           {5, "https://m.example/x", "Enter"},
                                           {0, "https://m.example/x", "Go"}}) {
        stand(SurfaceState::notif, {{"link", "https://m.example/x"}, {"_join", c.style}}, controls);
        auto* link = at<platform::TextField>("notifLink");
        ASSERT_NE(link, nullptr);
        ASSERT_TRUE(link->attributedStringValue());
        EXPECT_EQ(link->attributedStringValue()->string(), c.link) << c.style;
        EXPECT_EQ(link->attributedStringValue()->runs()[0].attributes.underline, platform::UnderlineStyle::single);
        // Cutting in the middle keeps both the start and the end of a long address readable.
        EXPECT_EQ(link->lineBreakMode, platform::LineBreakMode::truncatingMiddle);
        EXPECT_EQ(at<FirstMouseButton>("notifJoin")->title(), c.join) << c.style;
        // The link's hit area stands over its label.
        EXPECT_EQ(at<FirstMouseButton>("notifLink")->action(), "notifLinkTapped");
    }
}

TEST_F(NotificationControls, TheCloseSquareGivesWayToTheMessageButNeverBelowNothing) {
    struct Case {
        double messageTop;
        Rect square;
    };
    // The close key is centred at (300, 30): its square runs from y 16 to 44.
    for (const auto& c : std::vector<Case>{{60, {286, 16, 28, 28}},
                                           {44, {286, 16, 28, 28}},
                                           {40, {286, 20, 28, 20}},
                                           {30, {286, 30, 28, 0}},
                                           {10, {286, 50, 28, 0}}}) {
        stand(SurfaceState::notif, {{"who", "Ana"}, {"message", "Moved"}},
              {{"notifClose", {292, 22, 16, 16}}, {"notifMessage", {20, c.messageTop, 200, 18}}});
        FirstMouseButton* close = nullptr;
        // The button is looked up by its action because its frame is the thing being tested.
        for (auto* b : viewsOf<FirstMouseButton>()) {
            if (b->action() == "notifCloseTapped") close = b;
        }
        ASSERT_NE(close, nullptr) << c.messageTop;
        EXPECT_EQ(close->frame(), c.square) << c.messageTop;
        EXPECT_EQ(close->title(), "\u2715");
    }
}

TEST_F(NotificationControls, TheOpenedCardIsOnePressUnderItsControls) {
    stand(SurfaceState::notif, {{"who", "Ana"}, {"message", "Standup moved"}, {"meta", "Calendar"}},
          {{"notifWho", {20, 40, 200, 16}},
           {"notifMessage", {20, 60, 200, 36}},
           {"notifMeta", {20, 100, 200, 14}},
           {"notif", {2, 2, 300, 130}}});
    // The card's own button comes after the three labels, and its key is "notif", the same word as
    // the state.
    EXPECT_EQ(keyedViews(), (std::vector<std::string>{"notifWho", "notifMessage", "notifMeta", "notif"}));
    auto* message = at<platform::TextField>("notifMessage");
    auto m = tokens().uiFont(13.5).metrics();
    // The number of lines is the key's height over the font's line height, rounded, and at least
    // 1. With a line of 17 the 36 points give 36 / 17, about 2.1, so 2 lines.
    EXPECT_EQ(message->maximumNumberOfLines,
              std::max(1, int(std::round(36 / std::max(1.0, std::ceil(m.ascender - m.descender))))));
    EXPECT_EQ(at<platform::TextField>("notifMeta")->textColor, tokens().inkColor().withAlpha(0.78));
    auto* card = at<FirstMouseButton>("notif");
    EXPECT_EQ(card->accessibilityLabel(), "Notification");
    EXPECT_EQ(card->pressFillColor, tokens().chromeWash(0.08));
    EXPECT_EQ(card->layer()->cornerRadius(), 10);
    EXPECT_TRUE(card->performClick());
    EXPECT_EQ(clicks().back()["target"], "notif");
}

TEST_F(NotificationControls, TheContextThreadFollowsNewItemsAndKeepsTheReadersPlace) {
    // Builds a notification with `n` earlier messages. Two calls with the same `n` give equal
    // items, which lets the test show an update that brings nothing new.
    auto payload = [](int n) {
        Json items = Json::array();
        for (int i = 0; i < n; ++i) items.push_back({{"text", "Earlier message " + std::to_string(i) + " about the plan"}});
        return Json{{"who", "Ana"}, {"message", "Standup moved"}, {"notifContext", items}};
    };
    // Thirty messages are meant to overflow the thread's area, and the assertion on the end offset
    // below makes sure that they do.
    view("notif", payload(30).dump());
    auto* scroll = surface.reader().notifContextScroll.get();
    ASSERT_NE(scroll, nullptr);
    // The scroll view is fetched again on each call, because a new view state may have put another
    // one in its place.
    const auto offsetAndEnd = [this] {
        auto* s = surface.reader().notifContextScroll.get();
        // The farthest offset is the document's height less the visible height, or 0 when
        // everything fits.
        return std::pair{s->contentView().bounds().y,
                         std::max(s->documentView()->frame().height - s->contentView().bounds().height, 0.0)};
    };
    auto [first, firstEnd] = offsetAndEnd();
    ASSERT_GT(firstEnd, 20); // the stack scrolls
    // A thread opens at its end, where the latest message stands.
    EXPECT_EQ(first, firstEnd);
    // The reader moves to 10, which is surely not the end, as that was asserted to be more than
    // 20. An update with the same thirty items must leave the offset there.
    surface.reader().notifContextScroll->scrollTo({0, 10});
    view("notif", payload(30).dump());
    EXPECT_EQ(offsetAndEnd().first, 10);
    // One more item counts as news, so the thread goes to its new end even though the reader had
    // scrolled away.
    view("notif", payload(31).dump());
    auto [grown, grownEnd] = offsetAndEnd();
    EXPECT_EQ(grown, grownEnd);
    EXPECT_EQ(surface.built().notifContextBuiltItems.size(), 31u);

    // Texts are selectable, keyed by index and announced as the opened notification.
    auto* document = surface.reader().notifContextScroll->documentView();
    auto texts = inDocument<FirstMouseTextView>(document);
    ASSERT_EQ(texts.size(), 31u);
    // Keys count from zero, so "notifContext.3" is the fourth text and holds message 3.
    EXPECT_EQ(texts[3]->controlKey, "notifContext.3");
    EXPECT_FALSE(texts[3]->labelRow);
    EXPECT_FALSE(texts[3]->isEditable());
    EXPECT_EQ(texts[3]->string(), "Earlier message 3 about the plan");
    EXPECT_EQ(texts[3]->accessibilityLabel(), "Opened notification");
    EXPECT_EQ(texts[3]->textContainerInset.width, 0);
    // One separator less than the rows; a bubble per row.
    EXPECT_EQ(separators(document).size(), 30u);
    EXPECT_TRUE(logs().empty());
}

TEST_F(NotificationControls, OnlyRowsNearTheVisibleAreaAreBuiltHoweverLongTheList) {
    // A viewport of four rows at the top: the rows within the near distance below
    // it are built, as many for a short list as for a long one.
    constexpr double rowH = 52, viewportH = 4 * rowH;
    // Counts the rows whose top lies within the viewport plus the slack. The 1 is for the row at
    // 0: with a slack of 520, for example, (208 + 520) / 52 = 14, so rows 0 to 14 are built, 15 in
    // all.
    const auto nearRows = static_cast<std::size_t>(std::floor((viewportH + Surface::threadResidencySlack) / rowH)) + 1;
    for (std::size_t n : {1'000u, 20'000u}) {
        SCOPED_TRACE(n);
        Json items = Json::array();
        for (std::size_t i = 0; i < n; ++i) items.push_back({{"message", "Item " + std::to_string(i)}});
        auto& snapshot = SurfaceLabAccess::snapshot(surface);
        snapshot.layout.notifRows.clear();
        for (std::size_t i = 0; i < n; ++i) snapshot.layout.notifRows.push_back({0, rowH * double(i), 300, rowH});
        snapshot.layout.notifDocH = rowH * double(n);
        // The layout is filled by hand, so the need to scroll must be set by hand too. The
        // viewport holds 4 rows of the 1,000 or 20,000.
        snapshot.layout.notifNeedsScroll = true;
        // The counter runs on through both passes of the loop, so only the difference belongs to
        // this list.
        const std::size_t builtBefore = surface.notifLists().panelRows.rowsBuilt();
        stand(SurfaceState::notif, {{"items", items}}, {{"notifScroll", {20, 80, 300, viewportH}}});
        const auto& lists = surface.notifLists();
        ASSERT_NE(lists.panelScroll, nullptr);
        EXPECT_EQ(lists.panelRows.rowsBuilt() - builtBefore, nearRows);
        EXPECT_EQ(lists.panelRows.residentRows(), nearRows);
        // A set drops repeated tags and keeps the rest sorted, so its two ends are the lowest and
        // the highest row built.
        const auto tagsBuilt = [&] {
            std::set<int> tags;
            for (auto* button : inDocument<FirstMouseButton>(lists.panelScroll->documentView())) tags.insert(button->tag());
            return tags;
        };
        // Tags count from zero, so the last row built has a tag one below the number of rows.
        EXPECT_EQ(*tagsBuilt().rbegin(), static_cast<int>(nearRows) - 1);

        // Scrolled to the middle: the rows there come in, the first ones go.
        const std::size_t middle = n / 2;
        // For 1,000 items the middle is row 500, at y 26,000. The row itself must be there, and
        // the tags must lie above 475 and below 530.
        lists.panelScroll->scrollTo({0, rowH * double(middle)});
        const auto tags = tagsBuilt();
        ASSERT_FALSE(tags.empty());
        EXPECT_GT(*tags.begin(), static_cast<int>(middle) - 25);
        EXPECT_LT(*tags.rbegin(), static_cast<int>(middle) + 30);
        EXPECT_TRUE(tags.count(static_cast<int>(middle)));
        // In the middle there are near rows above as well as below, so about twice as many may
        // stay. More than that would mean that the first rows were not dropped.
        EXPECT_LT(lists.panelRows.residentRows(), 2 * nearRows + 4);
        // The limit depends on the near rows and not on `n`, so it fails if removing a row
        // searches through a list of 20,000.
        EXPECT_LT(lists.panelScroll->documentView()->siblingScanSteps(), 40 * nearRows) << "dropping rows looks at few siblings";
    }
}

TEST_F(NotificationControls, TheContextThreadBuildsTheRowsNearItsEndOnly) {
    constexpr double rowH = 40;
    std::vector<std::size_t> built;
    for (std::size_t n : {1'000u, 20'000u}) {
        // Each layout row carries its rectangle and its text, and there must be one for every item
        // in the payload.
        auto& snapshot = SurfaceLabAccess::snapshot(surface);
        snapshot.layout.notifContextRows.clear();
        Json items = Json::array();
        for (std::size_t i = 0; i < n; ++i) {
            const std::string text = "Earlier message " + std::to_string(i);
            items.push_back({{"text", text}});
            snapshot.layout.notifContextRows.push_back({{0, rowH * double(i), 300, rowH}, text});
        }
        snapshot.layout.notifContextDocH = rowH * double(n);
        const std::size_t builtBefore = surface.notifLists().contextRows.rowsBuilt();
        // The state here is notice and not notif: the same thread stands under a notice too.
        stand(SurfaceState::notice, {{"message", "Saved"}, {"notifContext", items}},
              {{"notifContextScroll", {20, 60, 300, 120}}});
        const auto* document = surface.reader().notifContextScroll->documentView();
        const auto texts = inDocument<FirstMouseTextView>(document);
        ASSERT_FALSE(texts.empty());
        // The thread opens at its end, so the last text built is the last item of the list.
        EXPECT_EQ(texts.back()->controlKey, "notifContext." + std::to_string(n - 1)) << "the end is in view";
        // The record of items covers the whole list, though only a few of them have views. A later
        // update is compared with all items, not just the visible ones.
        EXPECT_EQ(surface.built().notifContextBuiltItems.size(), n);
        built.push_back(surface.notifLists().contextRows.rowsBuilt() - builtBefore);
    }
    // The area shows 120 / 40 = 3 rows. A list twenty times longer must build exactly as many
    // rows, and fewer than 40.
    EXPECT_EQ(built[0], built[1]);
    EXPECT_LT(built[1], 40u);
}

} // namespace
} // namespace notch
