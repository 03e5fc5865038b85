#include "notch-surface/lab/ComposeSteps.h"
#include "notch-surface/lab/SceneBuilders.h"
#include "notch-surface/lab/SceneTexts.h"
#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/FirstMouseTextView.h"
#include "tests/notch-surface/lab/LabRunRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace notch {
namespace {

using platform::Json;

// `count` words of nine letters, one space between them.
std::string wordsOfTen(int count) {
    // The result has 10 * count - 1 characters, as the last word has no space after it: 15 words
    // make 149 and 16 make 159, one on each side of the 150-character stop.
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i) text += ' ';
        text.append(9, static_cast<char>('a' + i % 26));
    }
    return text;
}

TEST(ComposeGrowth, StopsWithinThreeRowsAndTakesBackTheWordThatOpensAFourth) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t charactersPerRow;
        std::string grown;
    };
    for (const Case& c : {
             // The doubled space in the input comes out single, since the grown text is joined
             // again from its words.
             Case{"everything fits", "book 9:30  Thursday", 60, "book 9:30 Thursday"},
             // Rows of 60: three rows hold 180, but a three-row text past 150 is enough.
             Case{"the 150-character stop keeps its word", wordsOfTen(20), 60, wordsOfTen(16)},
             // Rows of 50: the sixteenth word would open a fourth row.
             Case{"the fourth row is taken back", wordsOfTen(20), 50, wordsOfTen(15)},
             Case{"a first word past three rows leaves nothing", std::string(200, 'x') + " tail", 60, ""},
             Case{"no words", "   ", 60, ""},
         }) {
        std::vector<std::string> set;
        auto rowsWith = [&](const std::string& candidate) {
            set.push_back(candidate);
            // Division rounded up: at 50 a row, 149 characters give 198 / 50 = 3 rows and 159 give
            // 208 / 50 = 4. The empty text is answered apart, because the formula would call it 0
            // rows.
            return candidate.empty() ? 1 : static_cast<int>((candidate.size() + c.charactersPerRow - 1) / c.charactersPerRow);
        };
        EXPECT_EQ(scenes::growWithinRows(c.text, rowsWith), c.grown) << c.what;
        // With no words there may be no candidate to look at. When a too long first word was
        // tried, the last candidate must be the empty text, so the word does not stay behind in
        // the field.
        if (!c.grown.empty() || !set.empty()) {
            ASSERT_FALSE(set.empty()) << c.what;
            EXPECT_EQ(set.back(), c.grown) << c.what << ": the field is left holding the grown text";
        }
    }
}

struct ComposeRig : RunRig {
    void SetUp() override {
        RunRig::SetUp();
        run.sendView("c1", "reply",
                     {{"transcript", fixtures::freeQuestion}, {"replyText", fixtures::freeSlots}, {"typeRow", true}});
        // A fatal failure in SetUp keeps the test body from running, so the tests may count on the
        // field.
        ASSERT_NE(run.surface().composeField(), nullptr);
    }
    // The marker tells a missing field from an empty one.
    std::string fieldText() const { return run.surface().composeField() ? run.surface().composeField()->string() : "<none>"; }
};

TEST_F(ComposeRig, TheThreeRowTextGrowsOnTheRealRowToAtMostThreeRows) {
    Surface& surface = run.surface();
    const std::string text = std::string(fixtures::threeRowText) + " and send her the agenda from last week before the call";
    // Each candidate is put into the real field before its rows are read, so the count comes from
    // layout and not from arithmetic.
    const std::string grown = scenes::growWithinRows(text, [&](const std::string& candidate) {
        scenes::setComposeText(run, candidate);
        return surface.compose().composeRows;
    });
    EXPECT_LE(surface.compose().composeRows, 3);
    EXPECT_GE(surface.compose().composeRows, 2);
    EXPECT_TRUE(text.starts_with(grown)) << grown;
    EXPECT_EQ(fieldText(), grown);
    EXPECT_EQ(surface.compose().composeDraft, grown);
}

TEST_F(ComposeRig, TheStashEmptiesTheRowForTheSceneAndGivesTheDraftAndSelectionBack) {
    Surface& surface = run.surface();
    scenes::setComposeText(run, "move the 3pm");
    // Five in and three long: the word "the". A selection inside the text shows that it is
    // restored and not just set to the end.
    SurfaceLabAccess::composeEditing(surface).composeSel = {5, 3};
    ASSERT_EQ(surface.compose().composeDraft, "move the 3pm");

    // The markers make a stash that skips its callback fail, where empty strings would have
    // passed.
    std::string draftDuring = "<not run>";
    std::string fieldDuring = "<not run>";
    scenes::withComposeStash(run, [&] {
        draftDuring = surface.compose().composeDraft;
        fieldDuring = fieldText();
        // The scene changes the surface's state while the draft is away, so the draft has to
        // outlive a view of another kind.
        run.sendView("e1", "error", {{"message", "That didn't go through."}, {"retryable", true}});
        run.render("stashed.png");
    });
    EXPECT_EQ(draftDuring, "");
    EXPECT_EQ(fieldDuring, "");
    EXPECT_EQ(surface.compose().composeDraft, "move the 3pm");
    EXPECT_EQ(surface.composeEditing().composeSel.location, 5u);
    EXPECT_EQ(surface.composeEditing().composeSel.length, 3u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["state"], "error");
}

TEST_F(ComposeRig, AStashedErrorSceneLeavesTheDraftAsItWas) {
    Surface& surface = run.surface();
    // The row is emptied first and the draft then written straight into the state, so what comes
    // back can only be the stored value.
    scenes::emptyTheRow(run);
    SurfaceLabAccess::compose(surface).composeDraft = "kept";
    SurfaceLabAccess::composeEditing(surface).composeSel = {4, 0};
    scenes::stashedErrorScene(run, "error.png", "e2", {{"message", "Your session expired."}, {"needsAuth", true}});
    EXPECT_EQ(surface.compose().composeDraft, "kept");
    EXPECT_EQ(surface.composeEditing().composeSel.location, 4u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["file"], "error.png");
}

TEST_F(ComposeRig, TheBubbleSelectionTakesTwentySixCharactersOrTheWholeShortTranscript) {
    struct Case {
        const char* transcript;
        std::size_t selected;
    };
    for (const Case& c : {Case{"Draft a reply to Maya about the Q3 slide", 26}, Case{"Reply to Maya", 13}}) {
        run.sendView(std::string("t-") + c.transcript, "reply",
                     {{"transcript", c.transcript}, {"replyText", "Done."}, {"typeRow", true}});
        auto* bubble = run.surface().selectableView("transcript");
        ASSERT_NE(bubble, nullptr) << c.transcript;
        // Asking for 26 takes 26 of the 40 characters in the first transcript, but only the 13
        // that the second one has.
        scenes::selectTranscriptStart(run, 26);
        EXPECT_EQ(bubble->selectedRange().location, 0u) << c.transcript;
        EXPECT_EQ(bubble->selectedRange().length, c.selected) << c.transcript;
    }
}

TEST_F(ComposeRig, StepsWithoutTheirViewAreSkipped) {
    run.sendView("n1", "notif", {{"count", 2}});
    ASSERT_EQ(run.surface().composeField(), nullptr);
    scenes::setComposeText(run, "nothing to type into");
    scenes::selectInCompose(run, {0, 4});
    scenes::showComposeRange(run, {0, 0});
    scenes::selectInReply(run, {0, 26});
    scenes::selectTranscriptStart(run, 26);
    // The five calls above found no view to act on: the row count is still 1, and the run can
    // still render its scene.
    EXPECT_EQ(run.surface().compose().composeRows, 1);
    run.render("no-row.png");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["state"], "notif");
}

} // namespace
} // namespace notch
