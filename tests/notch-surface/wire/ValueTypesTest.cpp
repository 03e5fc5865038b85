/*
 * Pins the small value types of the surface: enum texts, material and glyph values, the scope of
 * press answers, and the reading of queued lines and history. The queue tests take one payload
 * through from(), stack() and split(), which have to agree on which entries count and which are
 * already taken. Malformed input is expected to give empty results or defaults.
 */
#include "notch-surface/wire/NotchMaterial.h"
#include "notch-surface/wire/PressAnswer.h"
#include "notch-surface/wire/QueuedInkFade.h"
#include "notch-surface/wire/QueuedLine.h"
#include "notch-surface/wire/SurfaceState.h"
#include "notch-surface/wire/WorkingGlyph.h"

#include <gtest/gtest.h>

namespace notch {
namespace {

// Texts must match in full and in case: "Reply" is no state, and "queued" is no kind although it
// begins one.
TEST(ValueTypes, RawValuesMatchExactly) {
    EXPECT_EQ(surfaceStateFromRaw("reply"), SurfaceState::reply);
    EXPECT_EQ(surfaceStateFromRaw("Reply"), std::nullopt);
    EXPECT_EQ(rawValue(SurfaceState::notif), "notif");
    EXPECT_EQ(pressAnswerKindFromRaw("queuedTypeSubmit"), PressAnswer::Kind::queuedTypeSubmit);
    EXPECT_EQ(pressAnswerKindFromRaw("queued"), std::nullopt);
    EXPECT_EQ(rawValue(PressAnswer::Kind::dropType), "dropType");
}

TEST(ValueTypes, MaterialsCarryTheirDerivedValues) {
    EXPECT_EQ(tint(NotchMaterial::solid), std::nullopt);
    EXPECT_EQ(tint(NotchMaterial::pearl), (MaterialTint{1, 0.62}));
    EXPECT_EQ(snapshotBlur(NotchMaterial::clear), 44);
    EXPECT_EQ(effectMaterial(NotchMaterial::pearl), 6);
    EXPECT_EQ(effectMaterial(NotchMaterial::clear), 21);
    EXPECT_EQ(effectAppearance(NotchMaterial::paper), EffectAppearance::aqua);
    EXPECT_EQ(label(NotchMaterial::clear), "Clear glass");
}

TEST(ValueTypes, WorkingGlyphsKeepTheirOrderAndSpeeds) {
    EXPECT_EQ(allWorkingGlyphs.size(), 12u);
    // Size and last element together notice a glyph that is added, removed or appended after
    // morph.
    EXPECT_EQ(allWorkingGlyphs.back(), WorkingGlyph::morph);
    EXPECT_FALSE(isOrb(WorkingGlyph::corvane));
    EXPECT_TRUE(isOrb(WorkingGlyph::heartbeat));
    EXPECT_TRUE(isHeartbeat(WorkingGlyph::heartbeat));
    EXPECT_DOUBLE_EQ(orbSpeed(WorkingGlyph::wave), 4.388);
    EXPECT_DOUBLE_EQ(orbSpeed(WorkingGlyph::siriWave), 0.82);
}

TEST(ValueTypes, PressAnswersOfRowScopedKindsStandSideBySide) {
    EXPECT_TRUE(PressAnswer::rowScoped(PressAnswer::Kind::joinThread));
    EXPECT_TRUE(PressAnswer::rowScoped(PressAnswer::Kind::notifItem));
    EXPECT_FALSE(PressAnswer::rowScoped(PressAnswer::Kind::send));
    // The default index lies outside any list, so it cannot be confused with the first row, 0.
    EXPECT_EQ(PressAnswer{}.index, -1);
}

TEST(QueuedLines, AreReadLenientlyAndStackedTakenFirst) {
    auto payload = platform::Json::parse(R"({"queued":[
        {"id":"w1","text":"first waiting"},
        {"text":""},
        {"id":7,"inTurn":"yes"},
        {"id":"t1","text":"taken","inTurn":true,"assistantReactions":[{"messageId":"m"},3]},
        {"text":"second waiting","inTurn":"true"}
    ]})");
    auto lines = QueuedLine::from(payload);
    // The entry with an empty text and the one without a text are dropped, leaving three of five
    // in payload order. An ASSERT, because the lines below index into the list.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].id, "w1");
    EXPECT_EQ(lines[2].id, "");    // no id given
    EXPECT_FALSE(lines[2].inTurn); // a string is not the boolean true
    // The stray 3 among the reactions is skipped alone; it does not void the entry or the reaction
    // beside it.
    EXPECT_EQ(lines[1].reactions.size(), 1u);

    auto stack = QueuedLine::stack(payload);
    ASSERT_EQ(stack.size(), 3u);
    // The taken line moves to the front although it was queued after "first waiting"; the waiting
    // lines keep their order.
    EXPECT_EQ(stack[0].text, "taken");
    EXPECT_EQ(stack[1].text, "first waiting");
    EXPECT_EQ(stack[2].text, "second waiting");

    // split() receives the list itself, unlike from() and stack(), which receive the payload
    // around it.
    auto [taken, waiting] = QueuedLine::split(payload["queued"]);
    EXPECT_EQ(taken.size(), 1u);
    EXPECT_EQ(waiting.size(), 2u);
    EXPECT_TRUE(QueuedLine::from(platform::Json::parse(R"({"queued":{"text":"x"}})")).empty());
    // A list that holds anything but objects is mistyped as a whole, for drawing and layout alike.
    auto mixed = platform::Json::parse(R"({"queued":[{"text":"x"},"not an object"]})");
    EXPECT_TRUE(QueuedLine::from(mixed).empty());
    EXPECT_TRUE(QueuedLine::split(mixed["queued"]).second.empty());
}

TEST(QueuedLines, InkFadeClampsItsProgress) {
    // Progress is held between 0 and 1 before blending: 1.5 counts as 1 and gives the end value,
    // -1 counts as 0 and gives the start value 0.45.
    EXPECT_DOUBLE_EQ((QueuedInkFade{0.45, 1, 1.5}.alpha()), 1);
    EXPECT_DOUBLE_EQ((QueuedInkFade{0.45, 1, -1}.alpha()), 0.45);
    EXPECT_DOUBLE_EQ((QueuedInkFade{0, 1, 0.25}.alpha()), 0.25);
    EXPECT_DOUBLE_EQ(QueuedLine::restingInk(false), 0.45);
}

TEST(QueuedLines, HistoryRowsCountsOnlyAListOfObjects) {
    EXPECT_EQ(historyRows(platform::Json::parse(R"({"history":[{},{}]})")), 2);
    // One entry that is not an object makes the count 0, not 1.
    EXPECT_EQ(historyRows(platform::Json::parse(R"({"history":[{},3]})")), 0);
    EXPECT_EQ(historyRows(platform::Json::parse(R"({"history":"x"})")), 0);
    EXPECT_EQ(historyRows(platform::Json::parse(R"({})")), 0);
}

} // namespace
} // namespace notch
