// The compose row's dictation, driven by mic presses, keys and host lines on a
// manual clock: the phase machine, the safety reset, which host phases and
// words a capture takes, the levels, and where dictated words land.
#include "notch-surface/view/FirstMouseButton.h"
#include "platform/ui/Application.h"
#include "platform/core/Utf8.h"
#include "tests/notch-surface/surface/ComposeTestSupport.h"

#include <cmath>
#include <limits>
#include <regex>

namespace notch {
namespace {

using platform::TextRange;

// Tests reach the dictation state two ways. phase and words feed host lines through
// surface.handle, the way a real message arrives, while standIn and editing() write the state
// directly to start from a chosen point. What the surface sends back is read from the fixture's
// list of sent events. A test that checks ops after standIn therefore sees just what its own input
// caused.
class Dictation : public testing::ComposeFieldFixture {
public:
    // The row as a capture left it: this phase, capture "cap-1", anchor at the end.
    void standIn(const std::string& phase) {
        // Writing the phase directly skips the mic press, so no event is sent, no capture number
        // is used and no safety timer starts. The id lists and the send-on-land flag stay as they
        // were, which is why looping tests reset those themselves.
        editing().rowDictation = phase;
        editing().dictationCaptureId = "cap-1";
        // Before install() there is no field, so the anchor falls back to a caret at 0. With text
        // already in the field it is a caret after the last unit, so call standIn after setting
        // the text.
        editing().dictationAnchor = TextRange{field ? field->length() : 0, 0};
    }

    // Ops come back in the order they were sent, so comparing with a whole list also proves that
    // nothing extra went out. An event without an op shows up as an empty string instead of being
    // skipped.
    std::vector<std::string> micOps() const {
        std::vector<std::string> ops;
        for (const auto& event : sentOf("composeMic")) ops.push_back(event.value("op", ""));
        return ops;
    }

    void phase(const std::string& phase, const std::string& captureId, const std::string& reason = "") {
        platform::Json line{{"t", "composeDictation"}, {"phase", phase}, {"captureId", captureId}};
        // The key is left out when there is no reason, so these lines exercise an absent reason,
        // not an empty one.
        if (!reason.empty()) line["reason"] = reason;
        surface.handle(line);
    }

    // The session id is in the line even when empty. An empty one names no session, so the words
    // are not checked against the draft's session.
    void words(const std::string& text, const std::string& captureId, const std::string& sessionId = "") {
        surface.handle({{"t", "composeInsert"}, {"text", text}, {"captureId", captureId}, {"sessionId", sessionId}});
    }

    // This is a reference to the live field, so each call reads the phase as it is now, and a
    // reference kept across an input would change with it.
    const std::string& row() { return editing().rowDictation; }
    const std::string& whisper() const { return surface.whisperText(Surface::WhisperKind::compose); }
};

// The selection (6, 5) covers "world", and the anchor has to keep its length as well as its place,
// because landing words replace the anchored range.
TEST_F(Dictation, TheMicOpensACaptureWithAFreshIdAtTheClampedSelection) {
    install();
    type("hello world");
    field->setSelectedRange({6, 5});
    surface.micPressed();
    ASSERT_EQ(sentOf("composeMic").size(), 1u);
    const auto toggle = sentOf("composeMic")[0];
    EXPECT_EQ(toggle["op"], "toggle");
    const std::string first = toggle["captureId"];
    EXPECT_TRUE(std::regex_match(first, std::regex("mic-1-[0-9A-F]{8}"))) << first;
    // With a view in place the event also carries epoch and turnId, as the last test shows, so an
    // exact count catches a stamp sent too early.
    EXPECT_EQ(toggle.size(), 3u) << "no stamp before a view: " << toggle.dump();
    EXPECT_EQ(row(), "opening");
    EXPECT_EQ(editing().dictationAnchor, (TextRange{6, 5}));
    EXPECT_TRUE(surface.compose().composeFocused) << "the mic gives the field the keys";

    // The first capture has to end before the second press. While the row is still opening,
    // another press asks for a stop and keeps the same id.
    field->doCommand("cancelOperation:");
    surface.micPressed();
    const std::string second = sentOf("composeMic").back()["captureId"];
    EXPECT_TRUE(std::regex_match(second, std::regex("mic-2-[0-9A-F]{8}"))) << second;
    // Dropping six characters removes "mic-1-" and "mic-2-", so this compares the hex parts alone.
    // The counters by themselves would make the full ids differ.
    EXPECT_NE(first.substr(6), second.substr(6));
}

// install() is left out on purpose, so there is no field. The press must return before it counts,
// leaving the sequence at 0, so that the first real capture is still numbered 1.
TEST_F(Dictation, WithoutAFieldTheMicDoesNothing) {
    surface.micPressed();
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(row(), "idle");
    EXPECT_EQ(editing().micCaptureSeq, 0);
}

TEST_F(Dictation, TheMicButtonPressesTheMic) {
    install();
    surface.addComposeMic({300, 20, 28, 28});
    FirstMouseButton* button = surface.composeMicButton();
    ASSERT_NE(button, nullptr);
    // The action is dispatched by its name with the button as sender, so this covers the wiring
    // from the button to the same press the other tests call directly.
    EXPECT_TRUE(surface.performAction("micTapped", *button));
    EXPECT_EQ(micOps(), std::vector<std::string>{"toggle"});
}

// Every cell of the phase machine: the input, the phase after it, the op sent,
// whether the capture was retired and where the send-on-land flag stands.
TEST_F(Dictation, EachInputMovesEachPhaseAsTheMachineSays) {
    enum class Input { mic, enter, typing, escape, focusLoss, rowGone };
    struct Case {
        const char* phase;
        Input input;
        const char* after;
        const char* op; // "" for none
        bool retired;
        bool sendOnLand;
        bool taken; // Return was taken, or Escape consumed
    };
    using I = Input;
    // A stop sent while opening leaves the phase alone, whereas a stop sent while listening moves
    // the row to transcribing at once, without waiting for the host. Typing cancels a capture that
    // is opening or failed but only stops one that is listening, so words already spoken can still
    // land. Return on "denied" sends a cancel yet retires nothing, unlike Return on "failed".
    const std::vector<Case> cases{
        {"opening", I::mic, "opening", "stop", false, false, false},
        {"listening", I::mic, "transcribing", "stop", false, false, false},
        {"transcribing", I::mic, "transcribing", "", false, false, false},
        {"failed", I::mic, "transcribing", "retry", false, false, false},
        {"denied", I::mic, "denied", "settings", false, false, false},
        {"off", I::mic, "off", "", false, false, false},
        {"idle", I::enter, "idle", "", false, false, false},
        {"opening", I::enter, "opening", "stop", false, true, true},
        {"listening", I::enter, "transcribing", "stop", false, true, true},
        {"transcribing", I::enter, "transcribing", "", false, true, true},
        {"failed", I::enter, "idle", "cancel", true, false, false},
        {"denied", I::enter, "idle", "cancel", false, false, false},
        {"off", I::enter, "off", "", false, false, false},
        {"idle", I::typing, "idle", "", false, false, false},
        {"opening", I::typing, "idle", "cancel", true, false, false},
        {"listening", I::typing, "transcribing", "stop", false, false, false},
        {"transcribing", I::typing, "transcribing", "", false, false, false},
        {"failed", I::typing, "idle", "cancel", true, false, false},
        {"denied", I::typing, "denied", "", false, false, false},
        {"off", I::typing, "off", "", false, false, false},
        {"idle", I::escape, "idle", "", false, false, false},
        {"opening", I::escape, "idle", "cancel", true, false, true},
        {"listening", I::escape, "idle", "cancel", true, false, true},
        {"transcribing", I::escape, "idle", "cancel", true, false, true},
        {"failed", I::escape, "idle", "cancel", true, false, true},
        {"denied", I::escape, "denied", "", false, false, false},
        {"off", I::escape, "off", "", false, false, false},
        {"opening", I::focusLoss, "opening", "", false, false, false},
        {"listening", I::focusLoss, "transcribing", "stop", false, false, false},
        {"transcribing", I::focusLoss, "transcribing", "", false, false, false},
        {"failed", I::focusLoss, "failed", "", false, false, false},
        {"idle", I::rowGone, "idle", "", false, false, false},
        {"opening", I::rowGone, "opening", "stop", false, false, false},
        {"listening", I::rowGone, "transcribing", "stop", false, false, false},
        {"transcribing", I::rowGone, "transcribing", "", false, false, false},
        {"failed", I::rowGone, "failed", "", false, false, false},
    };
    install();
    for (const auto& c : cases) {
        // The input appears as its number in the enum's order, so "listening input 3" in a failure
        // message means Escape while listening.
        const std::string name = std::string(c.phase) + " input " + std::to_string(static_cast<int>(c.input));
        // The text is cleared before standIn so that the anchor comes from the empty field, and so
        // that whatever this edit did to the phase is overwritten. The sent list is cleared last,
        // just before the input under test.
        field->setString("");
        editing().retiredCaptureIds.clear();
        editing().dictationSendOnLand = false;
        standIn(c.phase);
        sent.clear();
        // Inputs that report nothing leave this false, so their rows in the table carry false as
        // well.
        bool taken = false;
        switch (c.input) {
        case I::mic: surface.micPressed(); break;
        case I::enter: taken = surface.dictationEnterTakes(); break;
        case I::typing: type("x"); break;
        case I::escape: taken = surface.dictationEscapes(); break;
        case I::focusLoss: surface.dictationFocusLeft(); break;
        case I::rowGone: {
            // dictationRowLeft has to see a surface without its compose view, so the view is taken
            // away for the call and put back afterwards. Without putting it back, later cases
            // would run with no row.
            auto kept = SurfaceLabAccess::reader(surface).composeView;
            SurfaceLabAccess::reader(surface).composeView = nullptr;
            surface.dictationRowLeft();
            SurfaceLabAccess::reader(surface).composeView = kept;
            break;
        }
        }
        EXPECT_EQ(row(), c.after) << name;
        EXPECT_EQ(micOps(), std::string(c.op).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.op}) << name;
        // Whatever the op, it must name the capture the row was in. A new id here would make the
        // host act on a capture it does not know.
        for (const auto& event : sentOf("composeMic")) EXPECT_EQ(event["captureId"], "cap-1") << name;
        EXPECT_EQ(editing().retiredCaptureIds.size(), c.retired ? 1u : 0u) << name;
        EXPECT_EQ(editing().dictationSendOnLand, c.sendOnLand) << name;
        EXPECT_EQ(taken, c.taken) << name;
    }
}

TEST_F(Dictation, OffWhispersThatVoiceTypingIsOff) {
    install();
    standIn("off");
    surface.micPressed();
    EXPECT_EQ(whisper(), "Voice typing is off right now");
}

// The row reaches "idle" through the words themselves; the host's "idle" with reason "landed"
// comes after. That later line must not submit again, and the repeated words are refused because
// their id is already on the landed list.
TEST_F(Dictation, ReturnDuringACaptureSubmitsTheFieldOnceWhenTheWordsLand) {
    install();
    type("send");
    surface.micPressed();
    const std::string id = editing().dictationCaptureId;
    phase("listening", id);
    field->doCommand("insertNewline:");
    EXPECT_EQ(row(), "transcribing");
    EXPECT_TRUE(sentOf("typeSubmit").empty()) << "Return waits for the words";
    // In transcribing the stop has already gone out, so a second Return just leaves send-on-land
    // set. It must not submit the half-finished "send".
    field->doCommand("insertNewline:");
    EXPECT_TRUE(sentOf("typeSubmit").empty());
    words("this please", id);
    ASSERT_EQ(sentOf("typeSubmit").size(), 1u);
    EXPECT_EQ(sentOf("typeSubmit")[0]["text"], "send this please");
    phase("idle", id, "landed");
    words("this please", id);
    EXPECT_EQ(sentOf("typeSubmit").size(), 1u) << "the same words twice are refused";
}

// The anchor starts at 5, after "draft". Typing "!" at 5 pushes it to 6, so the words join after
// the mark with one seam space: "draft! more". The typing also withdraws the earlier Return, so
// the user has to press it again to send.
TEST_F(Dictation, TypingAfterReturnLetsTheWordsLandUnsent) {
    install();
    type("draft");
    surface.micPressed();
    const std::string id = editing().dictationCaptureId;
    phase("transcribing", id);
    EXPECT_TRUE(surface.dictationEnterTakes());
    type("!");
    EXPECT_FALSE(editing().dictationSendOnLand);
    words("more", id);
    EXPECT_EQ(field->string(), "draft! more");
    EXPECT_TRUE(sentOf("typeSubmit").empty());
}

// Whitespace alone trims to nothing, so the field keeps its text, but the call still returns true
// and notes the id as landed. Refusing blank words instead would leave the row stuck in
// transcribing and lose the waiting Return.
TEST_F(Dictation, BlankWordsLandAsNothingButStillEndTheCaptureAndSend) {
    install();
    type("as it is");
    standIn("transcribing");
    editing().dictationSendOnLand = true;
    EXPECT_TRUE(surface.applyComposeInsert(" \n\t ", "cap-1", ""));
    EXPECT_EQ(row(), "idle");
    EXPECT_EQ(editing().landedCaptureIds, std::vector<std::string>{"cap-1"});
    ASSERT_EQ(sentOf("typeSubmit").size(), 1u);
    EXPECT_EQ(sentOf("typeSubmit")[0]["text"], "as it is");
}

// The two steps put the clock at 3.99 s and then 4.01 s, one on each side of the limit. The row
// resets itself with the same wording as a failure reported by the host.
TEST_F(Dictation, AnUnansweredCaptureIsResetAfterFourSeconds) {
    install();
    surface.micPressed();
    rig.advance(3.99);
    EXPECT_EQ(row(), "opening");
    EXPECT_TRUE(whisper().empty());
    rig.advance(0.02);
    EXPECT_EQ(row(), "idle");
    EXPECT_EQ(whisper(), "Couldn't catch that. Tap to try again");
    EXPECT_EQ(micOps(), std::vector<std::string>{"toggle"}) << "the reset tells the host nothing";
}

TEST_F(Dictation, TheSafetyLeavesAnsweredNewerAndOfflineCapturesAlone) {
    install();
    // The host answered "opening" itself: the capture is the host's to end.
    surface.micPressed();
    // The answer names the phase the row is already in, so nothing visible changes, but it still
    // counts as an answer and disarms the reset.
    phase("opening", editing().dictationCaptureId);
    rig.advance(10);
    EXPECT_EQ(row(), "opening");

    // A capture cancelled and pressed again 3 s later runs its own 4 s.
    field->doCommand("cancelOperation:");
    surface.micPressed();
    rig.advance(3);
    field->doCommand("cancelOperation:");
    surface.micPressed();
    // The clock is now 4.5 s past the first press but only 1.5 s past the second. A timer left
    // over from the first capture would already have reset the row. The next step brings the
    // second capture to 4.1 s, past its own limit.
    rig.advance(1.5);
    EXPECT_EQ(row(), "opening") << "the first capture's item was cancelled";
    rig.advance(2.6);
    EXPECT_EQ(row(), "idle");

    for (RunMode mode : {RunMode::selftest, RunMode::probe, RunMode::snapshot}) {
        testing::ModeRun run(mode);
        // The previous pass leaves the row opening, where a press would mean stop. Going back to
        // idle makes each press start a new capture.
        standIn("idle");
        surface.micPressed();
        EXPECT_FALSE(editing().dictationSafety);
        rig.advance(10);
        EXPECT_EQ(row(), "opening") << "no safety timer offline";
    }
}

TEST_F(Dictation, HostPhasesTakeTheirCaptureAndAdoptOnlyBetweenCaptures) {
    struct Case {
        const char* name;
        const char* phaseBefore;
        const char* currentId;
        const char* messageId;
        const char* phase;
        const char* after;
        const char* idAfter;
    };
    // While a capture is opening, listening or transcribing, a line with a different id is
    // ignored. From idle or failed, a new id is adopted together with its phase. Landed and
    // retired ids are turned away before adoption is considered, so a late "listening" for a
    // finished capture cannot start the row again. An unknown or empty phase changes nothing even
    // when the id matches.
    const std::vector<Case> cases{
        {"no id yet: adopted", "idle", "", "host-1", "listening", "listening", "host-1"},
        {"an empty id applies to the current capture", "opening", "cap-1", "", "listening", "listening", "cap-1"},
        {"its own id", "opening", "cap-1", "cap-1", "listening", "listening", "cap-1"},
        {"another id while opening", "opening", "cap-1", "host-2", "listening", "opening", "cap-1"},
        {"another id while listening", "listening", "cap-1", "host-2", "idle", "listening", "cap-1"},
        {"another id while transcribing", "transcribing", "cap-1", "host-2", "idle", "transcribing", "cap-1"},
        {"another id between captures: adopted", "idle", "cap-1", "host-2", "listening", "listening", "host-2"},
        {"another id after a failure: adopted", "failed", "cap-1", "host-2", "opening", "opening", "host-2"},
        {"a landed id stays over", "idle", "cap-1", "landed-1", "listening", "idle", "cap-1"},
        {"a retired id stays over", "idle", "cap-1", "retired-1", "listening", "idle", "cap-1"},
        {"a retired id's idle, when not current", "off", "cap-1", "retired-1", "idle", "off", "cap-1"},
        {"not a phase", "opening", "cap-1", "cap-1", "paused", "opening", "cap-1"},
        {"an empty phase", "opening", "cap-1", "cap-1", "", "opening", "cap-1"},
    };
    install();
    for (const auto& c : cases) {
        // The state is written field by field because the current id differs between cases, and
        // standIn would set it to "cap-1". Both id lists are rewritten each time so that no case
        // depends on the one before.
        editing().rowDictation = c.phaseBefore;
        editing().dictationCaptureId = c.currentId;
        editing().landedCaptureIds = {"landed-1"};
        editing().retiredCaptureIds = {"retired-1"};
        phase(c.phase, c.messageId);
        EXPECT_EQ(row(), c.after) << c.name;
        EXPECT_EQ(editing().dictationCaptureId, c.idAfter) << c.name;
    }
}

// Here the retired id is also the current one, unlike in the table above, where a retired id that
// is not current cannot even bring "idle". Phases that end things are let through so the row can
// follow the host to rest; any that would show the capture as alive are not.
TEST_F(Dictation, ARetiredCaptureTakesOnlyIdleAndOff) {
    install();
    for (const char* p : {"opening", "listening", "transcribing", "failed", "denied"}) {
        standIn("idle");
        editing().retiredCaptureIds = {"cap-1"};
        phase(p, "cap-1");
        EXPECT_EQ(row(), "idle") << p;
    }
    standIn("idle");
    editing().retiredCaptureIds = {"cap-1"};
    phase("off", "cap-1");
    EXPECT_EQ(row(), "off");
    phase("idle", "cap-1");
    EXPECT_EQ(row(), "idle");
}

TEST_F(Dictation, AnEndingPhaseClearsSendOnLandAndTheAnchorByItsReason) {
    struct Case {
        const char* phase;
        const char* reason; // "" for none
        bool sendOnLand;
        bool anchor;
        const char* whisper;
    };
    // A failure drops the waiting Return but keeps the anchor, because a retry goes on with the
    // same capture and its words still need their place. The reasons "landed" and "capped" keep
    // the Return and drop the anchor, and a plain "idle" clears both. "busy" shows a whisper
    // without ending anything, so both stay.
    const std::vector<Case> cases{
        {"failed", "nothingHeard", false, true, "Didn't catch that"},
        {"failed", "", false, true, ""},
        {"idle", "landed", true, false, ""},
        {"idle", "capped", true, false, "Stopped at 5 minutes"},
        {"idle", "", false, false, ""},
        {"denied", "denied", false, false, "Vesk can't use the mic. Tap it for Settings"},
        {"off", "off", false, false, "Voice typing is off right now"},
        {"off", "landed", true, false, ""},
        {"listening", "busy", true, true, "Vesk is already listening"},
        {"transcribing", "", true, true, ""},
    };
    install();
    for (const auto& c : cases) {
        const std::string name = std::string(c.phase) + "/" + c.reason;
        // None of the cases has the phase "opening", so starting there makes each line a real
        // change of phase. A line repeating the current phase would do nothing to the fade.
        standIn("opening");
        editing().dictationSendOnLand = true;
        SurfaceLabAccess::editors(surface).micInkAt = -1;
        // The whisper is emptied first, so a case that expects none fails if the phase shows one
        // and is not misled by the previous case's text.
        surface.showWhisper(Surface::WhisperKind::compose, "");
        phase(c.phase, "cap-1", c.reason);
        EXPECT_EQ(row(), c.phase) << name;
        EXPECT_EQ(editing().dictationSendOnLand, c.sendOnLand) << name;
        EXPECT_EQ(editing().dictationAnchor.has_value(), c.anchor) << name;
        EXPECT_EQ(whisper(), c.whisper) << name;
        EXPECT_TRUE(editing().dictationAnswered) << name;
    }
}

TEST_F(Dictation, EveryReasonHasItsWhisperAndThePushedWordsWin) {
    const std::vector<std::tuple<const char*, const char*, const char*>> table{
        {"nothingHeard", "micNothingHeard", "Didn't catch that"},
        {"failed", "micFailed", "Couldn't catch that. Tap to try again"},
        {"denied", "micDenied", "Vesk can't use the mic. Tap it for Settings"},
        {"noDevice", "micNoDevice", "No microphone found"},
        {"inUse", "micInUse", "Another app is using the mic"},
        {"busy", "micBusy", "Vesk is already listening"},
        {"off", "micOff", "Voice typing is off right now"},
        {"signIn", "micSignIn", "Sign in again to use the mic"},
        {"capped", "micCapped", "Stopped at 5 minutes"},
        {"quota", "micQuota", "Your usage allowance is used up."},
        {"quotaUnverified", "micQuotaUnverified", "Couldn't check your usage allowance."},
    };
    // The lookup returns a string key and its default text. The key is what lets pushed strings
    // replace the default, so both have to match.
    for (const auto& [reason, key, text] : table) {
        auto found = Surface::dictationWhisper(reason);
        ASSERT_TRUE(found) << reason;
        EXPECT_EQ(found->first, key);
        EXPECT_EQ(found->second, text);
    }
    // The match is exact and case-sensitive: "Failed" finds nothing although "failed" does. A
    // capture that landed has nothing to explain, so it has no whisper either.
    for (const char* reason : {"landed", "", "Failed", "other"}) EXPECT_FALSE(Surface::dictationWhisper(reason)) << reason;

    // Only the "micInUse" string is replaced here. The whisper must then show the pushed words and
    // not the default "Another app is using the mic".
    config("{}", R"({"micInUse":"Mic taken"})");
    install();
    standIn("opening");
    phase("failed", "cap-1", "inUse");
    EXPECT_EQ(whisper(), "Mic taken");
}

TEST_F(Dictation, LevelsAreClampedKeptEightAndTakenOnlyWhileListening) {
    install();
    standIn("listening");
    // The value is pasted into the JSON unquoted, so a caller can send a number or, by passing its
    // own quotes, a string.
    auto level = [this](const std::string& value, const std::string& id = "cap-1") {
        send(R"({"t":"composeLevel","captureId":")" + id + R"(","level":)" + value + "}");
    };
    level("1.7");
    level("-0.2");
    level("0.5");
    // JSON has no way to write these two values, so they are passed in directly. Both become 0.
    // Infinity does not clamp to 1, so a broken reading shows as silence and not as a full bar.
    surface.applyComposeLevel(std::numeric_limits<double>::quiet_NaN(), "cap-1");
    surface.applyComposeLevel(std::numeric_limits<double>::infinity(), "cap-1");
    EXPECT_EQ(surface.editors().micLevels, (std::vector<double>{1, 0, 0.5, 0, 0}));
    level(R"("0.9")");
    level("0.9", "other");
    send(R"({"t":"composeLevel","captureId":"cap-1"})");
    EXPECT_EQ(surface.editors().micLevels.size(), 5u) << "a level that is no number, or another capture's, is ignored";
    // Five levels are held already: 1, 0, 0.5, 0, 0. Adding 0.1 to 0.4 makes nine, so the oldest,
    // the 1, falls off and eight remain.
    for (int i = 1; i <= 4; ++i) level("0." + std::to_string(i));
    EXPECT_EQ(surface.editors().micLevels, (std::vector<double>{0, 0.5, 0, 0, 0.1, 0.2, 0.3, 0.4}))
        << "the ninth drops the first";

    phase("transcribing", "cap-1");
    EXPECT_TRUE(surface.editors().micLevels.empty()) << "leaving listening empties the levels";
    level("0.7");
    EXPECT_TRUE(surface.editors().micLevels.empty());
}

TEST_F(Dictation, ListeningIsAnnouncedOnceAndTheMicLabelFollowsThePhase) {
    install();
    surface.addComposeMic({300, 20, 28, 28});
    std::vector<platform::AccessibilityAnnouncement> heard;
    auto token = rig.app.accessibilityAnnouncementRequested.add(
        [&heard](const platform::AccessibilityAnnouncement& a) { heard.push_back(a); });
    surface.micPressed();
    EXPECT_EQ(surface.composeMicButton()->accessibilityLabel(), "Stop dictating");
    const std::string id = editing().dictationCaptureId;
    // The clock moves between the press and the answer, and again before the repeated line, so a
    // fade started by mistake would carry a different start time from the one saved.
    rig.advance(0.05);
    phase("listening", id);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].text, "Listening\u2026");
    EXPECT_EQ(heard[0].priority, 50);
    EXPECT_EQ(heard[0].element, surface.composeMicButton());
    const double fadeAt = surface.editors().micInkAt;
    // The ink fades to 1.0 while listening and back to 0.45 for transcribing, which is also the
    // value the lab reset leaves.
    EXPECT_EQ(surface.editors().micInkTo, 1.0);
    rig.advance(0.05);
    phase("listening", id);
    EXPECT_EQ(heard.size(), 1u) << "the phase already current changes nothing";
    EXPECT_EQ(surface.editors().micInkAt, fadeAt) << "and starts no fade";
    phase("transcribing", id);
    EXPECT_EQ(surface.composeMicButton()->accessibilityLabel(), "Transcribing");
    EXPECT_EQ(surface.editors().micInkTo, 0.45);
    EXPECT_GE(surface.editors().micTranscribingAt, 0);
    phase("off", id);
    EXPECT_EQ(surface.composeMicButton()->accessibilityLabel(), "Dictate");
    // -1 stands for no transcribing under way. While transcribing it holds a value of 0 or more,
    // so leaving the phase has to put -1 back.
    EXPECT_EQ(surface.editors().micTranscribingAt, -1);
    // The handler writes to a local list by reference, while the app belongs to the fixture and
    // outlives this function. Removing the handler keeps it from writing to a list that is gone.
    rig.app.accessibilityAnnouncementRequested.remove(token);
}

// Where words land in the field: the splice, the seam spaces and the user's selection.
TEST_F(Dictation, WordsLandAtTheAnchorWithSeamSpacesAndTheSelectionKeptOrFollowing) {
    struct Case {
        const char* name;
        const char* text;
        std::optional<TextRange> anchor;
        TextRange selection;
        const char* words;
        const char* after;
        TextRange selectionAfter;
    };
    // Positions count UTF-16 units, so the emoji takes two. In "ab" with the anchor at 1, " hi "
    // adds four units and the caret goes from 1 to 5. In the shifted selection " there" adds six,
    // so 6 becomes 12 with its length kept. With an anchor at 2, inside the emoji's pair, the
    // splice moves back to 1 so the pair is not split. An anchor of (50, 3) in "abc" becomes a
    // caret at 3.
    const std::vector<Case> cases{
        {"between two letters", "ab", TextRange{1, 0}, {1, 0}, "hi", "a hi b", {5, 0}},
        {"before a full stop", "I said.", TextRange{6, 0}, {6, 0}, "so", "I said so.", {9, 0}},
        {"into an empty field", "", TextRange{0, 0}, {0, 0}, " hi ", "hi", {2, 0}},
        {"between spaces", "a  b", TextRange{2, 0}, {2, 0}, "hi", "a hi b", {4, 0}},
        {"caret moved before the anchor stays", "hello world", TextRange{5, 0}, {0, 0}, "there", "hello there world", {0, 0}},
        {"selection after the anchor shifts", "hello world", TextRange{5, 0}, {6, 5}, "there", "hello there world", {12, 5}},
        {"caret at the anchor's end follows", "hello world", TextRange{0, 5}, {5, 0}, "Hi", "Hi world", {2, 0}},
        {"the anchor's range selected follows", "hello world", TextRange{0, 5}, {0, 5}, "Hi", "Hi world", {2, 0}},
        {"no anchor: the selection", "hello world", std::nullopt, {11, 0}, "again", "hello world again", {17, 0}},
        {"an anchor past the end is clamped", "abc", TextRange{50, 3}, {3, 0}, "d", "abc d", {5, 0}},
        {"after an emoji", "a\U0001F44D!", TextRange{3, 0}, {3, 0}, "yes", "a\U0001F44D yes!", {7, 0}},
        {"inside an emoji's pair it goes before it", "a\U0001F44Db", TextRange{2, 0}, {0, 0}, "x", "a x \U0001F44Db", {0, 0}},
    };
    install();
    for (const auto& c : cases) {
        field->setString(c.text);
        field->setSelectedRange(c.selection);
        standIn("transcribing");
        // This comes last because standIn sets an anchor of its own at the end of the text, and
        // changing the text afterwards could shift the one under test.
        editing().dictationAnchor = c.anchor;
        EXPECT_TRUE(surface.applyComposeInsert(c.words, "cap-1", "")) << c.name;
        EXPECT_EQ(field->string(), c.after) << c.name;
        EXPECT_EQ(field->selectedRange(), c.selectionAfter) << c.name;
        EXPECT_EQ(row(), "idle") << c.name;
        EXPECT_FALSE(editing().dictationAnchor) << c.name;
        EXPECT_TRUE(micOps().empty()) << c.name << ": dictated words are not typing over the capture";
        // All cases use "cap-1", and an id on the landed list is refused, so without this the
        // second case would not land.
        editing().landedCaptureIds.clear();
    }
}

TEST_F(Dictation, TheSeamsTakeASpaceOnlyWhereWordsWouldRunTogether) {
    struct Case {
        const char* before;
        const char* words;
        const char* after;
        const char* joined;
    };
    // The result is just the piece to splice in, with its seam spaces, not the whole text. The
    // words are trimmed at both ends but keep their inner spaces. Tabs, newlines and the no-break
    // space count as space already there. Blank words give an empty string, not a lone space, even
    // between two letters.
    const std::vector<Case> cases{
        {"ab", "hi", "cd", " hi "},     {"", "hi", "", "hi"},
        {"a ", "hi", " b", "hi"},       {"a\n", "hi", "\nb", "hi"},
        {"a\u00A0", "hi", "\tb", "hi"}, {"a", "  hi there \n", "", " hi there"},
        {"a", " \n ", "b", ""},         {"\U0001F44D", "hi", "\U0001F44D", " hi "},
        {"", "hi", "e\u0301", "hi "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Surface::joinDictated(c.before, c.words, c.after), c.joined) << c.before << "|" << c.words << "|" << c.after;
    }
    // Closing marks attach to the word before them, so no space goes in front of them. The
    // straight quotes, which could open or close, are treated as closing.
    for (const char* closer : {".", ",", ";", ":", "!", "?", ")", "]", "}", "\"", "'", "\u2019", "\u201D", "\u00BB", "\u2026"}) {
        EXPECT_EQ(Surface::joinDictated("x", "hi", closer), " hi") << closer;
    }
    // An opening mark starts something new, so it gets a space before it, as a letter does. The
    // hyphen is handled the same way.
    for (const char* opener : {"(", "[", "\u201C", "-", "a"}) {
        EXPECT_EQ(Surface::joinDictated("x", "hi", opener), " hi ") << opener;
    }
}

TEST_F(Dictation, TheAnchorShiftRuleMovesCollapsesOrKeepsTheAnchor) {
    struct Case {
        TextRange edit;
        std::size_t inserted;
        TextRange anchor;
    };
    // The anchor stands at (10, 5).
    const std::vector<Case> cases{
        {{0, 0}, 4, {14, 5}}, {{10, 0}, 4, {14, 5}}, {{3, 7}, 2, {5, 5}},   {{3, 7}, 0, {3, 5}},   {{11, 0}, 4, {15, 0}},
        {{9, 2}, 1, {10, 0}}, {{14, 3}, 0, {14, 0}}, {{15, 0}, 4, {10, 5}}, {{15, 2}, 0, {10, 5}}, {{40, 0}, 9, {10, 5}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Surface::shiftDictationAnchor({10, 5}, c.edit, c.inserted), c.anchor)
            << c.edit.location << "," << c.edit.length << " +" << c.inserted;
    }
    // For a caret anchor an insert at 4 lies both at its start and at its end. The shift has to
    // win, or words would land before what the user just typed there.
    EXPECT_EQ(Surface::shiftDictationAnchor({4, 0}, {4, 0}, 2), (TextRange{6, 0})) << "an insert at a caret anchor pushes it";
    EXPECT_EQ(Surface::shiftDictationAnchor({4, 0}, {5, 0}, 2), (TextRange{4, 0}));
}

// Three undo steps must stay apart: the typed "hello", the dictated " there" with its seam space,
// and the typed "!". If the words merged with typing on either side, one undo would remove too
// much.
TEST_F(Dictation, DictatedWordsAreOneUndoStepOfTheirOwn) {
    install();
    type("hello");
    standIn("transcribing");
    words("there", "cap-1");
    EXPECT_EQ(field->string(), "hello there");
    type("!");
    field->doCommand("undo:");
    EXPECT_EQ(field->string(), "hello there");
    field->doCommand("undo:");
    EXPECT_EQ(field->string(), "hello");
    field->doCommand("redo:");
    EXPECT_EQ(field->string(), "hello there");
}

TEST_F(Dictation, WordsThatAreNotTheCurrentCapturesAreRefused) {
    install();
    SurfaceLabAccess::compose(surface).composeDraftSessionId = "s-1";
    struct Case {
        const char* name;
        const char* currentId;
        const char* text;
        const char* captureId;
        const char* sessionId;
    };
    // A refusal returns false and leaves text and phase untouched, so the right words can still
    // arrive. An empty capture id is refused even when the current id is empty too, so two empty
    // ids do not count as a match.
    const std::vector<Case> cases{
        {"no words", "cap-1", "", "cap-1", ""},
        {"no capture id", "", "hi", "", ""},
        {"a landed capture", "landed-1", "hi", "landed-1", ""},
        {"a retired capture", "retired-1", "hi", "retired-1", ""},
        {"another capture", "cap-1", "hi", "cap-2", ""},
        {"another session", "cap-1", "hi", "cap-1", "s-2"},
    };
    for (const auto& c : cases) {
        standIn("transcribing");
        editing().dictationCaptureId = c.currentId;
        editing().landedCaptureIds = {"landed-1"};
        editing().retiredCaptureIds = {"retired-1"};
        EXPECT_FALSE(surface.applyComposeInsert(c.text, c.captureId, c.sessionId)) << c.name;
        EXPECT_EQ(field->string(), "") << c.name;
        EXPECT_EQ(row(), "transcribing") << c.name;
    }
    standIn("transcribing");
    EXPECT_TRUE(surface.applyComposeInsert("hi", "cap-1", "s-1"));
    EXPECT_EQ(field->string(), "hi");
    standIn("transcribing");
    // "cap-1" has just landed and would be refused again. With the current id emptied there is
    // nothing for "host-9" to conflict with, so its words are taken.
    editing().dictationCaptureId = "";
    EXPECT_TRUE(surface.applyComposeInsert("there", "host-9", "")) << "with no capture yet the words are taken";
    EXPECT_EQ(field->string(), "hi there");
}

TEST_F(Dictation, ASecondInsertOfOneCaptureAndOneRetiredByEscapeAreRefused) {
    install();
    surface.micPressed();
    const std::string id = editing().dictationCaptureId;
    // The host has sent no phase yet, so the row is still opening. Words are accepted on their id,
    // without waiting for transcribing.
    words("once", id);
    words("twice", id);
    EXPECT_EQ(field->string(), "once");
    surface.micPressed();
    const std::string next = editing().dictationCaptureId;
    field->doCommand("cancelOperation:");
    words("late", next);
    EXPECT_EQ(field->string(), "once");
    EXPECT_EQ(row(), "idle");
}

TEST_F(Dictation, WordsWaitForAnInputMethodAndTheLastOnesLandWhenItCommits) {
    install();
    type("ab");
    standIn("transcribing");
    // The "n" is marked text that the input method may still replace. Splicing into the field now
    // could break its composition, so the words are held instead.
    field->setMarkedText("n", {1, 0});
    EXPECT_TRUE(surface.applyComposeInsert("first", "cap-1", ""));
    // One slot holds the waiting words, so the second set replaces the first. It is accepted
    // because the id is noted as landed when the words go in, not when they are held.
    EXPECT_TRUE(surface.applyComposeInsert("second", "cap-1", ""));
    EXPECT_EQ(field->string(), "abn") << "nothing lands under marked text";
    ASSERT_TRUE(editing().pendingDictationInsert);
    EXPECT_EQ(editing().pendingDictationInsert->text, "second");
    surface.applyPendingDictationInsert();
    EXPECT_TRUE(editing().pendingDictationInsert) << "still composing: the words stay held";
    // This commits the composition by replacing the marked "n". The held words are applied by a
    // task on the loop, so the field must be unchanged by them until the loop runs.
    type("\u3093");
    EXPECT_EQ(field->string(), "ab\u3093") << "the words land on the next turn, not inside the change";
    rig.loop.runUntilIdle();
    EXPECT_EQ(field->string(), "ab\u3093 second") << "the composition went in at the anchor and pushed it on";
    EXPECT_FALSE(editing().pendingDictationInsert);
    EXPECT_EQ(row(), "idle");
    EXPECT_EQ(editing().landedCaptureIds, std::vector<std::string>{"cap-1"});
}

TEST_F(Dictation, HeldWordsOfAnotherSessionAreDropped) {
    install();
    SurfaceLabAccess::compose(surface).composeDraftSessionId = "s-1";
    standIn("transcribing");
    editing().dictationSendOnLand = true;
    field->setMarkedText("n", {1, 0});
    EXPECT_TRUE(surface.applyComposeInsert("words", "cap-1", ""));
    // The message named no session, so the draft's current one is stored with the words. That
    // gives the later check something to compare when the draft changes to another session.
    EXPECT_EQ(editing().pendingDictationInsert->sessionId, "s-1") << "held under the current session";
    SurfaceLabAccess::compose(surface).composeDraftSessionId = "s-2";
    // Ending the composition leaves "n" as plain text, so the words are no longer blocked by
    // marked text and the different session is the one thing that stops them.
    field->unmarkText();
    surface.applyPendingDictationInsert();
    EXPECT_EQ(field->string(), "n");
    EXPECT_FALSE(editing().pendingDictationInsert);
    EXPECT_FALSE(editing().dictationAnchor);
    EXPECT_FALSE(editing().dictationSendOnLand);
    EXPECT_EQ(row(), "transcribing") << "the phase is left as it is";
    EXPECT_TRUE(sentOf("typeSubmit").empty());
}

// Without the row on screen the words go into the stored draft.
TEST_F(Dictation, OffScreenWordsGoIntoTheStoredDraftAndNeverSend) {
    struct Case {
        const char* name;
        std::string draft;
        std::optional<TextRange> anchor;
        std::string words;
        std::string after;
        bool capped;
    };
    const std::string emoji = "\U0001F44D";
    // The limit is 4,000 UTF-16 units, seam space included. From 3,990, one space and nine
    // characters fill it, so "9abc" is cut. From 3,995, " ab" and one emoji reach 4,000 exactly.
    // From 3,996, " ab" leaves one unit, too few for an emoji, which needs two, so it is dropped
    // whole. Text replaced by the anchor's range frees its room first, so a full draft replaced
    // entirely takes "b" without reaching the limit.
    const std::vector<Case> cases{
        {"at the anchor", "hello world", TextRange{5, 0}, "there", "hello there world", false},
        {"without one at the end", "hello", std::nullopt, "there", "hello there", false},
        {"over the anchor's range", "hello world", TextRange{0, 5}, "Hi", "Hi world", false},
        {"into an empty draft", "", std::nullopt, "hi", "hi", false},
        {"cut at the cap", std::string(3'990, 'a'), std::nullopt, "0123456789abc", std::string(3'990, 'a') + " 012345678", true},
        {"an emoji goes whole", std::string(3'995, 'a'), std::nullopt, "ab" + emoji + emoji,
         std::string(3'995, 'a') + " ab" + emoji, true},
        {"or not at all", std::string(3'996, 'a'), std::nullopt, "ab" + emoji, std::string(3'996, 'a') + " ab", true},
        {"a full draft takes nothing", std::string(4'000, 'a'), std::nullopt, "more", std::string(4'000, 'a'), true},
        {"an over-long draft takes nothing", std::string(4'010, 'a'), TextRange{0, 3}, "b", std::string(4'010, 'a'), true},
        {"replacing makes room", std::string(4'000, 'a'), TextRange{0, 4'000}, "b", "b", false},
    };
    for (const auto& c : cases) {
        sent.clear();
        auto& compose = SurfaceLabAccess::compose(surface);
        compose.composeDraft = c.draft;
        compose.composeDraftLocallyChanged = false;
        standIn("transcribing");
        editing().dictationAnchor = c.anchor;
        editing().dictationSendOnLand = true;
        surface.showWhisper(Surface::WhisperKind::compose, "");
        EXPECT_TRUE(surface.applyComposeInsert(c.words, "cap-1", "")) << c.name;
        EXPECT_EQ(surface.compose().composeDraft, c.after) << c.name;
        // A draft already over the limit may stay that long but must not grow. The byte count
        // works as its length here because the starting drafts are plain ASCII.
        EXPECT_LE(platform::utf16Length(surface.compose().composeDraft), std::max<std::size_t>(4'000, c.draft.size())) << c.name;
        EXPECT_EQ(logs(), c.capped ? std::vector<std::string>{"compose cap refused input at 4000"} : std::vector<std::string>{})
            << c.name;
        EXPECT_EQ(whisper(), c.capped ? "4,000 character limit" : "") << c.name;
        // The draft is marked as changed just when its text differs. A full draft that refuses the
        // words keeps the mark off, so nothing claims a local edit that did not happen.
        EXPECT_EQ(surface.compose().composeDraftLocallyChanged, c.after != c.draft) << c.name;
        // The waiting Return is dropped, not carried out: with no row on screen, the user could
        // not see what was being sent.
        EXPECT_FALSE(editing().dictationSendOnLand) << c.name;
        EXPECT_FALSE(editing().dictationAnchor) << c.name;
        EXPECT_EQ(row(), "idle") << c.name;
        EXPECT_TRUE(sentOf("typeSubmit").empty()) << c.name;
        editing().landedCaptureIds.clear();
    }
}

// A switch of account retires the id in all five phases, "denied" included, so late words for the
// old account are refused. "off" is not a capture, so it stays as it is and needs the host to
// change it.
TEST_F(Dictation, AnotherAccountDropsTheCaptureAndItsHeldWords) {
    install();
    for (const char* p : {"opening", "listening", "transcribing", "failed", "denied"}) {
        standIn(p);
        editing().retiredCaptureIds.clear();
        editing().dictationSendOnLand = true;
        // Held words are put in by hand because no composition is under way that would hold them.
        // They must go too, or they could land in the new account's draft.
        editing().pendingDictationInsert = Surface::PendingDictation{"w", "cap-1", ""};
        sent.clear();
        surface.dictationAccountChanged();
        EXPECT_EQ(row(), "idle") << p;
        EXPECT_EQ(editing().retiredCaptureIds, std::vector<std::string>{"cap-1"}) << p;
        EXPECT_FALSE(editing().pendingDictationInsert) << p;
        EXPECT_FALSE(editing().dictationAnchor) << p;
        EXPECT_FALSE(editing().dictationSendOnLand) << p;
        EXPECT_TRUE(sent.empty()) << p << ": the host is told nothing";
    }
    standIn("off");
    surface.dictationAccountChanged();
    EXPECT_EQ(row(), "off");
}

TEST_F(Dictation, TheIdListsKeepTheLastEightAndRetiringSkipsEmptyAndRepeats) {
    // Eleven notes go in, counting the repeated "l10", and the last eight stay. Landed ids are not
    // checked for repeats, so a repeat takes a place and pushes out an older id.
    for (int i = 1; i <= 10; ++i) surface.noteLanded(std::string("l").append(std::to_string(i)));
    surface.noteLanded("l10");
    EXPECT_EQ(editing().landedCaptureIds, (std::vector<std::string>{"l4", "l5", "l6", "l7", "l8", "l9", "l10", "l10"}));
    // Retiring skips an empty id and one already listed, so the two extra calls below change
    // nothing and "r3" to "r10" remain. An id pushed off the list is no longer recognised as
    // retired.
    for (int i = 1; i <= 10; ++i) surface.retireCapture(std::string("r").append(std::to_string(i)));
    surface.retireCapture("r10");
    surface.retireCapture("");
    EXPECT_EQ(editing().retiredCaptureIds, (std::vector<std::string>{"r3", "r4", "r5", "r6", "r7", "r8", "r9", "r10"}));
}

// Each piece of state is given a value first, by a press, a phase, a level, both lists and held
// words, so the checks after the reset would fail if it missed one.
TEST_F(Dictation, TheLabResetForgetsEveryCapture) {
    install();
    surface.micPressed();
    phase("listening", editing().dictationCaptureId);
    surface.applyComposeLevel(0.5, editing().dictationCaptureId);
    surface.noteLanded("x");
    surface.retireCapture("y");
    editing().pendingDictationInsert = Surface::PendingDictation{"w", "x", ""};
    surface.resetRowDictationForLab();
    EXPECT_EQ(row(), "idle");
    EXPECT_EQ(editing().dictationCaptureId, "");
    EXPECT_FALSE(editing().dictationAnchor);
    EXPECT_FALSE(editing().pendingDictationInsert);
    EXPECT_FALSE(editing().dictationSafety);
    EXPECT_TRUE(editing().landedCaptureIds.empty());
    EXPECT_TRUE(editing().retiredCaptureIds.empty());
    EXPECT_TRUE(surface.editors().micLevels.empty());
    EXPECT_EQ(surface.editors().micInkFrom, 0.45);
    // Both ends of the fade are 0.45 and its start is -1, so the mic rests at its idle ink with no
    // fade left to run.
    EXPECT_EQ(surface.editors().micInkTo, 0.45);
    EXPECT_EQ(surface.editors().micInkAt, -1);
    EXPECT_EQ(surface.editors().micTranscribingAt, -1);
}

// The view sets epoch 3 and its turn, and events sent afterwards carry both. Incoming lines are
// compared for equality, so epoch 2 and epoch 4 are dropped alike, whether older or newer.
TEST_F(Dictation, EventsCarryTheGatesStampAndMessagesOfAnotherEpochAreDropped) {
    view("reply", R"({"transcript":"q","replyText":"a"})", 3, "turn-3");
    install();
    surface.micPressed();
    const auto toggle = sentOf("composeMic").back();
    EXPECT_EQ(toggle["epoch"], 3);
    EXPECT_EQ(toggle["turnId"], "turn-3");
    const std::string id = editing().dictationCaptureId;
    // The capture id is the right one in each of these lines, so the epoch alone decides whether
    // the line is taken.
    send(R"({"t":"composeDictation","epoch":2,"phase":"listening","captureId":")" + id + R"("})");
    EXPECT_EQ(row(), "opening");
    send(R"({"t":"composeDictation","epoch":3,"phase":"listening","captureId":")" + id + R"("})");
    EXPECT_EQ(row(), "listening");
    send(R"({"t":"composeInsert","epoch":4,"text":"no","captureId":")" + id + R"("})");
    EXPECT_EQ(field->string(), "");
    send(R"({"t":"composeInsert","text":"yes","captureId":")" + id + R"("})");
    EXPECT_EQ(field->string(), "yes") << "a message without an epoch passes";
}

} // namespace
} // namespace notch
