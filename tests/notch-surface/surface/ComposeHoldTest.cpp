// "composeState" as the host hears it: sent only when focus, text or hold
// change, all false at rest, and a hold nobody works in lapses after 600 s of
// the manual clock.
#include "tests/notch-surface/surface/ComposeTestSupport.h"

namespace notch {
namespace {

using platform::Json;

class ComposeHold : public testing::ComposeFieldFixture {
public:
    // The triples sent, as {"focused","hasText","holds"} without the envelope.
    std::vector<Json> states() const {
        std::vector<Json> out;
        for (const auto& event : sentOf("composeState")) {
            out.push_back({{"focused", event["focused"]}, {"hasText", event["hasText"]}, {"holds", event["holds"]}});
        }
        return out;
    }
    static Json triple(bool focused, bool hasText, bool holds) {
        return {{"focused", focused}, {"hasText", hasText}, {"holds", holds}};
    }
    // Submits what the field holds, as Return does; the field the rebuild kept or made stays in hand.
    void submit() {
        field->doCommand("insertNewline:");
        if (auto now = std::dynamic_pointer_cast<ComposeTextView>(SurfaceLabAccess::reader(surface).composeView)) field = now;
    }
};

TEST(ComposeHoldRules, TheTripleAndTheTimeoutGate) {
    EXPECT_EQ(Surface::composeStatePayload(true, false), Json::parse(R"({"focused":true,"hasText":false,"holds":true})"));
    EXPECT_EQ(Surface::composeStatePayload(false, true), Json::parse(R"({"focused":false,"hasText":true,"holds":true})"));
    EXPECT_EQ(Surface::composeStatePayload(false, false), Json::parse(R"({"focused":false,"hasText":false,"holds":false})"));
    struct Case {
        bool holds, focused, untouched, arms;
    };
    const std::vector<Case> cases{
        {false, false, false, false}, {false, true, true, false}, // nothing held, nothing to lapse
        {true, false, false, true},   {true, false, true, true},  // text left in an unfocused field
        {true, true, true, true},                                 // focus kept after a submit, untouched
        {true, true, false, false},                               // a user at work is never timed out
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Surface::composeHoldTimeoutArms(c.holds, c.focused, c.untouched), c.arms)
            << c.holds << c.focused << c.untouched;
    }
}

TEST_F(ComposeHold, FocusAndTheFirstCharacterAreNewsFurtherTypingIsNot) {
    view("reply", R"({"replyText":"hi"})", 3, "t1");
    install();
    sent.clear();
    surface.beginKey(*field);
    type("a");
    type("bc");
    EXPECT_EQ(states(), (std::vector<Json>{triple(true, false, true), triple(true, true, true)}));
    const Json first = sentOf("composeState").at(0);
    EXPECT_EQ(first["epoch"], 3) << "stamped as the gate says";
    EXPECT_EQ(first["turnId"], "t1");
    EXPECT_EQ(first.size(), 6u) << first.dump();
}

TEST_F(ComposeHold, AtRestTheStateReadsAllFalseWhateverTheFieldHolds) {
    view("reply");
    install();
    surface.beginKey(*field);
    type("kept");
    sent.clear();
    view("dormant");
    EXPECT_EQ(states(), std::vector<Json>{triple(false, false, false)});
    // The field keeps its text, but at rest it holds nothing, and nothing lapses.
    sent.clear();
    rig.advance(Surface::composeHoldTimeoutSec * 2);
    EXPECT_TRUE(states().empty());
}

TEST_F(ComposeHold, AKeptFocusLapsesAfterTenMinutesOnceAndTypingCancelsIt) {
    view("reply");
    install();
    surface.beginKey(*field);
    type("first line");
    submit();
    ASSERT_TRUE(surface.compose().composeFocused) << "the field keeps focus after a submit";
    ASSERT_TRUE(surface.composeEditing().composeAutoFocusedUntouched);
    sent.clear();
    rig.advance(Surface::composeHoldTimeoutSec - 0.01);
    EXPECT_TRUE(states().empty());
    rig.advance(0.01);
    EXPECT_EQ(states(), std::vector<Json>{triple(true, false, false)});
    rig.advance(Surface::composeHoldTimeoutSec * 3);
    EXPECT_EQ(states().size(), 1u) << "one lapse only";

    // The next change is news again, and a user at work is never timed out.
    type("x");
    EXPECT_EQ(states().back(), triple(true, true, true));
    submit();
    sent.clear();
    rig.advance(300);
    type("y");
    rig.advance(Surface::composeHoldTimeoutSec * 2);
    EXPECT_EQ(states(), std::vector<Json>{triple(true, true, true)}) << "typing at 300 s cancelled the lapse";
}

TEST_F(ComposeHold, TextLeftInAnUnfocusedFieldLapsesAndEveryStateEventRestartsTheClock) {
    view("reply");
    install();
    surface.beginKey(*field);
    type("draft");
    surface.endKeyIfNeeded();
    sent.clear();
    rig.advance(400);
    surface.emitComposeState(); // same triple: nothing sent, the clock starts again
    rig.advance(599);
    EXPECT_TRUE(states().empty());
    rig.advance(1);
    EXPECT_EQ(states(), std::vector<Json>{triple(false, true, false)});
}

TEST_F(ComposeHold, AResetMakesTheNextStateNews) {
    view("reply");
    install();
    sent.clear();
    surface.emitComposeState();
    surface.emitComposeState();
    EXPECT_EQ(states(), std::vector<Json>{triple(false, false, false)}) << "the first is always news, the second not";
    surface.resetCompose();
    EXPECT_EQ(states(), std::vector<Json>(2, triple(false, false, false)));
}

TEST_F(ComposeHold, TheLabModesKeepTheValuesButSendNothingAndRunNoTimer) {
    testing::LabRun lab;
    view("reply");
    install();
    surface.beginKey(*field);
    type("lab");
    EXPECT_TRUE(states().empty());
    EXPECT_EQ(surface.compose().lastComposeState, true);
    EXPECT_EQ(surface.compose().lastComposeHasText, true);
    EXPECT_FALSE(surface.compose().composeHoldTimer);
    surface.endKeyIfNeeded();
    EXPECT_FALSE(surface.compose().composeHoldTimer) << "text left behind lapses in the normal run only";
}

} // namespace
} // namespace notch
