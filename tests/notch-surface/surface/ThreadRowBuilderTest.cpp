// One thread row turned into its views: what each kind of row builds, the join
// buttons' history indices with and without older pages merged in, the user
// bubbles' looks, and the thread selection painted into a fresh row.
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/AssistantReactionBadge.h"
#include "notch-surface/view/CallTileView.h"
#include "notch-surface/view/FirstMouseTextView.h"
#include "notch-surface/view/FlippedView.h"
#include "notch-surface/wire/BubblePresence.h"
#include "notch-surface/wire/Typography.h"
#include "notch-surface/wire/V4.h"
#include "platform/ui/TextField.h"
#include "tests/notch-surface/surface/ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace notch {
namespace {

using platform::Color;
using platform::Json;
using platform::Rect;

// The kind of each view, as the tables below name them.
std::string kindOf(const platform::View& view) {
    // The first matching cast decides, so a class derived from another one in this list has to be
    // tested ahead of it. Whatever matches none is called plain.
    if (dynamic_cast<const AssistantReactionBadge*>(&view)) return "badge";
    if (dynamic_cast<const FirstMouseTextView*>(&view)) return "text";
    if (dynamic_cast<const FirstMouseButton*>(&view)) return "button";
    if (dynamic_cast<const platform::TextField*>(&view)) return "label";
    if (dynamic_cast<const PendingRowView*>(&view)) return "pending";
    if (dynamic_cast<const CallTileView*>(&view)) return "tile";
    return "plain";
}

// Most tests here hand a single row to the builder through build() and look at the views it
// recorded. The join tests that need a real thread send view messages instead and read the buttons
// from the resident rows.
class ThreadRowBuilder : public testing::ControlsFixture {
protected:
    ThreadRowBuilder() { send(R"({"t":"geometry","notchHeight":37})"); }

    // Builds one row into a fresh document and gives its recorded views.
    const std::vector<std::shared_ptr<platform::View>>& build(const ThreadRow& row, int index = 0) {
        // A fresh document holds the views of this build only, so its subviews can be compared
        // with the record one by one.
        doc = std::make_shared<FlippedView>(Rect{0, 0, 400, 2'000});
        // With the old entry gone, at() below throws if the builder does not record the row, even
        // when the row has no views. The returned reference dies with its entry, so a result has
        // to be used before the same index is built again.
        SurfaceLabAccess::reader(surface).threadRowViews.erase(index);
        surface.buildThreadRow(row, index, *doc);
        return surface.reader().threadRowViews.at(index);
    }
    std::vector<std::string> kinds(const std::vector<std::shared_ptr<platform::View>>& views) {
        std::vector<std::string> out;
        for (const auto& v : views) out.push_back(kindOf(*v));
        return out;
    }
    FirstMouseTextView* textOf(const std::vector<std::shared_ptr<platform::View>>& views) {
        for (const auto& v : views) {
            // The first text view is taken; a row without one gives null.
            if (auto* text = dynamic_cast<FirstMouseTextView*>(v.get())) return text;
        }
        return nullptr;
    }
    // What a thread build leaves for its join rows: the merge's splice, and the
    // history place of each window row (by default rows 0 to 9, all with a text).
    void splice(Surface::JoinMap map, std::int64_t offset, std::vector<std::size_t> window = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}) {
        // These three values are read when a join row is built. The key's number picks a place in
        // the window, the window gives an index in the shown history, and the map, when older
        // pages are merged in, leads from there to the host's index.
        SurfaceLabAccess::thread(surface).threadBuiltJoinMap = std::move(map);
        SurfaceLabAccess::history(surface).threadBuiltJoinOffset = offset;
        SurfaceLabAccess::thread(surface).threadBuiltWindow = std::make_shared<const std::vector<std::size_t>>(std::move(window));
    }
    // The join buttons the residency pass built, by row key.
    std::map<std::string, FirstMouseButton*> joinButtons() {
        std::map<std::string, FirstMouseButton*> buttons;
        const auto& rows = surface.snapshot().layout.threadRows;
        for (const auto& [index, views] : surface.reader().threadRowViews) {
            for (const auto& v : views) {
                // The key comes from the laid-out row list, so this suits threads built from a
                // view message. Rows handed straight to build() are not in that list.
                if (auto* button = dynamic_cast<FirstMouseButton*>(v.get())) buttons[rows[index].key] = button;
            }
        }
        return buttons;
    }
    std::map<std::string, int> joinTags() {
        std::map<std::string, int> tags;
        // The tag is the index in the host's history, while the number in the key counts shown
        // rows; the two can differ.
        for (const auto& [key, button] : joinButtons()) tags[key] = button->tag();
        return tags;
    }

    std::shared_ptr<FlippedView> doc;
    const Rect rect{20, 40, 200, 44};
};

TEST_F(ThreadRowBuilder, EachKeySuffixBuildsItsViewsAndAlwaysRecordsTheRow) {
    // The join row in the table needs a window to look its index up in; this one maps each place
    // to itself.
    splice({}, 0);
    struct Case {
        const char* key;
        std::optional<std::string> via;
        std::vector<std::string> kinds;
    };
    // The end of the key chooses the views. A "via" row without a source and a join row without a
    // history index build nothing, yet are still recorded with an empty list.
    for (const Case& c : std::vector<Case>{
             {"hist.0.user", {}, {"plain", "text"}},
             {"live.user", {}, {"plain", "text"}},
             {"live.taken.1.user", {}, {"plain", "text"}},
             {"hist.0.via", "phone", {"label"}},
             {"hist.0.via", {}, {}},
             {"hist.1.meetingCard", {}, {"plain"}},
             {"hist.1.meeting", {}, {"label"}},
             {"hist.1.meetingMeta", {}, {"label"}},
             {"hist.1.join", {}, {"button"}},
             {"live.join", {}, {}},
             {"hist.2.pending", {}, {"pending"}},
             {"hist.3.callTile", {}, {"tile"}},
             {"hist.3.call", {}, {"label"}},
             {"hist.3.callMeta", {}, {"label"}},
             {"hist.4.vesk", {}, {"text"}},
             {"live.vesk", {}, {"text"}},
         }) {
        // Index 7 matches none of the numbers in the keys, which keeps the place of the record
        // apart from the choice of views.
        const auto& views = build({c.key, rect, "", "Standup at ten", c.via}, 7);
        EXPECT_EQ(kinds(views), c.kinds) << c.key;
        ASSERT_EQ(doc->subviews().size(), views.size()) << c.key;
        // The record has the same order as the subviews, back to front: the bubble first and its
        // text over it.
        for (std::size_t i = 0; i < views.size(); ++i) EXPECT_EQ(doc->subviews()[i], views[i]) << c.key;
    }
}

TEST_F(ThreadRowBuilder, LabelsCarryTheirTextsAndLooks) {
    const auto& via = build({"hist.0.via", rect, "user", "hello", std::string("phone")});
    auto* chip = dynamic_cast<platform::TextField*>(via[0].get());
    // The spoken label is a sentence, while the chip draws only the source's name.
    EXPECT_EQ(chip->accessibilityLabel(), "Sent from phone");
    EXPECT_EQ(chip->attributedStringValue()->string(), "phone");
    EXPECT_EQ(chip->attributedStringValue()->attributesAt(0).kern, 0.3);

    const auto& meeting = build({"hist.1.meeting", rect, "meeting", "Planning review", {}});
    auto* title = dynamic_cast<platform::TextField*>(meeting[0].get());
    // A long meeting title wraps to a second line and is cut off there.
    EXPECT_EQ(title->maximumNumberOfLines, 2);
    EXPECT_TRUE(title->truncatesLastVisibleLine);
    EXPECT_EQ(title->accessibilityLabel(), "Planning review");

    const auto& card = build({"hist.1.meetingCard", rect, "meeting", "Planning review", {}});
    EXPECT_EQ(card[0]->layer()->cornerRadius(), 12);
    EXPECT_EQ(card[0]->layer()->borderWidth(), 0.5);

    const auto& pending = build({"live.pending", rect, "vesk", "", {}});
    EXPECT_EQ(pending[0]->accessibilityLabel(), "Vesk is replying");
    // The surface keeps its own pointer to the pending row, and it must be the recorded view, not
    // a second one.
    EXPECT_EQ(surface.reader().pendingRowView.get(), pending[0].get());
    // The label has three sources in order: the row's own text, then the configured wording, then
    // the built-in one. The three checks go through them from the last to the first.
    config("{}", R"({"pending":"Thinking it over"})");
    EXPECT_EQ(build({"live.pending", rect, "vesk", "", {}})[0]->accessibilityLabel(), "Thinking it over");
    EXPECT_EQ(build({"live.pending", rect, "vesk", "Reading mail", {}})[0]->accessibilityLabel(), "Reading mail");

    const auto& tile = build({"hist.3.callTile", rect, "call", "Call", {}});
    EXPECT_FALSE(tile[0]->isAccessibilityElement());
}

TEST_F(ThreadRowBuilder, JoinTagsMapMergedRowsBackToTheHostHistory) {
    struct Case {
        Surface::JoinMap map;
        std::int64_t offset;
        // The window lists, for each shown row, its index in the history; the number in a key is a
        // place in this list.
        std::vector<std::size_t> window;
        const char* key;
        // No value means that the row gets no button at all.
        std::optional<int> tag;
    };
    const std::vector<std::size_t> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // With window {1, 2, 4}, key 2 leads to history row 4, and key 3 is past the end. With window
    // {0, 2, 9} and the map {9 to 7}, key 2 leads first to merged row 9 and then to host row 7. A
    // merged row that the map lacks gives no button.
    for (const Case& c : std::vector<Case>{
             // No merge: the row's own index.
             {{}, 0, all, "hist.5.join", 5},
             {{}, 0, all, "hist.0.join", 0},
             // The key counts rows of the window: rows 0 and 3 have no text.
             {{}, 0, {1, 2, 4}, "hist.2.join", 4},
             {{}, 0, {1, 2, 4}, "hist.0.join", 1},
             {{}, 0, {1, 2, 4}, "hist.3.join", std::nullopt},
             // A merge in force: the map, and nothing for an older page's row.
             {{{9, 7}}, 2, all, "hist.9.join", 7},
             {{{9, 7}}, 2, all, "hist.5.join", std::nullopt},
             {{{9, 7}}, 2, all, "hist.1.join", std::nullopt},
             {{{9, 7}}, 2, {0, 2, 9}, "hist.2.join", 7},
             // A key without a history index builds nothing.
             {{}, 0, all, "hist..join", std::nullopt},
         }) {
        splice(c.map, c.offset, c.window);
        const auto& views = build({c.key, rect, "meeting", "Standup", {}});
        // The count has to be checked before the first view is read, since some cases build none.
        ASSERT_EQ(views.size(), c.tag ? 1u : 0u) << c.key;
        if (!c.tag) continue;
        auto* button = dynamic_cast<FirstMouseButton*>(views[0].get());
        EXPECT_EQ(button->tag(), *c.tag) << c.key;
        EXPECT_EQ(button->action(), "threadJoinTapped:");
        EXPECT_EQ(button->accessibilityLabel(), "Join meeting");
        EXPECT_EQ(button->attributedTitle().string(), "Join");
    }
}

TEST_F(ThreadRowBuilder, OlderPagesMergedInShiftTheJoinButtonsOfTheHostsRows) {
    testing::LabRun lab; // the host's "scrolled" stands as sent
    // h1 is a joinable meeting of the host's history; o2 one of an older page.
    const std::string history =
        R"({"scrolled":true,"history":[{"who":"user","text":"h0"},{"who":"meeting","text":"h1","join":true},
        {"who":"vesk","text":"h2","id":"s"},{"who":"user","text":"h3"}]})";
    view("reply", history);
    // Before any page arrives the key's number and the tag agree.
    EXPECT_EQ(joinTags(), (std::map<std::string, int>{{"hist.1.join", 1}}));

    send(R"({"t":"historyPage","history":[{"who":"user","text":"o1"},{"who":"meeting","text":"o2","join":true}],
        "seam":{"id":"s"}})");
    // The page rebuilds the shown thread at once; no new view is needed.
    std::vector<std::string> texts;
    for (const auto& row : surface.scrolledPayload()["history"]) texts.push_back(row["text"]);
    ASSERT_EQ(texts, (std::vector<std::string>{"o1", "o2", "h1", "h2", "h3"}));
    // Host row h1 is now at merged index 2, behind the two older rows, and h0 has dropped out
    // ahead of the seam.
    EXPECT_EQ(surface.thread().threadBuiltJoinMap, (Surface::JoinMap{{2, 1}, {3, 2}, {4, 3}}));
    EXPECT_EQ(surface.history().threadBuiltJoinOffset, 1);
    // The button moved to key 2 but still carries tag 1, the index the host knows. Merged row 1,
    // the older meeting, is not in the map and the host could not join it by an index.
    EXPECT_EQ(joinTags(), (std::map<std::string, int>{{"hist.2.join", 1}})) << "the older meeting gets no button";

    send(R"({"t":"historyPage","reset":true})");
    // The reset takes the pages away and rebuilds the thread, so the splice left from the merge
    // must be emptied too; an old map would send wrong indices.
    EXPECT_EQ(surface.thread().threadBuiltJoinMap, Surface::JoinMap{});
    EXPECT_EQ(surface.history().threadBuiltJoinOffset, 0);
    EXPECT_EQ(joinTags(), (std::map<std::string, int>{{"hist.1.join", 1}}));
}

// The thread's keys count rows of the window (rows without a text left out,
// only the newest rows kept); a click names the meeting's row in the host's
// history, the one the host can join.
TEST_F(ThreadRowBuilder, EveryJoinButtonSendsItsMeetingsIndexInTheHostsHistory) {
    testing::LabRun lab; // the host's "scrolled" stands as sent
    const Json meeting = {{"who", "meeting"}, {"text", "Standup"}, {"join", true}};
    Json longHistory = Json::array();
    // These rows fill indices 0 to 104,000, so the meeting added after them is at 104,001.
    for (int i = 0; i < 104'001; ++i) longHistory.push_back({{"who", i % 2 ? "vesk" : "user"}, {"text", "Row"}});
    longHistory.push_back(meeting);
    struct Case {
        const char* name;
        Json history;
        Json page; // a history page sent once the thread is on screen, or null
        // The host history indices that the clicks must name, in ascending order.
        std::vector<int> indexes;
    };
    // In the last case the merged list is o0, an empty row, the older meeting, the host's meeting,
    // h2 and h3. Leaving out the empty row makes the window {0, 2, 3, 4, 5}. The host's meeting is
    // shown row 2, so its path is window place 2, merged row 3, host row 1. The older meeting gets
    // no button.
    for (const Case& c : std::vector<Case>{
             {"an empty assistant row first",
              Json::array({{{"who", "vesk"}, {"text", ""}}, {{"who", "user"}, {"text", "h0"}}, meeting}),
              nullptr,
              {2}},
             {"an assistant row without a text first",
              Json::array({{{"who", "vesk"}}, meeting, {{"who", "user"}, {"text", "h2"}}}),
              nullptr,
              {1}},
             {"meetings around two empty rows",
              Json::array({meeting, {{"who", "vesk"}, {"text", ""}}, {{"who", "user"}, {"text", ""}}, meeting}),
              nullptr,
              {0, 3}},
             {"more rows than the window keeps", longHistory, nullptr, {104'001}},
             {"an older page with a row without a text, and a meeting of its own",
              Json::array({{{"who", "user"}, {"text", "h0"}},
                           meeting,
                           {{"who", "vesk"}, {"text", "h2"}, {"id", "s"}},
                           {{"who", "user"}, {"text", "h3"}}}),
              {{"t", "historyPage"},
               {"history", Json::array({{{"who", "user"}, {"text", "o0"}}, {{"who", "vesk"}, {"text", ""}}, meeting})},
               {"seam", {{"id", "s"}}}},
              {1}},
         }) {
        // The surface is shared by all the cases, so pages from an earlier one have to go before
        // the next view.
        send(R"({"t":"historyPage","reset":true})");
        view("reply", Json{{"scrolled", true}, {"history", c.history}}.dump());
        if (!c.page.is_null()) surface.handle(c.page);
        // Each press rebuilds the thread: every button is found again before it is pressed.
        std::vector<std::string> keys;
        // Only the keys are kept. The button pointers would be left dangling by the rebuild that
        // follows a press.
        for (const auto& [key, button] : joinButtons()) keys.push_back(key);
        // The messages from setting up the case are thrown away, so that the clicks read below
        // come from the presses.
        sent.clear();
        for (const auto& key : keys) {
            auto* button = joinButtons()[key];
            ASSERT_NE(button, nullptr) << c.name << ": " << key;
            EXPECT_TRUE(button->performClick()) << c.name << ": " << key;
        }
        std::vector<int> indexes;
        for (const auto& click : clicks()) {
            EXPECT_EQ(click["target"], "threadJoin") << c.name;
            indexes.push_back(click["index"]);
        }
        // The buttons were pressed in the text order of their keys, which is not the order of
        // their indices.
        std::sort(indexes.begin(), indexes.end());
        EXPECT_EQ(indexes, c.indexes) << c.name;
        // An answer still pending would hold a join button with the same index in the next case,
        // and its press would then fail.
        SurfaceLabAccess::press(surface).pressAnswers.clear();
    }
}

TEST_F(ThreadRowBuilder, AJoinRowWithAPendingAnswerShowsHeld) {
    splice({}, 0);
    // The pending answer names host index 3, the tag of the first row built here, and not that of
    // the second.
    SurfaceLabAccess::press(surface).pressAnswers = {{PressAnswer::Kind::joinThread, 3, "", "", ""}};
    auto* held = dynamic_cast<FirstMouseButton*>(build({"hist.3.join", rect, "meeting", "m", {}})[0].get());
    // A held button stays in place but cannot be pressed again; it trades its fill for a thin
    // border and plain ink.
    EXPECT_FALSE(held->isEnabled());
    EXPECT_EQ(held->alphaValue(), 0.7);
    EXPECT_EQ(held->layer()->backgroundColor(), Color::clear());
    EXPECT_EQ(held->layer()->borderWidth(), 0.5);
    EXPECT_EQ(held->attributedTitle().attributesAt(0).foreground, surface.tokens().inkColor());

    auto* other = dynamic_cast<FirstMouseButton*>(build({"hist.4.join", rect, "meeting", "m", {}})[0].get());
    EXPECT_TRUE(other->isEnabled());
    EXPECT_EQ(other->layer()->backgroundColor(), surface.tokens().affirmFill());
    EXPECT_EQ(other->attributedTitle().attributesAt(0).foreground, surface.tokens().affirmInk());
    EXPECT_EQ(other->layer()->cornerRadius(), 8);

    SurfaceLabAccess::press(surface).pressAnswers.clear();
    // The held look is decided when the row is built, so the row is built again to see the change.
    EXPECT_TRUE(dynamic_cast<FirstMouseButton*>(build({"hist.3.join", rect, "meeting", "m", {}})[0].get())->isEnabled());
}

TEST_F(ThreadRowBuilder, LiveAndHistoryBubblesDifferInCapFontAndInset) {
    testing::LabRun lab;
    SurfaceLabAccess::snapshot(surface).payload = {{"_pres", 0}, {"_bub", 3}};
    // The fonts are taken from the same payload the builder reads, so this has to come after the
    // payload is set.
    const auto typo = TypoSpec::from(surface.effectivePayload(), surface.tokens());
    struct Case {
        const char* key;
        int lines;
        platform::Font font;
        double insetX;
    };
    // A line count of 0 means no limit. The text is inset on both sides: a live bubble 200 wide
    // leaves 200 - 22 = 178 for its text, a history bubble 180.
    for (const Case& c : std::vector<Case>{
             {"live.user", 4, typo.user, 11}, {"live.taken.0.user", 4, typo.user, 11}, {"hist.2.user", 0, typo.histUser, 10}}) {
        const auto& views = build({c.key, rect, "user", "What is on today?", {}});
        EXPECT_EQ(views[0]->layer()->backgroundColor(), surface.tokens().chrome(0.07)) << "presence 0 ignores the shape";
        auto* text = textOf(views);
        EXPECT_EQ(text->maximumNumberOfLines, c.lines) << c.key;
        EXPECT_EQ(text->textStorage().attributesAt(0).font, c.font) << c.key;
        EXPECT_EQ(text->frame().minX(), rect.minX() + c.insetX) << c.key;
        EXPECT_EQ(text->frame().width, rect.width - 2 * c.insetX) << c.key;
        EXPECT_EQ(text->textStorage().attributesAt(0).paragraphStyle->alignment, platform::TextAlignment::right);
        EXPECT_TRUE(text->inThread);
        EXPECT_TRUE(text->clickForwards);
        // Both keys are the row's own here, which lets the thread selection and the controls find
        // the view by the same name.
        EXPECT_EQ(text->threadRowKey, c.key);
        EXPECT_EQ(text->controlKey, c.key);
        EXPECT_EQ(text->accessibilityLabel(), "What you said");
    }
}

// What the user said, eight lines of it: a live or taken bubble draws four,
// the last ending in an ellipsis; a history bubble draws them all.
TEST_F(ThreadRowBuilder, LiveBubblesCutTheirFourthLineHistoryBubblesShowAll) {
    std::string said;
    for (int i = 0; i < 12; ++i) said += "please move the design review to thursday afternoon and tell everyone ";
    // The row is tall enough that its height does not cut the text; only the line limit can.
    const Rect tall{20, 40, 200, 400};
    for (const char* key : {"live.user", "live.taken.0.user", "hist.2.user"}) {
        auto* text = textOf(build({key, tall, "user", said, {}}));
        ASSERT_NE(text, nullptr) << key;
        // The prefix also covers the taken bubbles, which are cut like the live one.
        const bool live = std::string(key).starts_with("live.");
        const auto& lines = text->layout().lineFragments();
        // This is the text as laid out, with any ellipsis, and not the string the view was given.
        const std::string shown = text->layout().text().string();
        if (live) {
            EXPECT_EQ(lines.size(), 4u) << key;
            EXPECT_TRUE(shown.ends_with("\u2026")) << key << ": " << shown;
        } else {
            EXPECT_GE(lines.size(), 8u) << key;
            EXPECT_EQ(shown, said) << key;
        }
    }
}

TEST_F(ThreadRowBuilder, PresenceChoosesTheBubbleFillAndInk) {
    testing::LabRun lab;
    const Tokens& tokens = surface.tokens();
    auto chrome = [&tokens](double a) { return tokens.chrome(a); };
    struct Case {
        int presence;
        Color fill;
        // No value stands for the history text's own colour, which is looked up from the payload
        // of each case.
        std::optional<Color> ink;
    };
    for (const Case& c : std::vector<Case>{{0, tokens.chrome(0.07), std::nullopt},
                                           {2, BubblePresence::fill(2, chrome, tokens.teal), tokens.affirmFill()},
                                           {5, BubblePresence::fill(5, chrome, tokens.teal), V4::bubbleInk()}}) {
        SurfaceLabAccess::snapshot(surface).payload = {{"_pres", c.presence}};
        // The colours depend on the payload, so they are worked out again after each change of
        // presence.
        const auto typo = TypoSpec::from(surface.effectivePayload(), tokens);
        const auto& views = build({"hist.0.user", rect, "user", "hi", {}});
        EXPECT_EQ(views[0]->layer()->backgroundColor(), c.fill) << c.presence;
        EXPECT_EQ(textOf(views)->washInk(), c.ink.value_or(typo.histUserColor)) << c.presence;
    }
}

TEST_F(ThreadRowBuilder, UserBubblesHangTheirReactionBadgesBetweenBubbleAndText) {
    const Json mark = {{"messageId", "m1"}, {"emoji", "👍"}, {"revision", "1"}, {"occurredAt", "t"}};
    // The marks are found by the row's key and the badge is then filed under the message id.
    SurfaceLabAccess::reactions(surface).reactionRows["hist.0.user"] = AssistantReactionRow{{"m1"}, Json::array({mark})};
    const auto& views = build({"hist.0.user", rect, "user", "hi", {}});
    // The order is also the drawing order: the badge lies over the bubble but under the text.
    EXPECT_EQ(kinds(views), (std::vector<std::string>{"plain", "badge", "text"}));
    EXPECT_EQ(surface.reactions().reactionBadges.at("m1").get(), views[1].get());
    EXPECT_EQ(kinds(build({"hist.1.user", rect, "user", "no marks", {}}, 1)), (std::vector<std::string>{"plain", "text"}));
}

TEST_F(ThreadRowBuilder, AFreshRowPaintsItsPartOfTheThreadSelection) {
    // A reference to the surface's own selection, so each assignment below is what the next build
    // reads.
    auto& selection = SurfaceLabAccess::thread(surface).threadSelection;
    struct Case {
        std::vector<Surface::RowSelection> kept;
        platform::TextRange expected;
    };
    // "Plain words here" is 16 units long.
    for (const Case& c : std::vector<Case>{
             {{}, {0, 0}},
             {{{"hist.4.vesk", 0, 0, true}}, {0, 16}},
             {{{"hist.4.vesk", 6, 5, false}}, {6, 5}},
             {{{"hist.4.vesk", 12, 40, false}}, {12, 4}},
             {{{"hist.4.vesk", 30, 3, false}}, {16, 0}},
             {{{"hist.3.vesk", 0, 0, true}, {"hist.4.vesk", 1, 2, false}, {"hist.4.vesk", 0, 0, true}}, {1, 2}},
         }) {
        // A stored range is cut to the text: {12, 40} keeps 16 - 12 = 4 units, and {30, 3} shrinks
        // to an empty range at the end, 16. Entries for other rows are passed over, and of two for
        // the same row the first counts.
        selection = c.kept;
        auto* text = textOf(build({"hist.4.vesk", rect, "vesk", "Plain words here", {}}));
        ASSERT_EQ(text->length(), 16u);
        EXPECT_EQ(text->selectedRange(), c.expected);
    }
}

TEST_F(ThreadRowBuilder, TheLiveAnswerIsTheReplyTextViewWithItsLinks) {
    const std::string reply = "See **this** at https://example.com/a.";
    auto* text = textOf(build({"live.vesk", rect, "vesk", reply, {}}));
    // The live answer goes by a fixed control key instead of its row key, unlike the history
    // answer below.
    EXPECT_EQ(text->controlKey, "replyBody");
    EXPECT_EQ(surface.reader().replyTV.get(), text);
    const auto typo = TypoSpec::from(surface.effectivePayload(), surface.tokens());
    const auto rendered = typo.replyAttributed(reply, surface.tokens(), true);
    EXPECT_EQ(text->string(), rendered->string());
    EXPECT_EQ(text->textStorage(), *rendered);
    EXPECT_EQ(text->linkTextAttributes().underline, platform::UnderlineStyle::single);
    EXPECT_EQ(text->linkTextAttributes().foreground, surface.tokens().inkColor());
    EXPECT_EQ(text->linkCursor(), platform::Cursor::pointingHand);
    EXPECT_EQ(text->accessibilityLabel(), "Vesk's reply");

    // Index 2 leaves the record of the live answer at index 0 in place, so the pointer held above
    // stays valid for the last check.
    auto* row = textOf(build({"hist.2.vesk", rect, "vesk", reply, {}}, 2));
    EXPECT_EQ(row->controlKey, "hist.2.vesk");
    EXPECT_EQ(surface.reader().replyTV.get(), text) << "only the live answer is the reply view";
}

TEST_F(ThreadRowBuilder, ARowDroppedUnderAThreadSelectionComesBackPainted) {
    auto scroll = std::make_shared<platform::ScrollView>(Rect{0, 0, 300, 200});
    scroll->setDocumentView(std::make_shared<FlippedView>(Rect{0, 0, 300, 20'000}));
    SurfaceLabAccess::reader(surface).threadScroll = scroll;
    SurfaceLabAccess::snapshot(surface).layout.threadRows = {
        {"hist.0.vesk", {0, 0, 200, 40}, "vesk", "First answer", {}},
        {"hist.1.user", {0, 15'000, 200, 40}, "user", "Much later", {}},
    };
    // Watching makes each scroll below run the residency pass, which drops and builds the rows.
    surface.watchThreadScroll(*scroll);
    surface.scrollThread(0);
    // Only the stored selection is set; no view is painted by hand, so the ranges seen later must
    // come from the builder.
    SurfaceLabAccess::thread(surface).threadSelection = {{"hist.0.vesk", 0, 0, true}, {"hist.1.user", 0, 4, false}};
    // The keep band now starts at 11,000, so the row ending at 40 is dropped, and the row at
    // 15,000 lies inside the near band, which ends at 15,200.
    surface.scrollThread(14'000);
    EXPECT_FALSE(surface.reader().threadRowViews.count(0)) << "the selection keeps the range, not the row";
    auto* later = textOf(surface.reader().threadRowViews.at(1));
    EXPECT_EQ(later->selectedRange(), (platform::TextRange{0, 4}));
    surface.scrollThread(0);
    auto* first = textOf(surface.reader().threadRowViews.at(0));
    // A whole-row entry stores no length, so the range is compared with the length of the new
    // view's text. The check after it rules out an empty text, for which this one would hold
    // without any painting.
    EXPECT_EQ(first->selectedRange(), (platform::TextRange{0, first->length()}));
    EXPECT_GT(first->length(), 0u);
}

} // namespace
} // namespace notch
