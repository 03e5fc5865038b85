/*
 * Checks how the companion's JSON becomes a `CompanionView` and how that view, the surface state
 * and the payload together select the shape to draw. Parsing is lenient: a value that is unknown
 * or of the wrong type falls back to a default or is dropped, and numbers and texts are limited.
 * The view is optional, and without one the choice rests on the state and the rest of the payload.
 * A table of cases at the end fixes which input wins.
 */
#include "notch-surface/companion/CompanionDrawn.h"
#include "notch-surface/companion/CompanionView.h"

#include <gtest/gtest.h>

namespace notch {
namespace {

using platform::Json;

// The result is dereferenced unchecked, so pass an object here; for other values `from` returns
// nothing, and those cases call it directly.
CompanionView model(const Json& companion) { return *CompanionView::from({{"companion", companion}}); }

TEST(CompanionModel, OnlyAnObjectMakesAModel) {
    EXPECT_FALSE(CompanionView::from(Json::object()));
    EXPECT_FALSE(CompanionView::from({{"companion", "rest"}}));
    EXPECT_FALSE(CompanionView::from({{"companion", Json::array()}}));
    CompanionView empty = model(Json::object());
    EXPECT_EQ(empty.mode, CompanionView::Mode::rest);
    EXPECT_EQ(empty.face, "idle");
    // -1 means that no first run was sent. An empty `firstRun` object gives step 0 instead, so the
    // two stay distinct.
    EXPECT_EQ(empty.firstRunStep, -1);
}

TEST(CompanionModel, ValuesAreCutTrimmedAndClamped) {
    // Names match by exact case, but blanks around them are trimmed first.
    EXPECT_EQ(model({{"mode", "Hidden"}}).mode, CompanionView::Mode::rest);
    EXPECT_EQ(model({{"mode", "  hidden  "}}).mode, CompanionView::Mode::hidden);
    // The badge is held between 0 and 99 and loses its fraction, so 2.9 gives 2. A number in a
    // string is not converted and counts as 0.
    EXPECT_EQ(model({{"badge", 150}}).badge, 99);
    EXPECT_EQ(model({{"badge", -3}}).badge, 0);
    EXPECT_EQ(model({{"badge", 2.9}}).badge, 2);
    EXPECT_EQ(model({{"badge", "5"}}).badge, 0);
    // A status needs a known kind and some text left after trimming; if either is missing, the
    // whole status is dropped.
    EXPECT_FALSE(model({{"status", {{"kind", "done"}, {"text", "   "}}}}).statusKind);
    EXPECT_FALSE(model({{"status", {{"kind", "finished"}, {"text", "ok"}}}}).statusKind);
    EXPECT_EQ(model({{"firstRun", Json::object()}}).firstRunStep, 0);
    // Steps run from 0 to 2, so 7 becomes the last one.
    EXPECT_EQ(model({{"firstRun", {{"step", 7}}}}).firstRunStep, 2);
    EXPECT_EQ(model({{"keys", {{"mod", "abcdefghijklmn"}}}}).keyMod, "abcdefgh");
    // A share without its stop label is dropped as a whole, so a pill never appears without its
    // button.
    CompanionView share = model({{"share", {{"text", "x"}}}});
    EXPECT_TRUE(share.shareText.empty());
    EXPECT_TRUE(share.shareStop.empty());
}

TEST(CompanionModel, LiveCallNeedsAKnownPhase) {
    // An unknown phase discards the caption too, not just the phase, so no part of a call remains
    // without the call.
    CompanionView unknown = model({{"live", {{"phase", "ringing"}, {"label", "x"}, {"caption", "c"}}}});
    EXPECT_FALSE(unknown.inCall());
    EXPECT_TRUE(unknown.liveCaption.empty());
    Json cards = Json::array();
    // A card without a title is skipped before the limit of two applies. That is why "three"
    // becomes the second card, and "four" and "five" are cut. The icon "calendar" is not accepted,
    // and its card stays without one.
    for (const char* title : {"one", "", "three", "four", "five"}) cards.push_back({{"title", title}, {"icon", "calendar"}});
    CompanionView live = model({{"live", {{"phase", "speaking"}, {"cards", cards}, {"caption", "a \n  b"}}}});
    ASSERT_EQ(live.liveCards.size(), 2u);
    EXPECT_EQ(live.liveCards[1].title, "three");
    EXPECT_TRUE(live.liveCards[0].icon.empty());
    EXPECT_EQ(live.liveCaption, "a b");
    std::string longCaption(500, 'c');
    EXPECT_EQ(model({{"live", {{"phase", "speaking"}, {"caption", longCaption}}}}).liveCaption.size(), 200u);
}

TEST(CompanionModel, FaceOverlayFollowsExpressionThenFace) {
    // An explicit "rest" expression suppresses the overlay even though `happy` is set. The happy
    // flag and the face matter when no expression is given.
    EXPECT_FALSE(model({{"expression", "rest"}, {"happy", true}}).faceOverlay());
    EXPECT_EQ(model({{"happy", true}}).faceOverlay(), "happy");
    EXPECT_EQ(model({{"face", "speaking"}}).faceOverlay(), "speak");
    EXPECT_EQ(model({{"face", "bogus"}}).face, "idle");
}

TEST(CompanionModel, ExpressionsAreTheFaceClipsAndCaptionsKeepTheirEnd) {
    EXPECT_EQ(model({{"expression", "wink"}}).expression, "");
    EXPECT_EQ(model({{"expression", "rest"}}).expression, "rest");
    EXPECT_EQ(model({{"expression", "concern"}}).faceOverlay(), "concern");
    // The caption is cut at the front: of 500 characters the last 200 remain, which are exactly
    // the z's, so the newest words survive.
    std::string caption = std::string(300, 'a') + std::string(200, 'z');
    EXPECT_EQ(model({{"live", {{"phase", "listening"}, {"caption", caption}}}}).liveCaption, std::string(200, 'z'));
    Json cards =
        Json::array({{{"title", "Call"}, {"phase", "Working"}}, {{"title", "Pay"}, {"phase", "working"}, {"icon", "cal"}}});
    CompanionView live = model({{"live", {{"phase", "working"}, {"cards", cards}}}});
    ASSERT_EQ(live.liveCards.size(), 2u);
    // "Working" with a capital does not match, so the card stays but is not marked as working.
    EXPECT_FALSE(live.liveCards[0].working);
    EXPECT_TRUE(live.liveCards[1].working);
    EXPECT_EQ(live.liveCards[1].icon, "cal");
}

// An empty `drawn` means that no companion shape is expected and the ordinary surface is used.
struct DrawnCase {
    SurfaceState state;
    Json payload;
    bool restHidden;
    std::optional<CompanionDrawn> drawn;
};

TEST(CompanionShape, ChoiceTable) {
    Json none = Json::object();
    auto with = [](const Json& companion) { return Json{{"companion", companion}}; };
    // `restHidden` beats a requested hover at rest. A mode is honoured only where the state allows
    // it: "panel" gives rest while dormant and ptt while listening, and "hidden" gives rest while
    // thinking. A status mode without a valid status also ends in rest.
    std::vector<DrawnCase> cases{
        {SurfaceState::error, none, false, CompanionDrawn::panel},
        {SurfaceState::error, with({{"live", {{"phase", "working"}}}}), false, CompanionDrawn::live},
        {SurfaceState::notice, with({{"mode", "hover"}}), false, std::nullopt},
        {SurfaceState::notif, {{"draftSliver", true}}, false, CompanionDrawn::status},
        {SurfaceState::notif, none, false, std::nullopt},
        {SurfaceState::dormant, with({{"mode", "hover"}}), true, CompanionDrawn::hidden},
        {SurfaceState::dormant, none, false, CompanionDrawn::rest},
        {SurfaceState::hint, none, false, CompanionDrawn::hover},
        {SurfaceState::listening, none, false, CompanionDrawn::ptt},
        {SurfaceState::thinking, none, false, CompanionDrawn::panel},
        {SurfaceState::hint, with({{"mode", "live"}}), false, CompanionDrawn::live},
        {SurfaceState::hint, with({{"mode", "status"}}), false, CompanionDrawn::rest},
        {SurfaceState::hint, with({{"mode", "status"}, {"status", {{"kind", "done"}, {"text", "Sent"}}}}), false,
         CompanionDrawn::status},
        {SurfaceState::dormant, with({{"mode", "panel"}}), false, CompanionDrawn::rest},
        {SurfaceState::listening, with({{"mode", "panel"}}), false, CompanionDrawn::ptt},
        {SurfaceState::reply, with({{"mode", "panel"}}), false, CompanionDrawn::panel},
        {SurfaceState::dormant, with({{"mode", "hidden"}}), false, CompanionDrawn::hidden},
        {SurfaceState::thinking, with({{"mode", "hidden"}}), false, CompanionDrawn::rest},
    };
    for (const auto& c : cases) {
        // The state and payload are printed on failure, as the rows carry no names.
        EXPECT_EQ(companionDrawnOf(c.state, CompanionView::from(c.payload), c.payload, c.restHidden), c.drawn)
            << rawValue(c.state) << " " << c.payload.dump();
    }
}

} // namespace
} // namespace notch
