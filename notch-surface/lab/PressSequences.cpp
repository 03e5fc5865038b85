/*
 * Draws buttons and the thread before, during and after a press, hover or scroll, in sixteen
 * numbered steps on each of two grounds. groundSequence sets the material, then sends one payload
 * after another through a Sequence and takes a picture at each change. Buttons are looked up again
 * after each new view, and a press or hover is undone once its pictures are taken. When a button
 * or the thread is not there, its steps are left out and the other files keep their numbers.
 */
#include "notch-surface/lab/ButtonFinders.h"
#include "notch-surface/lab/DefaultScenes.h"
#include "notch-surface/lab/LabFixtures.h"
#include "notch-surface/lab/MaterialFixtures.h"
#include "notch-surface/lab/SceneInputs.h"
#include "notch-surface/lab/SnapshotRun.h"
#include "notch-surface/surface/SurfaceLabAccess.h"

#include <algorithm>
#include <array>
#include <string>

namespace notch {

namespace {

using platform::Json;

// Kept in step order, because take finds the name by position: take(5) on the dark ground reads
// entry 4 and gives "P-dark-5-scrolled-to-top.png". Moving an entry would put a picture under the
// wrong name.
const std::array<const char*, 16> steps = {
    "-1-send-before.png",       "-2-send-held.png",          "-3-expand-before.png",      "-4-expand-after.png",
    "-5-scrolled-to-top.png",   "-6-scrolled-to-bottom.png", "-7-collapse-after.png",     "-8-dismiss-before.png",
    "-9-dismiss-held.png",      "-10-row-before.png",        "-11-row-held.png",          "-12-hover-before.png",
    "-13-hover-own-ground.png", "-14-hover-then-held.png",   "-15-hover-bare-target.png", "-16-hover-left.png"};

Json sendPayload() {
    Json draft = {{"editable", true},
                  {"revision", 1},
                  {"channel", "email"},
                  {"to", fixtures::colleague},
                  {"subject", "Re: Q3 deck walkthrough"},
                  {"body", fixtures::draftBody}};
    Json payload = {{"transcript", fixtures::pushAsk}, {"replyText", fixtures::draftOffer}};
    payload["draft"] = std::move(draft);
    payload["typeRow"] = true;
    return payload;
}

Json threadPayload() {
    return {{"transcript", fixtures::paymentQuestion},
            {"replyText", "Not yet — it's due Friday. I flagged it in your inbox."},
            {"typeRow", true},
            {"history", sixRowHistory(0, 6)}};
}

Json dropPayload() { return {{"message", "1 file attached"}, {"chips", {"Q3 deck.pdf"}}, {"dropActions", true}}; }

// Copies the first three notices, so the fixture must hold at least three for begin() + 3 to be a
// valid end.
Json rowPayload() {
    Json notices = fixtures::unreadNotices();
    return {{"items", Json(notices.begin(), notices.begin() + 3)}};
}

// One ground's sequence: each picture "P-" + ground + its step.
class Sequence {
public:
    // Keeps a reference to the run, which must outlive the sequence.
    Sequence(SnapshotRun& run, std::string ground) : run_(run), ground_(std::move(ground)) {}

    // Steps count from 1 and have to stay within 1 to 16, the size of the table.
    void take(int step) { studyPicture(run_, "P-" + ground_ + steps[static_cast<std::size_t>(step - 1)]); }
    // The ground ends the turn id, as in "press-send-dark", so the two grounds never send the same
    // turn.
    void view(const std::string& turn, const std::string& state, Json payload) {
        run_.sendView(turn + ground_, state, std::move(payload));
    }
    platform::View& content() { return SurfaceLabAccess::content(run_.surface()); }
    FirstMouseButton* firstSend() { return first(collectSend); }
    FirstMouseButton* firstRow() { return first(collectRowButtons); }

    // Opens or closes the thread with "scrolled" written or taken out, at rest.
    void openThread(bool open) {
        Surface& surface = run_.surface();
        // Edits the payload the surface already holds, so the thread opens or closes within the
        // same turn and no new view is sent. The key is changed before setThreadOpen so that both
        // agree when the surface settles.
        Json& payload = SurfaceLabAccess::snapshot(surface).payload;
        if (open)
            payload["scrolled"] = true;
        else
            payload.erase("scrolled");
        surface.setThreadOpen(open);
        surface.jumpToTarget();
    }

    // The thread scrolled to its top, then to its bottom; skipped without a thread.
    void scrollThread() {
        const auto& scroll = run_.surface().reader().threadScroll;
        if (!scroll) return;
        platform::ClipView& clip = scroll->contentView();
        const double documentH = scroll->documentView() ? scroll->documentView()->frame().height : 0;
        const double clipH = clip.bounds().height;
        clip.scrollToPoint({0, 0});
        scroll->reflectScrolledClipView(clip);
        take(5);
        // The lowest offset is the document height less the visible height: 300 and 200 give 100.
        // A document of 150 would give -50, so it is held at 0 and steps 5 and 6 show the same
        // place.
        clip.scrollToPoint({0, std::max(0.0, documentH - clipH)});
        scroll->reflectScrolledClipView(clip);
        take(6);
    }

private:
    // Hands back the first button in collecting order, or null when there is none. The pointer
    // refers to a button of the current view, so callers fetch it after sending the view they mean
    // to picture.
    FirstMouseButton* first(void (*collect)(platform::View&, std::vector<FirstMouseButton*>&)) {
        std::vector<FirstMouseButton*> found;
        collect(content(), found);
        return found.empty() ? nullptr : found.front();
    }

    SnapshotRun& run_;
    std::string ground_;
};

// Releases only the press. A hover set by the caller stays on, which step 14 relies on.
void heldPicture(Sequence& sequence, FirstMouseButton* button, int step) {
    if (!button) return;
    button->setPressHeld(true);
    sequence.take(step);
    button->setPressHeld(false);
}

void groundSequence(SnapshotRun& run, const std::string& ground, NotchMaterial material) {
    Sequence sequence(run, ground);
    pushMaterial(run, material, false);
    sequence.view("press-send-", "reply", sendPayload());
    sequence.take(1);
    heldPicture(sequence, sequence.firstSend(), 2);

    sequence.view("press-thread-", "reply", threadPayload());
    sequence.take(3);
    sequence.openThread(true);
    sequence.take(4);
    sequence.scrollThread();
    // The thread must be closed again before step 7, which shows the state after collapsing.
    sequence.openThread(false);
    sequence.take(7);

    sequence.view("press-drop-", "notice", dropPayload());
    sequence.take(8);
    heldPicture(sequence, dismissButton(sequence.content()), 9);

    sequence.view("press-row-", "notif", rowPayload());
    sequence.take(10);
    heldPicture(sequence, sequence.firstRow(), 11);

    sequence.view("hover-send-", "reply", sendPayload());
    sequence.take(12);
    // The same button goes through hover, hover with press, and release, so it is looked up once
    // and kept while the view stays the same.
    if (FirstMouseButton* send = sequence.firstSend()) {
        send->setHovered(true);
        sequence.take(13);
        heldPicture(sequence, send, 14);
        send->setHovered(false);
    }

    sequence.view("hover-row-", "notif", rowPayload());
    // No resting picture is taken first, since step 10 already shows this payload at rest. Step 16
    // comes after the hover is cleared and shows that nothing of it remains.
    if (FirstMouseButton* row = sequence.firstRow()) {
        row->setHovered(true);
        sequence.take(15);
        row->setHovered(false);
        sequence.take(16);
    }
}

} // namespace

// The ground word only goes into file names and turn ids; the material decides the look, so the
// two must be kept paired.
void pressSequences(SnapshotRun& run) {
    groundSequence(run, "dark", NotchMaterial::solid);
    groundSequence(run, "light", NotchMaterial::paper);
}

} // namespace notch
