/*
 * Checks where the layout engine puts the companion's face, ear text, tabs, cards and buttons
 * around a notch 200 points wide and 32 high. A test passes a surface state and a JSON payload
 * through a shared helper, then compares the named rectangles in the layout, and the bar around
 * them, with sums built from measured text. Other tests call the engine's static helpers directly,
 * for captions, the tab switch and the share pill. Expected text widths are measured with the same
 * tokens the layout gets, so they follow the fonts at hand. For the caption cut, a slow reference
 * search supplies the expected text.
 */
#include "LayoutTestSupport.h"
#include "notch-surface/layout/CompanionSizing.h"
#include "notch-surface/layout/TextMeasure.h"

namespace notch::test {
namespace {

using platform::FontWeight;

class CompanionLayout : public testing::Test {
protected:
    // Both the layout and the expected widths must use these tokens: a width measured with another
    // design's font would not match the rectangles.
    Tokens tokens = designTokens(SurfaceDesign::companion);
    // With no reach and `unknown` false the ear has no limit on its left. An absent reach with
    // `unknown` true is a different case, in which the ear gives up its text.
    Layout at(SurfaceState state, const Json& payload = Json::object(), std::optional<double> reach = std::nullopt,
              bool unknown = false) {
        return layoutOf(state, payload, geometry(), tokens, reach, unknown);
    }
    // `rfind` with position 0 can match only at the start, so it serves as a prefix test. Keys of
    // the ordinary surface controls, such as "confirm", fail here.
    static void expectOnlyCompanionKeys(const Layout& layout) {
        for (const auto& [key, rect] : layout.controls)
            EXPECT_TRUE(key == "notch" || key.rfind("cmp.", 0) == 0 || key == "wave") << key;
    }
};

TEST_F(CompanionLayout, FaceSitsLeftOfTheNotchScaledByItsHeight) {
    // The face ends 6 points before the notch, 70 + 24 + 6 = 100, and is centred in its height,
    // (32 - 24) / 2 = 4.
    expectRect(LayoutEngine::cmpFaceRect({100, 0, 200, 32}), {70, 4, 24, 24});
    // A low notch still gets a 16 point face, again 6 points away: 78 + 16 + 6 = 100.
    expectRect(LayoutEngine::cmpFaceRect({100, 0, 200, 20}), {78, 2, 16, 16});
    // The side stops growing at 24, the size already reached at a height of 32.
    EXPECT_DOUBLE_EQ(LayoutEngine::cmpFaceSide(60), 24);
}

TEST_F(CompanionLayout, RestEarShowsTheNameWithoutAReachLimit) {
    Layout layout = at(SurfaceState::dormant);
    ASSERT_EQ(layout.companion, CompanionDrawn::rest);
    Rect face = layout.controls.at("cmp.face");
    double earW = std::ceil(widthOf("Vesk", tokens.uiFont(13, FontWeight::semibold))) + 3;
    Rect text = layout.controls.at("cmp.earText");
    // The text stands 7 points left of the face, and its 18 point line is centred in the bar: (32
    // - 18) / 2 = 7.
    expectRect(text, {face.minX() - 7 - earW, 7, earW, 18});
    // The sum is the notch (200), the face (24) with its 6 point gap to the notch, and the text
    // with 19 points: 7 between text and face and 12 of lead before the text.
    double shapeW = 200 + 24 + earW + 19 + 6;
    // The right edge lies half a point inside the notch, so the shape grows to the left and shows
    // nothing on the other side.
    expectRect(layout.bar, {layout.notch.maxX() - 0.5 - shapeW, 0, shapeW, 32});
    EXPECT_EQ(layout.flareR, 6);
    EXPECT_EQ(layout.bottomR, 10);
    expectRect(layout.controls.at("cmp.ear"), {layout.bar.minX(), 0, layout.notch.minX() - layout.bar.minX(), 32});
    expectOnlyCompanionKeys(layout);
}

// Without a known end of the menus, the bar keeps just the 12 point lead before the face and drops
// the name, so that it cannot cover a menu.
TEST_F(CompanionLayout, AnUnknownReachSqueezesTheEarToItsLead) {
    Layout layout = at(SurfaceState::dormant, Json::object(), std::nullopt, true);
    EXPECT_FALSE(layout.has("cmp.earText"));
    Rect face = layout.controls.at("cmp.face");
    EXPECT_DOUBLE_EQ(layout.bar.minX(), face.minX() - 12);
    EXPECT_GE(layout.bar.maxX(), layout.notch.maxX() - 0.5);
}

TEST_F(CompanionLayout, TheEarKeepsClearOfTheMenus) {
    // The unlimited layout comes first because it supplies the face position and `windowRelX`,
    // from which the reaches below are built.
    Layout free = at(SurfaceState::dormant);
    Rect face = free.controls.at("cmp.face");
    // Menus that end 60 points left of the face leave 33 points: too few for the ear text.
    double reachWindow = face.minX() - 60;
    // Rectangles are relative to the window but the reach is not, so `windowRelX` is added back.
    // Of the 60 points, 8 go to the clearance, 12 to the lead and 7 to the gap before the face,
    // which leaves 33.
    Layout squeezed = at(SurfaceState::dormant, Json::object(), reachWindow + free.windowRelX);
    EXPECT_FALSE(squeezed.has("cmp.earText"));
    // Menus that end 120 points left of the face leave 93 points; the bar starts 8 points after them.
    reachWindow = face.minX() - 120;
    Layout near = at(SurfaceState::dormant, Json::object(), reachWindow + free.windowRelX);
    ASSERT_TRUE(near.has("cmp.earText"));
    EXPECT_GE(near.controls.at("cmp.earText").minX(), reachWindow + 8);
    // The small tolerance absorbs rounding from adding the window offset and taking it away again.
    EXPECT_GE(near.bar.minX(), reachWindow + 8 - 1e-9);
    EXPECT_GE(near.bar.maxX(), near.notch.maxX() - 0.5);
}

TEST_F(CompanionLayout, HoverShowsTheTabsCentredUnderTheEar) {
    Layout layout = at(SurfaceState::hint);
    ASSERT_EQ(layout.companion, CompanionDrawn::hover);
    auto tabs = LayoutEngine::cmpTabs(tokens);
    ASSERT_EQ(tabs.size(), 3u);
    // The 8 points are two gaps of 4 between three tabs.
    double sum = tabs[0].width + tabs[1].width + tabs[2].width + 8;
    Rect type = layout.controls.at("cmp.tab.type"), talk = layout.controls.at("cmp.tab.talk");
    // The row is centred on the bar, which reaches left of the notch, and not on the notch itself.
    EXPECT_DOUBLE_EQ(type.minX(), layout.bar.midX() - sum / 2);
    EXPECT_DOUBLE_EQ(talk.maxX(), type.minX() + sum);
    // The tabs start 8 points below the 32 point bar, inside the 48 points that hovering adds.
    EXPECT_DOUBLE_EQ(type.minY(), 40);
    EXPECT_DOUBLE_EQ(layout.bar.height, 32 + 48);
    EXPECT_EQ(layout.flareR, 10);
    EXPECT_EQ(layout.bottomR, 22);
    EXPECT_EQ(tabs[0].width, std::ceil(widthOf("Type", LayoutEngine::cmpTabFont(tokens)) + 30));
    auto segments = LayoutEngine::cmpTabs(tokens, "", true);
    // The segment look is one point wider per tab.
    EXPECT_EQ(segments[1].width - tabs[1].width, 1);
    auto hinted = LayoutEngine::cmpTabs(tokens, "\u2303", true);
    EXPECT_EQ(hinted[2].hint, "\u23033");
    EXPECT_TRUE(tabs[2].hint.empty());
}

TEST_F(CompanionLayout, FirstRunMakesALargePanelWithoutTools) {
    Layout layout = at(SurfaceState::hint, {{"companion", {{"mode", "hover"}, {"firstRun", {{"step", 1}}}}}});
    EXPECT_GE(layout.bar.width, 364);
    // The inner area starts 10 points below the bar and is 240 high, which leaves 12 under it: 10
    // + 240 + 12 = 262.
    EXPECT_DOUBLE_EQ(layout.bar.height, 32 + 262);
    EXPECT_FALSE(layout.has("cmp.tab.type"));
    Rect first = layout.controls.at("cmp.first");
    expectRect(first, {layout.bar.minX() + 12, 42, layout.bar.width - 24, 240});
    EXPECT_TRUE(layout.has("cmp.first.row.2"));
    Rect ok = layout.controls.at("cmp.first.ok");
    EXPECT_DOUBLE_EQ(ok.maxX(), first.maxX());
    EXPECT_DOUBLE_EQ(ok.width, std::ceil(widthOf("Got it", tokens.uiFont(13, FontWeight::semibold))) + 28);
}

TEST_F(CompanionLayout, PushToTalkIsACardOfAtMostFourHundredPoints) {
    Layout layout = at(SurfaceState::listening);
    ASSERT_EQ(layout.companion, CompanionDrawn::ptt);
    // The card is centred on the notch, unlike the ear, which extends to the left only.
    expectRect(layout.bar, {layout.notch.midX() - 200, 0, 400, 80});
    Rect send = layout.controls.at("cmp.ptt.send");
    // The 30 point button keeps 8 points to the right edge and is centred in the 48 points under
    // the bar: 32 + (48 - 30) / 2 = 41.
    expectRect(send, {layout.bar.maxX() - 38, 41, 30, 30});
    expectRect(layout.controls.at("cmp.ptt.x"), send.offsetBy(-36, 0));
    Rect wave = layout.controls.at("wave");
    // Counted leftwards from the send button: 36 for the cancel button with its 6 point gap, then
    // 38 for the wave with a gap of 8. Its middle, 45 + 11 = 56, is also that of the buttons.
    expectRect(wave, {send.minX() - 36 - 38, 45, 30, 22});
    EXPECT_DOUBLE_EQ(layout.controls.at("cmp.ptt.words").maxX(), wave.minX() - 8);
    EXPECT_FALSE(layout.has("confirm"));
    expectOnlyCompanionKeys(layout);
}

TEST_F(CompanionLayout, LiveTypingGetsTheTypeRowAndTheSwitch) {
    Json live = {{"phase", "listening"}, {"typing", true}};
    Layout layout = at(SurfaceState::dormant, {{"companion", {{"live", live}}}});
    ASSERT_EQ(layout.companion, CompanionDrawn::live);
    EXPECT_DOUBLE_EQ(layout.bar.width, 404);
    // From the top: the bar (32), the call row (56), the type row (50) and the switch (42), 180 in
    // all.
    EXPECT_DOUBLE_EQ(layout.bar.height, 42 + 32 + 56 + 50);
    for (const char* key : {"cmp.live.row", "cmp.live.send", "cmp.live.field", "cmp.lswitch", "cmp.lsw.seg", "cmp.live.cap",
                            "cmp.live.end", "cmp.live.mute", "cmp.live.type", "cmp.live.label", "cmp.live.bars", "cmp.earR"})
        EXPECT_TRUE(layout.has(key)) << key;
    Rect row = layout.controls.at("cmp.live.row");
    EXPECT_DOUBLE_EQ(row.minY(), 32 + 56 + 4);
    EXPECT_DOUBLE_EQ(layout.controls.at("cmp.lswitch").minY(), 32 + 56 + 50);
    Rect cap = layout.controls.at("cmp.live.cap");
    expectRect(layout.controls.at("cmp.live.end"), {cap.maxX() - 39, cap.midY() - 17, 34, 34});

    // The switch can be asked for without typing, and then comes without the type row. With
    // neither, the card falls back to 360 by 88.
    Layout switchOnly = at(SurfaceState::dormant, {{"companion", {{"live", {{"phase", "speaking"}, {"switchShown", true}}}}}});
    EXPECT_TRUE(switchOnly.has("cmp.lswitch"));
    EXPECT_FALSE(switchOnly.has("cmp.live.row"));
    Layout plain = at(SurfaceState::dormant, {{"companion", {{"live", {{"phase", "speaking"}}}}}});
    EXPECT_DOUBLE_EQ(plain.bar.width, 360);
    EXPECT_DOUBLE_EQ(plain.bar.height, 32 + 56);
}

TEST_F(CompanionLayout, CaptionAndCardsGrowTheLiveCard) {
    std::string caption = "a caption long enough to need two lines in three hundred points of width for sure yes";
    Json live = {{"phase", "speaking"},
                 {"caption", caption},
                 {"cards", {{{"title", "Booked"}}, {{"title", "Sent"}, {"sub", "to Ann"}, {"action", "Undo"}}}}};
    Layout layout = at(SurfaceState::dormant, {{"companion", {{"live", live}}}});
    // The caption wraps at the card's width less 36 points, so 324.
    int lines = LayoutEngine::cmpCaptionLines(caption, 360 - 36, tokens);
    // The installed font decides whether the text needs a second line, so the expectation is
    // computed and the sums below use `lines`.
    EXPECT_EQ(lines, widthOf(caption, tokens.uiFont(13)) <= 324 ? 1 : 2);
    double block = 18.0 * lines + 10;
    // With two lines the caption block is 18 * 2 + 10 = 46 and the height is 32 + 56 + 46 + 50 +
    // 60 + 8 = 252. Each card brings a 6 point gap above it, and 8 points close the foot.
    EXPECT_DOUBLE_EQ(layout.bar.height, 32 + 56 + block + (6 + 44) + (6 + 54) + 8);
    Rect caption0 = layout.controls.at("cmp.live.caption");
    EXPECT_DOUBLE_EQ(caption0.minY(), 32 + 56 + 6);
    Rect card0 = layout.controls.at("cmp.card.0"), card1 = layout.controls.at("cmp.card.1");
    EXPECT_DOUBLE_EQ(card0.height, 44);
    EXPECT_DOUBLE_EQ(layout.controls.at("cmp.card.0.title").minY(), card0.minY() + 12);
    EXPECT_FALSE(layout.has("cmp.card.0.sub"));
    // A subtitle makes the card 10 points taller and moves the title up from 12 to 8 points below
    // the card's top, so that both lines fit.
    EXPECT_DOUBLE_EQ(card1.height, 54);
    EXPECT_DOUBLE_EQ(card1.minY(), card0.maxY() + 6);
    EXPECT_DOUBLE_EQ(layout.controls.at("cmp.card.1.title").minY(), card1.minY() + 8);
    EXPECT_DOUBLE_EQ(layout.controls.at("cmp.card.1.sub").minY(), card1.minY() + 28);
    Rect act = layout.controls.at("cmp.card.1.act");
    // The button follows its label but stops at 120 points, so a long action cannot squeeze out
    // the title.
    EXPECT_DOUBLE_EQ(act.width, std::min(std::ceil(widthOf("Undo", tokens.uiFont(12.5, FontWeight::semibold))) + 26, 120.0));
    EXPECT_DOUBLE_EQ(layout.controls.at("cmp.card.1.title").maxX(), act.minX() - 10);
}

TEST_F(CompanionLayout, AnEmptyCaptionWithoutCardsLeavesNoFoot) {
    Layout layout = at(SurfaceState::dormant, {{"companion", {{"live", {{"phase", "speaking"}}}}}});
    EXPECT_FALSE(layout.has("cmp.live.caption"));
    EXPECT_DOUBLE_EQ(layout.bar.height, 32 + 56);
}

TEST_F(CompanionLayout, PanelKeepsTheStateControlsAndGrowsToTheFace) {
    Json payload = {{"message", "x"}};
    Layout layout = at(SurfaceState::error, payload);
    ASSERT_EQ(layout.companion, CompanionDrawn::panel);
    EXPECT_TRUE(layout.has("message"));
    EXPECT_TRUE(layout.has("cmp.face"));
    // The panel has to include the face with the same 12 point lead as the resting ear. As it
    // stays centred on the notch, widening it on the left widens it on the right as well.
    EXPECT_LE(layout.bar.minX(), layout.controls.at("cmp.face").minX() - 12);
    EXPECT_DOUBLE_EQ(layout.bar.midX(), layout.notch.midX());
}

TEST_F(CompanionLayout, SharePillHangsUnderTheEarInsideTheNotchEdge) {
    Json payload = {{"companion", {{"share", {{"text", "\u25CF Sharing screen"}, {"stop", "Stop"}}}}}};
    Layout layout = at(SurfaceState::dormant, payload);
    Rect pill = layout.controls.at("cmp.share");
    // Half a point is the bar's inset from the notch edge, and 12 is the pill's margin inside the
    // bar.
    EXPECT_DOUBLE_EQ(pill.maxX(), layout.notch.maxX() - 0.5 - 12);
    EXPECT_DOUBLE_EQ(pill.minY(), 32 + 6);
    Rect stop = layout.controls.at("cmp.share.stop");
    EXPECT_DOUBLE_EQ(stop.maxX(), pill.maxX() - 4);
    EXPECT_DOUBLE_EQ(stop.midY(), pill.midY());
    EXPECT_DOUBLE_EQ(layout.bar.height, 32 + 44);
    // A leading dot and the blanks around the words are removed, while a dot between words belongs
    // to the text and stays.
    EXPECT_EQ(LayoutEngine::shareWords("\u25CF  Sharing \t"), "Sharing");
    EXPECT_EQ(LayoutEngine::shareWords("a \u25CF b"), "a \u25CF b");
}

TEST_F(CompanionLayout, CaptionShownKeepsTheNewestWords) {
    // At 20 points there is no room for a useful caption, so the result is empty instead of a lone
    // ellipsis.
    EXPECT_EQ(LayoutEngine::cmpCaptionShown("hello", 20, tokens), "");
    EXPECT_EQ(LayoutEngine::cmpCaptionShown("", 200, tokens), "");
    EXPECT_EQ(LayoutEngine::cmpCaptionShown("short words", 300, tokens), "short words");
    std::string word(200, 'w');
    word += "0123456789";
    std::string shown = LayoutEngine::cmpCaptionShown(word, 60, tokens);
    // A single word offers no older words to drop, so its last 40 characters are kept: here 30 of
    // the letters and the ten digits.
    EXPECT_EQ(shown, "\u2026" + word.substr(word.size() - 40));
    std::string many;
    for (int i = 0; i < 60; ++i) many += "word" + std::to_string(i) + " ";
    std::string cut = LayoutEngine::cmpCaptionShown(many, 200, tokens);
    EXPECT_EQ(cut.rfind("\u2026", 0), 0u);
    EXPECT_NE(cut.find("word59"), std::string::npos);
}

// Every way of dropping the oldest words, tried in order, is what the cut
// must agree with; it only skips the drops that cannot fit.
std::string cutByTryingEveryDrop(const std::string& caption, double width, const Tokens& tokens) {
    platform::Font font = LayoutEngine::cmpCaptionFont(tokens);
    platform::FontMetrics m = font.metrics();
    // Two rounded line heights plus 2 points of slack. The descender is subtracted because it is
    // negative below the baseline.
    double twoLines = std::ceil(m.ascender - m.descender + m.leading) * 2 + 2;
    auto fits = [&](const std::string& text) { return TextMeasure::wrappedHeight(text, font, width) <= twoLines; };
    if (fits(caption)) return caption;
    std::vector<std::string> words;
    // `find` gives `npos` after the last space, which `min` turns into the end of the text; `i`
    // then passes the size and the loop ends. Empty pieces between repeated spaces are skipped.
    for (std::size_t i = 0; i <= caption.size();) {
        std::size_t j = std::min(caption.find(' ', i), caption.size());
        if (j > i) words.push_back(caption.substr(i, j - i));
        i = j + 1;
    }
    // At least two words always remain: with four words it tries dropping one, then two. An empty
    // result therefore means that the cut would have to fall on or inside the last word.
    for (std::size_t drop = 1; drop + 1 < words.size(); ++drop) {
        std::string candidate = "\u2026";
        // The ellipsis touches the first kept word, and the others are joined by single spaces, so
        // a cut caption loses its repeated spaces while one that fits whole keeps them.
        for (std::size_t w = drop; w < words.size(); ++w) candidate += (w == drop ? "" : " ") + words[w];
        if (fits(candidate)) return candidate;
    }
    return "";
}

TEST_F(CompanionLayout, CaptionCutTriesOnlyTheDropsThatCanFit) {
    std::string narrow, wide, longTail, longMiddle, emoji, spaced;
    // Every seventh word is long and the rest are very narrow, so a guess based on the average
    // width per character is easily wrong.
    for (int i = 0; i < 70; ++i) narrow += (i % 7 ? "il " : "Wednesday ");
    for (int i = 0; i < 40; ++i) wide += "WWWWMMMM ";
    longTail = narrow + std::string(120, 'm');
    // An overwide word before the newest ones checks that the cut can step past it and still keep
    // the end.
    longMiddle = narrow + std::string(90, 'w') + " and the newest words";
    // These emoji take four bytes each in UTF-8, so byte length says little about drawn width.
    for (int i = 0; i < 30; ++i) emoji += "\U0001F600\U0001F37D table ";
    for (int i = 0; i < 60; ++i) spaced += "a   b  ";
    for (const std::string& caption : {narrow, wide, longTail, longMiddle, emoji, spaced})
        for (double width : {24.0, 120.0, 368.0}) {
            std::string expected = cutByTryingEveryDrop(caption, width, tokens);
            if (expected.empty()) continue; // cut inside the last word, which the table above covers
            EXPECT_EQ(LayoutEngine::cmpCaptionShown(caption, width, tokens), expected)
                << caption.substr(0, 40) << " at " << width;
        }
}

TEST_F(CompanionLayout, SwitchWritesCollapseAlwaysAndExpandOnlyWhenItFits) {
    Layout wide;
    LayoutEngine::cmpLayoutSwitch(wide, {0, 100, 400, 40}, "cmp.sw", tokens, "", true);
    // The button is flush right, 400 - 28 = 372, and centred in the row, 100 + (40 - 28) / 2 =
    // 106. Expand stands 8 points before it: 372 - 8 - 28 = 336.
    expectRect(wide.controls.at("cmp.collapse"), {372, 106, 28, 28});
    expectRect(wide.controls.at("cmp.expand"), {336, 106, 28, 28});
    Rect seg = wide.controls.at("cmp.sw.seg");
    EXPECT_DOUBLE_EQ(seg.minY(), 103);
    EXPECT_DOUBLE_EQ(wide.controls.at("cmp.sw.type").minX(), 3);
    Layout narrow;
    // Beside the segment 40 points remain. Collapse takes 28 of them, and the 12 left over are too
    // few for a second button with its gap.
    LayoutEngine::cmpLayoutSwitch(narrow, {0, 100, seg.width + 40, 40}, "cmp.sw", tokens, "", true);
    EXPECT_TRUE(narrow.has("cmp.collapse"));
    EXPECT_FALSE(narrow.has("cmp.expand"));
}

TEST_F(CompanionLayout, HiddenKeepsTheRestingBarAndOnlyTheFace) {
    Layout layout = at(SurfaceState::dormant, {{"hidden", true}});
    ASSERT_EQ(layout.companion, CompanionDrawn::hidden);
    // The bar lies half a point inside the notch at the left, right and bottom, 200 - 1 by 32 -
    // 0.5, so nothing of it shows around the notch.
    expectRect(layout.bar, {layout.notch.minX() + 0.5, 0, 199, 31.5});
    EXPECT_EQ(layout.controls.size(), 2u);
    EXPECT_TRUE(layout.has("cmp.face"));
}

TEST_F(CompanionLayout, DraftSliverBecomesAStatusEarWithTheReviewLine) {
    Json payload = {{"draftSliver", true},
                    {"companion", {{"mode", "status"}, {"status", {{"kind", "done"}, {"text", "Sent to Ann"}}}}}};
    Layout layout = at(SurfaceState::notif, payload);
    ASSERT_EQ(layout.companion, CompanionDrawn::status);
    // In the `notif` state the waiting draft wins over the status text, though the payload carries
    // both. The same view gives "Sent to Ann" when hovered.
    auto [text, isLine] =
        LayoutEngine::cmpEarText(CompanionDrawn::status, CompanionView::from(payload), SurfaceState::notif, tokens);
    EXPECT_EQ(text, "1 to review");
    EXPECT_TRUE(isLine);
    // The review line is measured in medium weight, while the resting name uses semibold; the
    // wrong weight would give a wrong width.
    double earW = std::ceil(widthOf("1 to review", tokens.uiFont(13, FontWeight::medium))) + 3;
    EXPECT_DOUBLE_EQ(layout.controls.at("cmp.earText").width, earW);
    EXPECT_FALSE(layout.has("sliver"));
    auto hover = LayoutEngine::cmpEarText(CompanionDrawn::hover, CompanionView::from(payload), SurfaceState::hint, tokens);
    EXPECT_EQ(hover.first, "Sent to Ann");
    EXPECT_TRUE(LayoutEngine::cmpEarText(CompanionDrawn::panel, std::nullopt, SurfaceState::reply, tokens).first.empty());
}

TEST_F(CompanionLayout, TipAndShareWidthsFollowTheirPieces) {
    CompanionView plain;
    EXPECT_DOUBLE_EQ(LayoutEngine::cmpTipWidth(std::nullopt, tokens), LayoutEngine::cmpTipWidth(plain, tokens));
    CompanionView keyed;
    keyed.keyTalk = "Right Option and Space held";
    EXPECT_GT(LayoutEngine::cmpTipWidth(keyed, tokens), LayoutEngine::cmpTipWidth(plain, tokens));
    CompanionView share;
    // Long enough to pass the 240 point limit on the words, so the pill's width depends only on
    // that limit, 41 fixed points and the stop button.
    share.shareText = std::string(400, 's');
    share.shareStop = "Stop";
    auto [p, stopW] = LayoutEngine::cmpShareWidth(share, tokens);
    EXPECT_DOUBLE_EQ(stopW, std::ceil(widthOf("Stop", tokens.uiFont(12.5, FontWeight::semibold)) + 20));
    EXPECT_DOUBLE_EQ(p, std::ceil(240 + 41 + stopW));
    double w = 100, h = 32;
    // Width and height are changed in place: 100 becomes 200 + 24, and 32 becomes 32 + 44. Without
    // share text the call returns 0 and leaves the height alone.
    EXPECT_DOUBLE_EQ(LayoutEngine::cmpShareGrow(w, h, share, 200, tokens), 44);
    EXPECT_DOUBLE_EQ(w, 224);
    EXPECT_DOUBLE_EQ(h, 76);
    EXPECT_DOUBLE_EQ(LayoutEngine::cmpShareGrow(w, h, plain, 200, tokens), 0);
    EXPECT_DOUBLE_EQ(h, 76);
}

TEST_F(CompanionLayout, NoticeDrawsNoCompanionShape) {
    Layout layout = at(SurfaceState::notice, {{"message", "x"}});
    EXPECT_FALSE(layout.companion);
    // The notch's 200 points with 242 on either side, 684 in all.
    EXPECT_DOUBLE_EQ(layout.windowSize.width, (198 + 44) * 2 + 200);
}

} // namespace
} // namespace notch::test
