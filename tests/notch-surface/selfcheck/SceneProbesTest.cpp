// The helpers the layout-scene checks share: the scoped lab switch, the sign-off
// scene builder, the bar predicates, the draft box rule, the editing keys, the
// selection fixture and the seeded generator of the overflow sweep.
#include "notch-surface/selfcheck/DraftBuilders.h"
#include "notch-surface/selfcheck/LabScenes.h"
#include "notch-surface/selfcheck/OverflowProbes.h"
#include "notch-surface/selfcheck/SelectionProbes.h"
#include "notch-surface/wire/RunMode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace notch::selfcheck {
namespace {

using platform::Json;
using platform::Rect;

// Restores the run's mode and lab switch after a test that sets them.
struct RunModeScope {
    // Copied when the scope is created, so declare it before the test changes either switch.
    RunMode mode = runMode;
    bool lab = labEnabled;
    // Also runs when a failed ASSERT leaves the test early.
    ~RunModeScope() {
        runMode = mode;
        labEnabled = lab;
    }
};

TEST(SelfcheckScenes, LabKeysAreOffInsideTheScopeAndOnAfterItInTheSelfCheck) {
    RunModeScope scope;
    runMode = RunMode::selftest;
    labEnabled = false; // switched on afterwards, whatever it was before
    // Starts at the opposite of the expected value, so the check also proves that the callback
    // ran.
    bool seen = true;
    withLabKeysDisabled([&] { seen = labEnabled; });
    EXPECT_FALSE(seen);
    // It was false before the call: in this mode the scope ends by switching the keys on, not by
    // restoring them.
    EXPECT_TRUE(labEnabled);
    // The callback's result is handed back to the caller.
    EXPECT_EQ(withLabKeysDisabled([] { return 7; }), 7);
}

TEST(SelfcheckScenes, TheSnapshotModeKeepsItsLabKeysInsideTheScope) {
    RunModeScope scope;
    runMode = RunMode::snapshot;
    labEnabled = true;
    bool seen = false;
    withLabKeysDisabled([&] { seen = labEnabled; });
    // In snapshot mode the callback sees the switch still on, unlike in the self-check above.
    EXPECT_TRUE(seen);
    EXPECT_TRUE(labEnabled);
}

TEST(SelfcheckScenes, TheSignOffScenesMergedKeysWin) {
    const Json plain = r6Payload(Json::object());
    const Json moved = r6Payload({{"transcript", "x"}, {"_pres", 0}});
    EXPECT_EQ(moved["transcript"], "x");
    // Keys that are not overridden keep the value of the plain payload.
    EXPECT_EQ(moved["replyText"], plain["replyText"]);
    EXPECT_EQ(moved["_pres"], 0);
    // A null value takes the key out instead of storing a JSON null. The next line shows that the
    // scene had the key to begin with.
    EXPECT_EQ(scene::with(scene::scrolledTurnScene(), "scrolled", nullptr).count("scrolled"), 0u);
    EXPECT_EQ(scene::scrolledTurnScene().count("scrolled"), 1u);
}

Layout barWith(std::map<std::string, Rect> controls) {
    Layout l;
    // Spans x 100 to 500 and y 0 to 300. The cases below are worked out from these edges: 400.01 +
    // 100 ends 0.01 past the right and is allowed, while 290 + 10.05 ends 0.05 past the bottom and
    // is not.
    l.bar = {100, 0, 400, 300};
    l.controls = std::move(controls);
    return l;
}

TEST(SelfcheckScenes, ControlsGetAHundredthOfAPointOutsideTheBar) {
    struct Case {
        const char* name;
        Rect rect;
        bool inside;
    } cases[] = {
        {"well inside", {120, 40, 100, 20}, true},
        {"a hundredth above the window top", {120, -0.01, 100, 20}, true},
        {"a hundredth past the right edge", {400.01, 40, 100, 20}, true},
        {"above the window top", {120, -0.05, 100, 20}, false},
        {"past the bottom", {120, 290, 100, 10.05}, false},
        {"left of the bar", {99.9, 40, 10, 10}, false},
    };
    for (const auto& c : cases) {
        const Layout l = barWith({{"typeField", c.rect}});
        // The predicate and the list of escaped names are checked on the same layout, because they
        // must agree.
        EXPECT_EQ(allControlsInsideBar(l), c.inside) << c.name;
        EXPECT_EQ(escapedControls(l).empty(), c.inside) << c.name;
    }
    EXPECT_TRUE(allControlsInsideBar(barWith({})));
    // A control above the window's top escapes even though the bar starts lower.
    Layout low = barWith({{"b", {120, -1, 10, 10}}, {"a", {600, 40, 10, 10}}, {"c", {120, 40, 10, 10}}});
    low.bar.y = 20;
    // Names come out in key order, whatever order the controls were written in: "a" ends at x 610,
    // past the right edge, and "b" starts at y -1.
    EXPECT_EQ(escapedControls(low), (std::vector<std::string>{"a", "b"}));
}

// The flags say what the scene should offer, and only that is looked for. A typing row needs its
// field and its submit control, a draft its card and send, and editing also its edit field. A
// control with zero width counts as missing, though its key is there.
TEST(SelfcheckScenes, TheInteractionNeedsTheTypingRowAndTheDraftsWorkingControls) {
    const Rect r{120, 40, 30, 30};
    struct Case {
        const char* name;
        std::map<std::string, Rect> controls;
        bool hasType, hasDraft, editing, intact;
    } cases[] = {
        {"nothing asked", {}, false, false, false, true},
        {"typing row whole", {{"typeField", r}, {"typeSubmit", r}}, true, false, false, true},
        {"typing row without its send", {{"typeField", r}}, true, false, false, false},
        {"draft with card and send", {{"draftCard", r}, {"send", r}}, false, true, false, true},
        {"draft whose send has no size", {{"draftCard", r}, {"send", {120, 40, 0, 30}}}, false, true, false, false},
        {"editing without its field", {{"draftCard", r}, {"send", r}}, false, true, true, false},
        {"editing with its field", {{"draftCard", r}, {"send", r}, {"editField", r}}, false, true, true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(interactionIntact(barWith(c.controls), c.hasType, c.hasDraft, c.editing), c.intact) << c.name;
}

TEST(SelfcheckScenes, HistoryKeysAreLeftOutOfTheLiveComparison) {
    const Rect r{120, 40, 30, 30};
    const Rect moved{120, 60, 30, 30};
    // The extra history key is ignored, whereas in the next two lines a moved or additional live
    // control makes the layouts differ.
    EXPECT_TRUE(sameControlsOutsideHistory(barWith({{"typeField", r}, {"hist.0.user", r}}), barWith({{"typeField", r}})));
    EXPECT_FALSE(sameControlsOutsideHistory(barWith({{"typeField", r}}), barWith({{"typeField", moved}})));
    EXPECT_FALSE(sameControlsOutsideHistory(barWith({{"typeField", r}, {"send", r}}), barWith({{"typeField", r}})));
    EXPECT_TRUE(noHistoryKeys(barWith({{"typeField", r}})));
    EXPECT_FALSE(noHistoryKeys(barWith({{"hist.3.vesk", r}})));
}

TEST(SelfcheckScenes, ALinkLeaksThroughItsHostOrItsScheme) {
    const ThreadRows rows{{"hist.0.meeting", {}, "meeting", "Design sync", std::nullopt}};
    EXPECT_TRUE(noLeakedLink(rows, "calls.example"));
    const ThreadRows leaky{{"hist.0.meeting", {}, "meeting", "join at calls.example/j/1", std::nullopt}};
    EXPECT_FALSE(noLeakedLink(leaky, "calls.example"));
    // The host is not the one asked about, so the scheme alone gives this row away.
    const ThreadRows schemed{{"hist.0.meeting", {}, "meeting", "see https://elsewhere.example", std::nullopt}};
    EXPECT_FALSE(noLeakedLink(schemed, "calls.example"));
}

TEST(SelfcheckScenes, TheDraftBoxRuleCountsTwentyLinesOfAtLeastAPoint) {
    Geometry geo;
    geo.screen = {0, 0, 1512, 982};
    Layout l;
    l.windowSize = {684, 640};
    l.bar = {0, 0, 580, 300};
    l.draftPreviewNeedsScroll = true;
    // A line under a point counts as one: twenty lines are then 48 points.
    EXPECT_TRUE(boxTookEveryLineItCould(l, geo, {0, 0, 100, 47.99}, 0.2));
    EXPECT_FALSE(boxTookEveryLineItCould(l, geo, {0, 0, 100, 47.9}, 0.2));
    // No room for one more line under the panel's ceiling.
    EXPECT_TRUE(boxTookEveryLineItCould(l, geo, {0, 0, 100, 100}, 400));
    // Room left, and the text did not fit.
    EXPECT_FALSE(boxTookEveryLineItCould(l, geo, {0, 0, 100, 100}, 16));
    l.draftPreviewNeedsScroll = false;
    // The same box and line height failed just above. It passes now because text that needs no
    // scrolling already fits.
    EXPECT_TRUE(boxTookEveryLineItCould(l, geo, {0, 0, 100, 100}, 16));
}

TEST(SelfcheckScenes, TheEditingKeysNeedCommandAloneAndIgnoreCapsLock) {
    // The bit positions are those of the AppKit modifier flags.
    constexpr unsigned shift = 1u << 17, option = 1u << 19, command = 1u << 20, capsLock = 1u << 16;
    struct Case {
        unsigned modifiers;
        std::optional<std::string> characters;
        std::optional<std::string_view> selector;
    } cases[] = {
        {command, "c", "copy:"},
        {command | capsLock, "c", "copy:"},
        {command, "C", "copy:"},
        {command, "x", "cut:"},
        {command, "v", "paste:"},
        {command, "a", "selectAll:"},
        {command | shift, "c", std::nullopt},
        {command | option, "c", std::nullopt},
        {command, "z", std::nullopt},
        {command, std::nullopt, std::nullopt},
        {0, "c", std::nullopt},
    };
    // Caps lock is ignored and letter case does not matter, but shift or option beside command
    // leaves the key unhandled. So do a letter outside the four and an event without characters.
    for (const auto& c : cases)
        EXPECT_EQ(keyEq(c.modifiers, c.characters), c.selector) << c.modifiers << " " << c.characters.value_or("-");
}

TEST(SelfcheckScenes, ASelectionThatStartsAndEndsAtOnePointIsEmpty) {
    EXPECT_TRUE(sels({2, 5}, {2, 5}).empty());
    EXPECT_TRUE(pairsEqual(sels({3, 1}, {3, 1}), {}));
    const auto across = sels({0, 2}, {2, 10});
    // Has to come first: the loop below would pass without checking anything if the selection were
    // empty.
    ASSERT_FALSE(across.empty());
    for (const auto& pair : asPairs(across)) EXPECT_NE(pair.key, "hist.0.via"); // a channel tag is never selected
}

TEST(SelfcheckScenes, TheSweepGeneratorIsTheSeededXorshift) {
    // Values worked out apart from this code, from the seed the sweep uses.
    Xorshift64Star rng{0x5EED1234ABCD0001ULL};
    EXPECT_EQ(rng.nextRand(10), 3u);
    EXPECT_EQ(rng.nextRand(10), 8u);
    EXPECT_EQ(rng.nextRand(10), 8u);
    EXPECT_EQ(rng.nextRand(1), 0u); // a bound below 2 still advances the state
    EXPECT_EQ(rng.nextRand(0), 0u);
    // The sixth draw. It gives 684 only if the two calls with bounds 1 and 0 moved the state as
    // well.
    EXPECT_EQ(rng.nextRand(1000), 684u);
    // Pins the full 64-bit state after six steps, which the small bounded results alone would not.
    EXPECT_EQ(rng.state, 0xcf48d8f9a17cd9d5ULL);
}

} // namespace
} // namespace notch::selfcheck
