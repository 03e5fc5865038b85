/*
 * Draws the V4 picture series in the neo design. neoScenes first sends config messages that choose
 * the design and its strings, then runs the scene groups; each scene sends a view with a payload
 * to the surface and writes a PNG under a fixed name. All groups share one SnapshotRun and so one
 * surface, where tokens and view fields stay as the last scene left them. The switch therefore has
 * to come first, and a scene that changes a token or poses the view puts it back before the next
 * one.
 */
#include "notch-surface/lab/DefaultScenes.h"
#include "notch-surface/lab/LabFixtures.h"
#include "notch-surface/lab/SceneBuilders.h"
#include "notch-surface/lab/SceneTexts.h"
#include "notch-surface/lab/SnapshotRun.h"
#include "notch-surface/surface/SurfaceLabAccess.h"

#include <string>

namespace notch {

namespace {

using platform::Json;
using namespace scenes;

// The orbTime at which heartbeatScene draws the glyph. A fixed value shows the same moment of the
// beat on every run.
constexpr double heartbeatPose = 0.18;
constexpr int listeningWaves = 24;
// Notice times are in milliseconds: an age of 18 minutes is 18 * 60,000 = 1,080,000 taken off the
// instant used as now.
constexpr double minuteMs = 60'000;

// Neither member owns its text, so whatever a row points at has to outlive the loop in receipts;
// string literals do.
struct Receipt {
    const char* file;
    std::string_view reply;
};

// Sets reducedMotion to false outright, so the first scenes do not depend on what ran earlier on
// the same run. reducedMotionAndScreens later turns it on for two pictures and off again.
void switchToNeo(SnapshotRun& run) {
    run.send({{"t", "config"}, {"tokens", {{"reducedMotion", false}, {"design", "neo"}}}});
    run.send({{"t", "config"},
              {"strings",
               {{"typePlaceholder", "Tell Vesk…"},
                {"working", "Working…"},
                {"listening", "Listening"},
                {"notifTitle", "Notifications"}}}});
    run.send({{"t", "config"}, {"tokens", {{"workingGlyph", "heartbeat"}}}});
}

// The invitation with its blinking caret caught in the hidden phase.
void invitationScene(SnapshotRun& run) {
    run.sendView("v4-02", "reply", {{"replyText", ""}, {"transcript", ""}, {"typeRow", true}});
    Surface& surface = run.surface();
    NotchView& view = SurfaceLabAccess::view(surface);
    // Only a visible caret needs changing. If it is already in its hidden phase the view is left
    // alone, and the picture comes out the same either way.
    if (view.inviteCaretVisible) {
        view.inviteCaretVisible = false;
        view.setNeedsDisplay(true);
        surface.syncPulseTimer();
    }
    run.render("V4-02-invitation.png");
}

// The heartbeat glyph stopped at one moment of its clock.
void heartbeatScene(SnapshotRun& run) {
    run.sendView("v4-04", "thinking", Json::object());
    Surface& surface = run.surface();
    // The surface is brought to its target first, so the picture shows the glyph in a settled
    // panel and not partway through the change to the thinking state.
    surface.jumpToTarget();
    NotchView& view = SurfaceLabAccess::view(surface);
    view.animMode = glyphClockMode;
    view.orbTime = heartbeatPose;
    view.setNeedsDisplay(true);
    run.render("V4-04-working-heartbeat.png");
    // The view lives on after this scene. Without the reset, V4-05 and the scenes after it would
    // start with the glyph clock mode and the posed time still set.
    view.animMode = 0;
    view.orbTime = 0;
}

// V4-06 and V4-06b show the same two waiting lines, once under a working turn and once under a
// reply, so both take them from here.
Json queuedPair() {
    return Json::array({{{"id", "q1"}, {"text", fixtures::shopFollowUp}},
                        {{"id", "q2"}, {"text", "and what time is my first meeting tomorrow?"}}});
}

// Everything but the reply is fixed, including the sent time as plain text, so the receipt
// pictures differ only in their reply and do not change with the clock.
Json receiptPayload(std::string_view reply) {
    return {{"transcript", fixtures::shortPayment},
            {"replyText", reply},
            {"actionReceipt", "Paid"},
            {"_sentAt", "14:33"},
            {"typeRow", true}};
}

void restListenWork(SnapshotRun& run) {
    viewScene(run, "V4-01-dormant.png", "v4-01", "dormant", Json::object());
    invitationScene(run);
    run.sendView("v4-03", "listening", {{"transcript", fixtures::spokenPayment}});
    // The waves go in between the view and the picture, which is why this scene is written out in
    // steps and does not use viewScene.
    run.feedWaves("v4-03", listeningWaves);
    run.render("V4-03-listening.png");
    heartbeatScene(run);
    viewScene(run, "V4-05-thread.png", "v4-05", "reply",
              {{"transcript", fixtures::labQuestion},
               {"replyText", fixtures::labReply},
               {"history", fixtures::paidHistory()},
               {"typeRow", true}});
}

void queuedLines(SnapshotRun& run) {
    viewScene(run, "V4-06-queued.png", "v4-06", "thinking", {{"queued", queuedPair()}});
    // One payload serves V4-06b and V4-06c. Assigning to "queued" replaces the whole list and
    // leaves the question, reply and type row as they were.
    Json streaming = {{"transcript", fixtures::shortPayment}, {"replyText", fixtures::receiptLine}, {"typeRow", true}};
    streaming["queued"] = queuedPair();
    viewScene(run, "V4-06b-queued-while-streaming.png", "v4-06b", "reply", streaming);
    // Only q1 is marked inTurn, so one picture holds a line already taken into the turn beside one
    // still waiting.
    streaming["queued"] = Json::array({{{"id", "q1"}, {"text", fixtures::shopFollowUp}, {"inTurn", true}},
                                       {{"id", "q2"}, {"text", fixtures::chainedFollowUp}}});
    viewScene(run, "V4-06c-queued-whole-and-taken.png", "v4-06c", "reply", streaming);
    // The reply is empty while pending is set and a workingLine is given, so the status row has no
    // reply text to compete with, and the queue again mixes a taken and a waiting line.
    viewScene(run, "V4-06d-status-row-under-the-question.png", "v4-06d", "reply",
              {{"transcript", "hey Vesk love u"},
               {"replyText", ""},
               {"pending", true},
               {"typeRow", true},
               {"workingLine", "Checking Thursday morning on her calendar"},
               {"queued", Json::array({{{"id", "q1"}, {"text", fixtures::bookingRequest}, {"inTurn", true}},
                                       {{"id", "q2"}, {"text", "and tell her the board prep ran long"}}})}});
}

// The loop makes each turn id from the file name, for example "v4-V4-07b-receipt-024.png", so no
// two receipts share a turn. A new row needs only its own file name and reply.
void receipts(SnapshotRun& run) {
    viewScene(run, "V4-07-receipt.png", "v4-07", "reply", receiptPayload(fixtures::receiptLine));
    // The numbers in the names are the series' own, not the replies' lengths.
    for (const Receipt& receipt :
         {Receipt{"V4-07b-receipt-024.png", "Paid. R$ 182,40."}, Receipt{"V4-07c-receipt-079.png", fixtures::receiptFiled},
          Receipt{"V4-07d-receipt-093.png", fixtures::receiptClosed}, Receipt{"V4-07e-receipt-160.png", fixtures::receiptTold}})
        viewScene(run, receipt.file, std::string("v4-") + receipt.file, "reply", receiptPayload(receipt.reply));
}

// Notices 2, 18 and 60 minutes old. The surface counts the age of a notice
// from the fixed instant it takes as now in the offline modes, so the times
// are set back from that instant: the wall clock would age them by the
// distance between the two.
void notifications(SnapshotRun& run) {
    const double now = Surface::labNowMs;
    viewScene(
        run, "V4-08-notifications.png", "v4-08", "notif",
        {{"items", Json::array({{{"id", "n1"}, {"message", fixtures::invoiceDueNotice}, {"at", now - 2 * minuteMs}},
                                {{"id", "n2"}, {"message", fixtures::meetingReplyNotice}, {"at", now - 18 * minuteMs}},
                                {{"id", "n3"}, {"message", "PR #2431 is waiting on your review"}, {"at", now - 60 * minuteMs}}})},
         {"count", 3}});
}

void reducedMotionAndScreens(SnapshotRun& run) {
    // The token holds until it is sent again, so both V4-09 pictures must stay between this line
    // and the one that sets it back to false. V4-10 and later are drawn with motion allowed.
    run.send({{"t", "config"}, {"tokens", {{"reducedMotion", true}}}});
    viewScene(run, "V4-09-reduced-motion-listening.png", "v4-09", "listening", {{"transcript", fixtures::spokenPayment}});
    viewScene(run, "V4-09b-reduced-motion-working.png", "v4-09b", "thinking", Json::object());
    run.send({{"t", "config"}, {"tokens", {{"reducedMotion", false}}}});
    // Sent without a picture of the panel itself, since only the full-screen one is wanted for
    // this view.
    run.sendView("v4-10", "reply", {{"transcript", fixtures::labQuestion}, {"replyText", fixtures::labReply}, {"typeRow", true}});
    run.renderFullScreen("V4-10-fullscreen.png", NotchMaterial::solid);
    // One view, two pictures: the table as records, then over the whole screen.
    viewScene(run, "V4-11-table-as-records.png", "v4-11", "reply",
              {{"transcript", "which computer-use stack should we bet on?"},
               {"replyText", fixtures::toolTableReply},
               {"typeRow", true}});
    // Draws the view V4-11 has just sent. A scene placed between the two would end up in this
    // picture instead of the table.
    run.renderFullScreen("V4-11-table-fullscreen.png", NotchMaterial::solid);
    viewScene(run, "V4-12-code-and-measured-table.png", "v4-12", "reply",
              {{"transcript", "how did the ad spend land, and how do I verify the build?"},
               {"replyText", fixtures::codeAndTableReply},
               {"typeRow", true}});
}

} // namespace

// The neo design and strings remain set when this returns, so scenes run later on the same surface
// start from them.
void neoScenes(SnapshotRun& run) {
    switchToNeo(run);
    restListenWork(run);
    queuedLines(run);
    receipts(run);
    notifications(run);
    reducedMotionAndScreens(run);
}

} // namespace notch
