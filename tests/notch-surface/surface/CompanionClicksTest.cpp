// Clicks on the companion's drawn parts: the part that flashes, the target a
// click names, and the click the host receives.
#include "tests/notch-surface/surface/ControlsTestSupport.h"

#include <optional>
#include <string>
#include <vector>

namespace notch {
namespace {

using platform::Json;
using platform::Point;
using platform::Rect;

// Parts of every companion shape at once, placed apart, inside a bar from 80
// to 680 and 0 to 400.
const Surface::Controls parts{
    {"cmp.first", {400, 250, 150, 80}},     {"cmp.first.ok", {420, 300, 60, 24}},   {"cmp.tab.type", {100, 40, 60, 32}},
    {"cmp.tab.dict", {164, 40, 60, 32}},    {"cmp.tab.talk", {228, 40, 60, 32}},    {"cmp.sw.seg", {290, 97, 200, 34}},
    {"cmp.sw.talk", {300, 100, 60, 28}},    {"cmp.lsw.dict", {400, 150, 60, 28}},   {"cmp.ptt.words", {300, 40, 150, 20}},
    {"cmp.ptt.send", {500, 40, 28, 28}},    {"cmp.live.send", {560, 40, 28, 28}},   {"cmp.live.row", {540, 30, 100, 50}},
    {"cmp.card.0", {100, 200, 200, 40}},    {"cmp.card.0.act", {250, 208, 40, 24}}, {"cmp.card.1", {100, 250, 200, 40}},
    {"cmp.card.1.act", {250, 258, 40, 24}}, {"cmp.card.2.act", {250, 308, 40, 24}}, {"cmp.share", {100, 350, 100, 20}},
    {"cmp.share.stop", {180, 352, 16, 16}}, {"cmp.ear", {690, 0, 60, 30}},          {"cmp.face", {640, 0, 30, 30}},
    {"typeField", {600, 100, 60, 30}},
};

// Sets up a surface whose snapshot holds the parts of several shapes together, so a point may lie
// on a part of a shape that is not drawn. The answer then depends on the drawn shape and the
// state, which is what the target table varies.
class CompanionClicks : public testing::ControlsFixture {
public:
    CompanionClicks() {
        view("dormant");
        sent.clear();
    }

    // Writes the snapshot directly and runs no layout, so the frames stay exactly those in parts.
    // The bar covers x from 80 to 680, which leaves the ear at 690 outside it.
    void show(std::optional<CompanionDrawn> drawn, SurfaceState state = SurfaceState::dormant) {
        auto& snapshot = SurfaceLabAccess::snapshot(surface);
        snapshot.state = state;
        snapshot.layout.controls = parts;
        snapshot.layout.bar = {80, 0, 600, 400};
        snapshot.layout.companion = drawn;
    }

    NotchView& notchView() { return SurfaceLabAccess::view(surface); }

    void liveCards(const std::vector<std::string>& ids) {
        CompanionView model;
        for (const auto& id : ids) model.liveCards.push_back({id, false, "t", "", "", ""});
        notchView().companionView = model;
    }
};

// Parts are hit a little beyond their frames: the tab starts at x 100, so 99 hits and 97 misses,
// and the ear ends at 750 and still takes 751. Where frames nest, the inner part wins: {570, 50}
// lies in both cmp.live.row and cmp.live.send and names liveSend. A point on no part falls back to
// a target for the whole bar in some shapes, ear at rest and sliver for the status bar in the
// notif state, and to nothing in the panel, push-to-talk, live and hidden shapes.
TEST_F(CompanionClicks, TheTableNamesTheTargetOfAPoint) {
    struct Case {
        const char* name;
        std::optional<CompanionDrawn> drawn;
        SurfaceState state;
        Point point;
        std::optional<std::string> target;
    };
    const auto none = std::optional<std::string>();
    // Some parts stop that fall-back. At rest {620, 200} gives ear, but {120, 360} on the share
    // pill gives nothing. A card's action is different: {260, 270} is liveCard:1 in the live
    // shape, while at rest the card is ignored and the same point is plain ear.
    const std::vector<Case> cases{
        {"no companion shape, on a tab", std::nullopt, SurfaceState::dormant, {120, 50}, none},
        {"a tab 1 pt outside its frame", CompanionDrawn::panel, SurfaceState::dormant, {99, 50}, "tabType"},
        {"a tab 3 pt outside its frame", CompanionDrawn::panel, SurfaceState::dormant, {97, 50}, none},
        {"the hover tab talk", CompanionDrawn::hover, SurfaceState::dormant, {250, 50}, "tabTalk"},
        {"the switch's talk segment", CompanionDrawn::panel, SurfaceState::dormant, {320, 110}, "tabTalk"},
        {"the switch's track beside its segments", CompanionDrawn::panel, SurfaceState::dormant, {470, 110}, none},
        {"the live switch's dictate segment", CompanionDrawn::live, SurfaceState::dormant, {420, 160}, "lswitchDictate"},
        {"push-to-talk send", CompanionDrawn::ptt, SurfaceState::listening, {510, 50}, "pttSend"},
        {"push-to-talk words", CompanionDrawn::ptt, SurfaceState::listening, {320, 50}, "pttKeep"},
        {"the live send button", CompanionDrawn::live, SurfaceState::dormant, {570, 50}, "liveSend"},
        {"card 1's action in the live shape", CompanionDrawn::live, SurfaceState::dormant, {260, 270}, "liveCard:1"},
        {"card 1's body in the live shape", CompanionDrawn::live, SurfaceState::dormant, {150, 270}, none},
        {"card 1's action at rest", CompanionDrawn::rest, SurfaceState::dormant, {260, 270}, "ear"},
        {"the rest bar away from every part", CompanionDrawn::rest, SurfaceState::dormant, {620, 200}, "ear"},
        {"the status bar in the notif state", CompanionDrawn::status, SurfaceState::notif, {620, 200}, "sliver"},
        {"the share pill", CompanionDrawn::rest, SurfaceState::dormant, {120, 360}, none},
        {"the share pill's stop", CompanionDrawn::rest, SurfaceState::dormant, {188, 360}, "shareStop"},
        {"the first-run panel", CompanionDrawn::hover, SurfaceState::dormant, {520, 260}, none},
        {"the first-run button", CompanionDrawn::hover, SurfaceState::dormant, {450, 310}, "firstRunOk"},
        {"the ear beyond the bar", CompanionDrawn::rest, SurfaceState::dormant, {700, 10}, "ear"},
        {"the ear's grown edge beyond the bar", CompanionDrawn::rest, SurfaceState::dormant, {751, 10}, "ear"},
        {"beyond the bar and the ear", CompanionDrawn::rest, SurfaceState::dormant, {700, 40}, none},
        {"the panel away from every part", CompanionDrawn::panel, SurfaceState::dormant, {620, 200}, none},
        {"the hidden shape away from every part", CompanionDrawn::hidden, SurfaceState::dormant, {620, 200}, none},
        {"push-to-talk away from every part", CompanionDrawn::ptt, SurfaceState::listening, {620, 200}, none},
        {"the live call away from every part", CompanionDrawn::live, SurfaceState::dormant, {620, 200}, none},
    };
    for (const auto& c : cases) {
        show(c.drawn, c.state);
        EXPECT_EQ(surface.companionTarget(c.point), c.target) << c.name;
    }
}

TEST_F(CompanionClicks, OnlyPressablePartsFlash) {
    struct Case {
        const char* name;
        Point point;
        std::optional<std::string> key;
    };
    // The result is the control's own key, not the click target: {99, 50} gives cmp.tab.type here
    // and tabType in the table above. The point {620, 110} lies on typeField, which is not a cmp.
    // part, and gives no key.
    const std::vector<Case> cases{
        {"the ear", {700, 10}, std::nullopt},
        {"the face", {650, 10}, std::nullopt},
        {"the switch's track", {470, 110}, std::nullopt},
        {"the first-run panel", {520, 260}, std::nullopt},
        {"the share pill", {120, 360}, std::nullopt},
        {"a card's body", {150, 270}, std::nullopt},
        {"the live row", {620, 70}, std::nullopt},
        {"a control of another design", {620, 110}, std::nullopt},
        {"a card's action", {260, 270}, "cmp.card.1.act"},
        {"a tab 1 pt outside", {99, 50}, "cmp.tab.type"},
        {"a switch segment (the rule holds: only the track is left out)", {320, 110}, "cmp.sw.talk"},
        {"the push-to-talk send", {510, 50}, "cmp.ptt.send"},
    };
    // The function is static and takes just the parts and a point, so the drawn shape and the
    // state have no say in what flashes. That is why no show() is needed first.
    for (const auto& c : cases) EXPECT_EQ(Surface::companionPressKey(parts, c.point), c.key) << c.name;
}

TEST_F(CompanionClicks, AClickFlashesThePartAndSendsItsTargetWithoutAPressAnswer) {
    show(CompanionDrawn::ptt, SurfaceState::listening);
    notchView().dirtyProbe.emplace();
    surface.viewClicked({510, 50}, 1);
    EXPECT_EQ(notchView().cmpPressed, std::optional<std::string>("cmp.ptt.send"));
    ASSERT_EQ(clicks().size(), 1u);
    EXPECT_EQ(clicks()[0], (Json{{"t", "click"}, {"target", "pttSend"}, {"epoch", 1}, {"turnId", "a"}}));
    EXPECT_EQ(notchView().dirtyProbe->front(), (Rect{498, 38, 32, 32})) << "the frame grown by 2 points";
    EXPECT_TRUE(surface.press().pressAnswers.empty());

    sent.clear();
    show(CompanionDrawn::rest);
    // No time has passed, so the first click's flash is still set and would be mistaken for one
    // from the share pill.
    notchView().cmpPressed.reset();
    surface.viewClicked({120, 360}, 1);
    EXPECT_FALSE(notchView().cmpPressed.has_value()) << "the share pill never flashes";
    EXPECT_TRUE(clicks().empty()) << "and takes no fall-back click";
}

// The first flash is due for release at 0.15 s and the second, made at 0.1 s, at 0.25 s. The check
// at 0.16 s falls between them, so a release that did not look at which flash it belongs to would
// clear the newer one there. The next check is at 0.26 s.
TEST_F(CompanionClicks, ANewerFlashOutlivesTheOlderOnesRelease) {
    show(CompanionDrawn::panel);
    surface.flashCompanionPress("cmp.tab.type");
    rig.advance(0.1);
    surface.flashCompanionPress("cmp.tab.dict");
    rig.advance(0.06);
    EXPECT_EQ(notchView().cmpPressed, std::optional<std::string>("cmp.tab.dict")) << "the first release did nothing";
    // The probe starts after the second flash has marked its own area, so the single rectangle
    // expected belongs to the release: {164, 40, 60, 32} grown by 2 on each side to {162, 38, 64,
    // 36}.
    notchView().dirtyProbe.emplace();
    rig.advance(0.1);
    EXPECT_FALSE(notchView().cmpPressed.has_value()) << "released 0.15 s after its own flash";
    ASSERT_EQ(notchView().dirtyProbe->size(), 1u);
    EXPECT_EQ(notchView().dirtyProbe->front(), (Rect{162, 38, 64, 36}));

    // A key the layout has lost since is released with the whole view.
    surface.flashCompanionPress("cmp.ptt.x");
    notchView().dirtyProbe.emplace();
    rig.advance(0.15);
    EXPECT_FALSE(notchView().cmpPressed.has_value());
    ASSERT_EQ(notchView().dirtyProbe->size(), 1u);
    EXPECT_EQ(notchView().dirtyProbe->front(), notchView().bounds());
}

TEST_F(CompanionClicks, OfflineRunsKeepThePressedLook) {
    // With this object alive, one second, far more than the 0.15 s after which a flash is
    // otherwise released, leaves the part pressed.
    testing::LabRun lab;
    show(CompanionDrawn::panel);
    surface.flashCompanionPress("cmp.tab.type");
    rig.advance(1);
    EXPECT_EQ(notchView().cmpPressed, std::optional<std::string>("cmp.tab.type"));
}

// The index comes from the part under the point and the id from the model, so the index is sent
// even when the model has no such card or there is no model. An empty id is left out, not sent as
// empty text; comparing whole objects would catch an extra key.
TEST_F(CompanionClicks, ALiveCardsClickCarriesItsIndexAndAnyId) {
    struct Case {
        const char* name;
        std::optional<std::vector<std::string>> ids;
        Point point;
        Json extra;
    };
    const std::vector<Case> cases{
        {"card 1 with an id", std::vector<std::string>{"c0", "c9"}, {260, 270}, {{"index", 1}, {"id", "c9"}}},
        {"card 0 with an empty id", std::vector<std::string>{"", "c9"}, {260, 220}, {{"index", 0}}},
        {"card 2 beyond the model's cards", std::vector<std::string>{"c0", "c9"}, {260, 320}, {{"index", 2}}},
        {"no model", std::nullopt, {260, 270}, {{"index", 1}}},
    };
    for (const auto& c : cases) {
        sent.clear();
        show(CompanionDrawn::live);
        notchView().companionView.reset();
        if (c.ids) liveCards(*c.ids);
        EXPECT_TRUE(surface.companionClicked(c.point)) << c.name;
        Json expected{{"t", "click"}, {"target", "liveCard"}, {"epoch", 1}, {"turnId", "a"}};
        expected.update(c.extra);
        ASSERT_EQ(clicks().size(), 1u) << c.name;
        EXPECT_EQ(clicks()[0], expected) << c.name;
    }
}

TEST_F(CompanionClicks, TheLiveSendButtonSubmitsTheTypedLineInsteadOfClicking) {
    show(CompanionDrawn::live);
    surface.buildCompanionLiveField({540, 30, 100, 24});
    auto* field = const_cast<KeyGrabField*>(surface.cmpLiveField());
    ASSERT_NE(field, nullptr);
    field->setStringValue("  \n");
    // The click counts as handled though nothing goes out, so a blank line does not turn into a
    // liveSend click.
    EXPECT_TRUE(surface.companionClicked({570, 50}));
    EXPECT_TRUE(sent.empty()) << "a blank line sends nothing";

    field->setStringValue("  call me back \n");
    surface.viewClicked({570, 50}, 1);
    EXPECT_TRUE(clicks().empty());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (Json{{"t", "liveTyped"}, {"epoch", 1}, {"turnId", "a"}, {"text", "call me back"}}));
    EXPECT_EQ(field->stringValue(), "");
}

// Three shapes reveal: rest, hover and status. The restHidden flag is tried on status, where it
// turns the answer from true to false.
TEST_F(CompanionClicks, HoverRevealsOnlyAShownRestingShape) {
    struct Case {
        std::optional<CompanionDrawn> drawn;
        bool restHidden;
        bool reveals;
    };
    const std::vector<Case> cases{
        {std::nullopt, false, false},          {CompanionDrawn::rest, false, true},   {CompanionDrawn::hover, false, true},
        {CompanionDrawn::status, false, true}, {CompanionDrawn::status, true, false}, {CompanionDrawn::panel, false, false},
        {CompanionDrawn::ptt, false, false},   {CompanionDrawn::live, false, false},  {CompanionDrawn::hidden, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Surface::companionHoverReveals(c.drawn, c.restHidden), c.reveals)
            << (c.drawn ? static_cast<int>(*c.drawn) : -1) << " hidden " << c.restHidden;
    }
}

// False tells the caller that the point named no target. The second point lies on cmp.tab.type, so
// the lack of a drawn shape alone makes it a miss.
TEST_F(CompanionClicks, AClickOnNothingDoesNothing) {
    show(CompanionDrawn::panel);
    EXPECT_FALSE(surface.companionClicked({620, 200}));
    show(std::nullopt);
    EXPECT_FALSE(surface.companionClicked({120, 50}));
    EXPECT_TRUE(sent.empty());
}

} // namespace
} // namespace notch
