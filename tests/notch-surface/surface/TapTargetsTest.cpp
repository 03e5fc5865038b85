// The surface's buttons: the click each sends to the host, and the local
// answer each paints before the host replies.
#include "notch-surface/surface/DraftEditTextView.h"
#include "tests/notch-surface/surface/ControlsTestSupport.h"
#include "tests/notch-surface/surface/ComposeTestSupport.h"

#include <functional>
#include <limits>

namespace notch {
namespace {

using platform::Json;
using Kind = PressAnswer::Kind;

// Presses the surface's buttons and checks the two things a tap does: the click that goes to the
// host, and the answer painted before the host replies. A table lists the taps with their expected
// click keys, answer, kind of repaint, spring nudge and effect on the restore point, and several
// tests run through it under different conditions. Later tests take single taps further, into row
// keys after a dismissal, latching, chips and the draft editor. The repaint is judged from the
// relayout and rebuild counters, so a test reads them after its view and before the press.
enum class Paint { snapshot, rebuild, relayout, inPlace };
// The restore point is the state to go back to. Kept leaves it as it is, saved stores one when
// none is held, and dropped clears it.
enum class Restore { kept, saved, dropped };

// The ids 1, 2 and 3 sit at indexes 0, 1 and 2, so a mix-up of id and index shows in the row
// tests. The card number, 3, is what the notification clicks carry.
const char* const notifPayload =
    R"({"items":[{"id":"1","message":"a"},{"id":"2","message":"b"},{"id":"3","message":"c"}],"count":3,"card":3})";

class TapTargets : public testing::ControlsFixture {
public:
    std::shared_ptr<FirstMouseButton> row(int tag) {
        auto button = std::make_shared<FirstMouseButton>(platform::Rect{0, 0, 40, 20});
        // The tag is the row's index, and the handlers that take a button report it as the click's
        // index.
        button->setTag(tag);
        SurfaceLabAccess::content(surface).addSubview(button);
        return button;
    }
    // A restore point no tap would save, to tell kept from saved and dropped.
    void seedRestore() {
        SurfaceLabAccess::press(surface).pressRestore =
            Surface::PressRestore{SurfaceState::notice, Json{{"seeded", true}}, "", false};
    }
    // A default gate has neither epoch nor turn, so there is nothing to stamp on a click.
    void noGate() { SurfaceLabAccess::gate(surface) = RenderGate{}; }
};

struct Tap {
    const char* target;
    std::function<void(TapTargets&)> press;
    Json extra;
    Kind kind;
    // Taps that don't belong to a row carry -1, and their answer has an empty row key.
    int index;
    std::string rowKeyOf; // the item whose row key the answer names; empty for none
    Paint paint;
    // Set for the snapshot taps alone, the ones that change the state; the test reads it without a
    // check in that branch.
    std::optional<SurfaceState> shows;
    // The change in width and height that the answer adds to the spring's target. Without one the
    // target must stay as it was.
    std::optional<Surface::Nudge> nudge;
    Restore restore;
};

// One entry per target, in the order of the fields above. The presses take the fixture and not the
// surface, because the row taps need it to make a button with the right tag.
std::vector<Tap> taps() {
    return {
        {"cancel",
         [](TapTargets& t) { t.surface.cancelTapped(); },
         {},
         Kind::cancel,
         -1,
         "",
         Paint::inPlace,
         {},
         Surface::Nudge{-22, -8},
         Restore::dropped},
        {"confirm",
         [](TapTargets& t) { t.surface.confirmTapped(); },
         {},
         Kind::confirm,
         -1,
         "",
         Paint::snapshot,
         SurfaceState::thinking,
         {},
         Restore::dropped},
        {"send", [](TapTargets& t) { t.surface.sendTapped(); }, {}, Kind::send, -1, "", Paint::relayout, {}, {}, Restore::kept},
        {"retry",
         [](TapTargets& t) { t.surface.retryTapped(); },
         {},
         Kind::retry,
         -1,
         "",
         Paint::snapshot,
         SurfaceState::thinking,
         {},
         Restore::saved},
        {"openSettings",
         [](TapTargets& t) { t.surface.openSettingsTapped(); },
         {},
         Kind::openSettings,
         -1,
         "",
         Paint::rebuild,
         {},
         {},
         Restore::kept},
        {"notif",
         [](TapTargets& t) { t.surface.notifTapped(); },
         {{"card", 3}},
         Kind::notifCard,
         -1,
         "",
         Paint::rebuild,
         {},
         {},
         Restore::kept},
        {"notifClose",
         [](TapTargets& t) { t.surface.notifCloseTapped(); },
         {{"card", 3}},
         Kind::notifCard,
         -1,
         "",
         Paint::rebuild,
         {},
         {},
         Restore::kept},
        {"notifLink",
         [](TapTargets& t) { t.surface.notifLinkTapped(); },
         {{"card", 3}},
         Kind::notifLink,
         -1,
         "",
         Paint::rebuild,
         {},
         Surface::Nudge{-12, -8},
         Restore::kept},
        {"sliver",
         [](TapTargets& t) { t.surface.sliverTapped(); },
         {},
         Kind::sliver,
         -1,
         "",
         Paint::inPlace,
         {},
         Surface::Nudge{14, 6},
         Restore::kept},
        {"clearAll",
         [](TapTargets& t) { t.surface.clearAllTapped(); },
         {},
         Kind::clearAll,
         -1,
         "",
         Paint::relayout,
         {},
         {},
         Restore::kept},
        {"dropRecord",
         [](TapTargets& t) { t.surface.dropRecordTapped(); },
         {},
         Kind::dropRecord,
         -1,
         "",
         Paint::snapshot,
         SurfaceState::listening,
         {},
         Restore::saved},
        {"dropType",
         [](TapTargets& t) { t.surface.dropTypeTapped(); },
         {},
         Kind::dropType,
         -1,
         "",
         Paint::snapshot,
         SurfaceState::reply,
         {},
         Restore::dropped},
        {"dropDismiss",
         [](TapTargets& t) { t.surface.dropDismissTapped(); },
         {},
         Kind::dropDismiss,
         -1,
         "",
         Paint::relayout,
         {},
         {},
         Restore::kept},
        {"notifItem",
         [](TapTargets& t) { t.surface.notifItemTapped(*t.row(1)); },
         {{"index", 1}},
         Kind::notifItem,
         1,
         "b",
         Paint::inPlace,
         {},
         {},
         Restore::kept},
        {"notifDismiss",
         [](TapTargets& t) { t.surface.notifDismissTapped(*t.row(2)); },
         {{"index", 2}},
         Kind::notifDismiss,
         2,
         "c",
         Paint::relayout,
         {},
         {},
         Restore::kept},
        {"threadJoin",
         [](TapTargets& t) { t.surface.threadJoinTapped(*t.row(4)); },
         {{"index", 4}},
         Kind::joinThread,
         4,
         "",
         Paint::rebuild,
         {},
         {},
         Restore::kept},
    };
}

TEST_F(TapTargets, EveryTargetSendsItsClickAndPaintsItsAnswer) {
    for (const auto& tap : taps()) {
        SCOPED_TRACE(tap.target);
        // A fresh view puts the notification state back after the previous tap, which may have
        // changed it or left an answer behind.
        view("notif", notifPayload, 7, "t1");
        const auto keys = Surface::notifRowKeys(surface.snapshot().payload["items"]);
        // The table names rows by message: b is index 1, and the other one used, c, is index 2.
        // The key is worked out before the press, while the rows are still complete.
        const std::string rowKey = tap.rowKeyOf.empty() ? "" : keys.at(tap.rowKeyOf == "b" ? 1 : 2);
        seedRestore();
        const auto target = surface.spring().target;
        const auto layouts = surface.rides().relayoutCount;
        const auto rebuilds = surface.rides().rebuildCount;
        // The view itself may emit something, and the click count below must cover the press
        // alone.
        sent.clear();

        tap.press(*this);

        Json expected{{"t", "click"}, {"target", tap.target}, {"epoch", 7}, {"turnId", "t1"}};
        for (const auto& [key, value] : tap.extra.items()) expected[key] = value;
        ASSERT_EQ(clicks().size(), 1u);
        EXPECT_EQ(clicks()[0], expected);
        // The whole list is compared, so a second answer or one left from the previous tap would
        // fail here.
        EXPECT_EQ(surface.press().pressAnswers, (std::vector<PressAnswer>{{tap.kind, tap.index, rowKey, "", ""}}));
        // Work is scheduled along with the answer, so that it can be taken back if the host stays
        // silent.
        EXPECT_TRUE(surface.press().pressAnswerWork.has_value());

        switch (tap.paint) {
        // The state alone is checked here, since a new snapshot brings its own layout.
        case Paint::snapshot: EXPECT_EQ(surface.snapshot().state, *tap.shows); break;
        case Paint::relayout:
            EXPECT_EQ(surface.snapshot().state, SurfaceState::notif);
            EXPECT_GT(surface.rides().relayoutCount, layouts);
            // A relayout comes with a rebuild, so both counters have to rise; a plain rebuild
            // leaves the first one alone.
            EXPECT_GT(surface.rides().rebuildCount, rebuilds);
            break;
        case Paint::rebuild:
            EXPECT_EQ(surface.rides().relayoutCount, layouts);
            EXPECT_GT(surface.rides().rebuildCount, rebuilds);
            break;
        case Paint::inPlace:
            EXPECT_EQ(surface.rides().relayoutCount, layouts);
            EXPECT_EQ(surface.rides().rebuildCount, rebuilds);
            break;
        }
        // The other two kinds lay the surface out again, which can set a new target, so a
        // comparison with the old one would mean nothing.
        if (tap.paint != Paint::snapshot && tap.paint != Paint::relayout) {
            EXPECT_EQ(surface.spring().target, tap.nudge ? Surface::nudgedTarget(target, tap.nudge->dw, tap.nudge->dh) : target);
        }
        const auto& restore = surface.press().pressRestore;
        if (tap.restore == Restore::dropped) {
            EXPECT_FALSE(restore.has_value());
        } else {
            ASSERT_TRUE(restore.has_value());
            // Kept and saved look alike here, because a point is already held and saving doesn't
            // replace it. What a tap saves by itself is tested further down.
            EXPECT_EQ(restore->state, SurfaceState::notice) << "a held restore point is kept by every restorable tap";
        }
    }
}

TEST_F(TapTargets, WithoutAGateEpochOrTurnTheClickCarriesOnlyItsOwnKeys) {
    for (const auto& tap : taps()) {
        SCOPED_TRACE(tap.target);
        view("notif", notifPayload);
        // The gate is cleared after the view, so that nothing the view put there is left at the
        // press.
        noGate();
        sent.clear();
        tap.press(*this);
        Json expected{{"t", "click"}, {"target", tap.target}};
        for (const auto& [key, value] : tap.extra.items()) expected[key] = value;
        ASSERT_EQ(clicks().size(), 1u);
        EXPECT_EQ(clicks()[0], expected);
    }
    sent.clear();
    // The hide button is not in the table because it leaves no answer; its click is tested on its
    // own.
    surface.restHideTapped();
    EXPECT_EQ(clicks(), (std::vector<Json>{Json{{"t", "click"}, {"target", "hide"}}}));
}

TEST_F(TapTargets, ARestorableSnapshotTapSavesWhatWasShownBeforeIt) {
    const std::function<void(Surface&)> presses[] = {[](Surface& s) { s.retryTapped(); },
                                                     [](Surface& s) { s.dropRecordTapped(); }};
    for (const auto& press : presses) {
        view("error", R"({"message":"It broke","retryable":true})");
        // Copied before the press, which replaces the snapshot with the state it shows as its
        // answer.
        const Json shown = surface.snapshot().payload;
        press(surface);
        ASSERT_TRUE(surface.press().pressRestore.has_value());
        // No point is seeded in this test, so the taps have to store the error view themselves.
        EXPECT_EQ(surface.press().pressRestore->state, SurfaceState::error);
        EXPECT_EQ(surface.press().pressRestore->payload, shown);
    }
}

TEST_F(TapTargets, TheHintsCloseSendsHideAndLeavesNoAnswer) {
    view("hint", "{}", 7, "t1");
    sent.clear();
    surface.restHideTapped();
    EXPECT_EQ(clicks(), std::vector<Json>{Json::parse(R"({"t":"click","target":"hide","epoch":7,"turnId":"t1"})")});
    EXPECT_TRUE(surface.press().pressAnswers.empty());
    // With no answer there is nothing to expire, so no timeout may be waiting either.
    EXPECT_FALSE(surface.press().pressAnswerWork.has_value());
}

TEST_F(TapTargets, TheCardStampReadsOnlyANumber) {
    struct Case {
        const char* card;
        Json stamp;
    };
    // Fractions are cut off towards zero, so 3.7 gives 3 and -2.5 gives -2. Numbers beyond 64 bits
    // stop at the nearest limit instead of overflowing. Text, lists, booleans and null give an
    // empty stamp, as a missing card does.
    const std::vector<Case> cases{
        {"3", {{"card", 3}}},
        {"3.7", {{"card", 3}}},
        {"-2.5", {{"card", -2}}},
        {"0", {{"card", 0}}},
        {"1e300", {{"card", std::numeric_limits<std::int64_t>::max()}}},
        {"-1e300", {{"card", std::numeric_limits<std::int64_t>::min()}}},
        {"\"3\"", Json::object()},
        {"[1]", Json::object()},
        {"true", Json::object()},
        {"null", Json::object()},
    };
    for (const auto& c : cases) {
        view("notif", std::string(R"({"items":[{"message":"a"}],"count":1,"card":)") + c.card + "}");
        EXPECT_EQ(surface.cardStamp(), c.stamp) << c.card;
    }
    view("notif", R"({"items":[{"message":"a"}],"count":1})");
    EXPECT_EQ(surface.cardStamp(), Json::object());
    sent.clear();
    surface.notifTapped();
    // An empty stamp leaves the key out of the click altogether; it isn't sent as null or 0.
    EXPECT_FALSE(clicks().at(0).contains("card"));
}

TEST_F(TapTargets, RowKeysAreThoseOfTheRowsAsShown) {
    // Without ids the two x rows have identical content, so their keys must differ by their place
    // among equals.
    view("notif", R"({"items":[{"message":"x"},{"message":"x"},{"message":"y"}],"count":3})");
    const auto keys = Surface::notifRowKeys(surface.snapshot().payload["items"]);
    // An index before the first row or past the last one gives an empty key and no error.
    EXPECT_EQ(surface.notifRowKeyAt(-1), "");
    EXPECT_EQ(surface.notifRowKeyAt(3), "");
    EXPECT_EQ(surface.notifRowKeyAt(1), keys[1]);

    // Row 0 dismissed twice: both clicks name index 0, the answers two different items.
    sent.clear();
    // The same button is pressed twice, as happens when the row below moves up under the pointer
    // before the host has replied.
    auto first = row(0);
    surface.notifDismissTapped(*first);
    surface.notifDismissTapped(*first);
    ASSERT_EQ(clicks().size(), 2u);
    EXPECT_EQ(clicks()[0]["index"], 0);
    EXPECT_EQ(clicks()[1]["index"], 0);
    ASSERT_EQ(surface.press().pressAnswers.size(), 2u);
    // The second "x" counts as the first of its kind once the first is gone.
    EXPECT_EQ(surface.press().pressAnswers[0].rowKey, keys[0]);
    EXPECT_EQ(surface.press().pressAnswers[1].rowKey, keys[0]);
    // The equal keys don't collapse into one dismissal: the answers are applied one after the
    // other, and each removes an x from the rows the previous one left.
    EXPECT_EQ(surface.effectivePayload()["items"], Json::parse(R"([{"message":"y"}])"));
    // Row 0 is now the y, which still has the key it had as the third row.
    EXPECT_EQ(surface.notifRowKeyAt(0), keys[2]);
    EXPECT_EQ(surface.notifRowKeyAt(1), "");

    // Items that are not a list of objects have no keys; the answer matches by index.
    for (const char* items : {R"("x")", R"([1,2])", R"({"a":1})"}) {
        view("notif", std::string(R"({"count":2,"items":)") + items + "}");
        EXPECT_EQ(surface.notifRowKeyAt(0), "") << items;
        surface.notifItemTapped(*row(0));
        // The answer is recorded all the same, with index 0 and an empty key.
        EXPECT_EQ(surface.press().pressAnswers.back(), (PressAnswer{Kind::notifItem, 0, "", "", ""})) << items;
    }
}

TEST_F(TapTargets, ANotificationRowIsLatchedUntilItsAnswerExpires) {
    view("notif", notifPayload);
    auto button = row(0);
    surface.notifItemTapped(*button);
    // The latch disables the button as well, so the row can't be pressed again while its answer
    // stands.
    EXPECT_TRUE(button->pressLatched);
    EXPECT_FALSE(button->isEnabled());
    // Just past the timeout with no reply from the host; the row must then be usable again.
    rig.advance(Surface::pressAnswerTimeout + 0.01);
    EXPECT_FALSE(button->pressLatched);
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(TapTargets, DropTypeOpensATypingReplyCarryingTheDroppedChips) {
    struct Case {
        const char* payload;
        std::optional<Json> chips;
    };
    // The chips are carried over only when they are a list. A plain string is left out, just like
    // a missing value.
    const std::vector<Case> cases{
        {R"({"chips":["a.txt","b.txt"],"dropActions":true})", Json{"a.txt", "b.txt"}},
        {R"({"dropActions":true})", std::nullopt},
        {R"({"chips":"a.txt","dropActions":true})", std::nullopt},
    };
    for (const auto& c : cases) {
        view("notice", c.payload);
        surface.dropTypeTapped();
        const Json& shown = surface.snapshot().payload;
        EXPECT_EQ(surface.snapshot().state, SurfaceState::reply) << c.payload;
        EXPECT_EQ(shown.value("typeRow", false), true);
        EXPECT_EQ(shown.value("composeFocus", false), true);
        EXPECT_EQ(shown.value("composeFocusAuto", false), true);
        // Comparing optionals keeps a payload without the key apart from one that holds a wrong or
        // null value.
        EXPECT_EQ(shown.contains("chips") ? std::optional<Json>(shown["chips"]) : std::nullopt, c.chips) << c.payload;
    }
}

TEST_F(TapTargets, SendWithAnOpenEditorWhoseSubmitIsRefusedSendsAndPaintsNothing) {
    view("reply", R"({"draft":{"body":"hello","revision":1}})");
    SurfaceLabAccess::snapshot(surface).editingDraft = true;
    // The editor is put in place by hand with no text typed, and editingDraft marks it as open, so
    // send has to go through its submit first.
    SurfaceLabAccess::editors(surface).editField = std::make_shared<DraftEditTextView>(platform::Rect{0, 0, 100, 40});
    const auto layouts = surface.rides().relayoutCount;
    sent.clear();
    surface.sendTapped();
    // A refused submit ends the tap before the click, so the host hears nothing and no answer or
    // layout follows.
    EXPECT_TRUE(clicks().empty());
    EXPECT_TRUE(surface.press().pressAnswers.empty());
    EXPECT_EQ(surface.rides().relayoutCount, layouts);
}

TEST_F(TapTargets, SendWithoutAnEditorGivesUpTheKeyBeforeItsClick) {
    view("reply", R"({"draft":{"body":"hello"}})");
    auto& window = SurfaceLabAccess::window(surface);
    window.allowKey = true;
    sent.clear();
    surface.sendTapped();
    // The window has to stop taking the keyboard when the draft is sent without an editor.
    EXPECT_FALSE(window.allowKey);
    ASSERT_EQ(clicks().size(), 1u);
    EXPECT_EQ(clicks()[0]["target"], "send");
    // The answer lies over the host's payload: the draft is shown as busy sending although the
    // host hasn't said so.
    EXPECT_EQ(surface.effectivePayload()["draft"]["busy"], "send");
}

TEST_F(TapTargets, TheSnapshotRunSendsEveryClickAndLatchesRowsButPaintsNoAnswer) {
    // The snapshot mode holds for the scope of this object, so it covers the whole table and the
    // button at the end.
    testing::ModeRun run(RunMode::snapshot);
    for (const auto& tap : taps()) {
        SCOPED_TRACE(tap.target);
        view("notif", notifPayload);
        sent.clear();
        const auto layouts = surface.rides().relayoutCount;
        tap.press(*this);
        EXPECT_EQ(clicks().size(), 1u);
        EXPECT_TRUE(surface.press().pressAnswers.empty());
        // Even taps that would switch to another state leave the notification on screen in this
        // mode.
        EXPECT_EQ(surface.snapshot().state, SurfaceState::notif);
        EXPECT_EQ(surface.rides().relayoutCount, layouts);
    }
    auto button = row(0);
    surface.notifItemTapped(*button);
    // The latch belongs to the button and not to the painted answer, so it is set here too.
    EXPECT_TRUE(button->pressLatched);
}

TEST_F(TapTargets, AnEventsOwnKeysWinOverTheStamp) {
    view("reply", "{}", 7, "t1");
    sent.clear();
    // The event brings its own t and target as well, and these replace the click type and the name
    // passed in.
    surface.emitEvent("x", {{"epoch", 99}, {"turnId", "mine"}, {"t", "other"}, {"target", "y"}});
    EXPECT_EQ(sent.at(0), Json::parse(R"({"t":"other","target":"y","epoch":99,"turnId":"mine"})"));
    sent.clear();
    surface.emitTyped("typing", {{"epoch", 1}});
    // The two stamps are decided separately: the epoch given here is kept, and the missing turn is
    // filled in from the gate.
    EXPECT_EQ(sent.at(0), Json::parse(R"({"t":"typing","epoch":1,"turnId":"t1"})"));
}

} // namespace
} // namespace notch
