/*
 * Drives one snapshot run through the companion design's states and draws the numbered CMP
 * pictures, with the first-run proof among them. play sends the configuration and calls the steps
 * in a fixed order; a step sends a turn, a state and a companion map through view or show, and
 * render draws what the surface then holds. The steps share one live surface, so text, geometry,
 * material or menu reach left behind would show in later pictures, which is why several steps end
 * by undoing what they set. A failed proof stops the run before the remaining pictures.
 */
#include "notch-surface/lab/CompanionFixtureRenders.h"

#include "notch-surface/lab/FilmLab.h"
#include "notch-surface/lab/FirstRunProof.h"
#include "notch-surface/lab/LabFixtures.h"
#include "notch-surface/lab/SnapshotMode.h"
#include "notch-surface/lab/SnapshotRun.h"
#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/wire/Emit.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace notch {

namespace {

using platform::Json;

constexpr int waveCount = 24;
// Subtracted from the surface's notchX to place the menus' reach: with notchX at 700, for example,
// the far value gives 550 and the near one 640. The smaller distance brings the menus closer to
// the notch.
constexpr double menuReachFar = 150;
constexpr double menuReachNear = 60;

// Made-up texts of the shapes the pictures measure: the spoken reminder stops
// one word before its ghost word, the request wraps to four compose rows.
constexpr std::string_view pttWords = "Remind me to call Marta in Lisbon tonight about the";
constexpr std::string_view pttGhost = "budget";
constexpr std::string_view dictatedRequest =
    "Move my 3pm meeting with Marta to Thursday morning and tell her why: the board prep ran long, I need the afternoon "
    "to finish the deck.";
constexpr std::string_view sharedDocument = "https://docs.example.com/doc/q4-brazil-plan-v3/edit";
constexpr std::string_view workingReminder = "Setting a reminder…";
constexpr std::string_view menusReminder = "Setting a reminder for tomorrow at nine";

Json status(std::string_view kind, std::string_view text) { return {{"kind", kind}, {"text", text}}; }

// The face travels beside the live map and not inside it, so a caller can pair the face "muted"
// with a map built from "listening", as CMP-14 does.
Json liveExtra(std::string_view face, Json live) {
    Json extra = {{"face", face}};
    extra["live"] = std::move(live);
    return extra;
}

// The thread keeps only rows that say something, so the call row carries its
// title: with an empty one the picture named for it would show no call.
Json callHistory() {
    return Json::array({{{"who", "user"}, {"text", "What's left on the Q4 Brazil plan?"}},
                        {{"who", "vesk"}, {"text", "Three open questions: the Lisbon offsite, paid social, the booth."}},
                        {{"who", "call"}, {"text", "Call · 1:05"}, {"meta", "Talked it through"}},
                        {{"who", "vesk"}, {"text", "Moved the Lisbon offsite to the 14th and told the team."}}});
}

// The script's steps on one run's surface.
class CompanionScript {
public:
    // Both references are borrowed from the run, so the script must not outlive it;
    // renderCompanionFixtures builds and plays it in one statement.
    explicit CompanionScript(SnapshotRun& run) : run_(run), surface_(run.surface()) {}

    void play() {
        // Emptied first, so that text from scenes drawn earlier in the run can't appear in the
        // compose row here.
        surface_.clearCompose();
        // Reduced motion is meant to hold for the whole script; firstRunEyeLoop lifts it for a
        // single render, on the face alone.
        run_.send({{"t", "config"}, {"tokens", {{"design", "companion"}, {"reducedMotion", true}}}});
        restAndStatus();
        panels();
        liveCall();
        endingsAndFirstRun();
        islandAndCards();
        menuReach();
        callLists();
        // callLists ends on paper, so the material goes back to solid for whatever the run draws
        // next.
        run_.send({{"t", "config"}, {"tokens", {{"material", "solid"}}}});
    }

private:
    // Sends without drawing, for steps that still have to feed waves or type text before the
    // picture. The companion map replaces a "companion" key already present in the payload.
    void view(const std::string& turn, const std::string& state, Json companion, Json payload = Json::object()) {
        payload["companion"] = std::move(companion);
        run_.sendView(turn, state, std::move(payload));
    }
    // Draws right after sending, so whatever else belongs in the picture must be set before this
    // call. The maps are taken by value, which lets a caller pass one const map to several
    // pictures.
    void show(const std::string& file, const std::string& turn, const std::string& state, Json companion,
              Json payload = Json::object()) {
        view(turn, state, std::move(companion), std::move(payload));
        run_.render(file);
    }

    void restAndStatus() {
        const Json working = status("working", workingReminder);
        show("CMP-01-rest.png", "cmp-rest", "dormant", FilmLab::cmp("rest"));
        show("CMP-02-hover.png", "cmp-rest", "dormant", FilmLab::cmp("hover"));
        show("CMP-03-hover-tip.png", "cmp-rest", "dormant", FilmLab::cmp("hover", {{"tip", true}}));
        show("CMP-04-status-working.png", "cmp-work", "thinking",
             FilmLab::cmp("status", {{"status", working}, {"face", "working"}}));
        show("CMP-05-status-done.png", "cmp-work", "reply",
             FilmLab::cmp("status",
                          {{"status", status("done", "✓ Reminder set Tomorrow 9:00 AM")}, {"face", "done"}, {"happy", true}}),
             {{"replyText", "Reminder set."}});
        show("CMP-06-unread.png", "cmp-rest", "dormant", FilmLab::cmp("rest", {{"unread", true}}));
        show("CMP-07-hover-while-working.png", "cmp-work", "thinking",
             FilmLab::cmp("hover", {{"status", working}, {"face", "working"}}));
        show("CMP-08-ptt.png", "cmp-ptt", "listening",
             FilmLab::cmp("ptt", {{"face", "listening"}, {"ptt", {{"words", pttWords}, {"ghost", pttGhost}}}}));
        // No new view is sent between the two pictures: CMP-08 is drawn before the waves and
        // CMP-08b after them, so the fed waves are what sets them apart.
        run_.feedWaves("cmp-ptt", waveCount);
        run_.render("CMP-08b-ptt-voice.png");
    }

    void panels() {
        show("CMP-09-panel-empty.png", "cmp-chat-empty", "reply", FilmLab::cmp("panel"),
             {{"replyText", ""}, {"transcript", ""}, {"typeRow", true}, {"mic", true}});
        show("CMP-10-panel-thread.png", "cmp-chat", "reply", FilmLab::cmp("panel"), FilmLab::cmpChat());
        dictatingPanel();
    }

    // The panel with its compose row holding a four-row request under dictation.
    void dictatingPanel() {
        // Sent once without dictation, so that the panel is up before its compose field is looked
        // for. If there is no field, the typing is skipped and the picture is still drawn.
        view("cmp-dict", "reply", FilmLab::cmp("panel"), FilmLab::cmpChat());
        if (ComposeTextView* field = surface_.composeField()) {
            // The range from 0 to the field's length covers all the text already there, so the
            // request replaces it instead of being added. The row sync must follow, because
            // composeRows is read just below.
            field->insertText(dictatedRequest, platform::TextRange{0, field->length()});
            surface_.performComposeRowSync();
        }
        Json payload = FilmLab::cmpChat();
        // Four is a floor and not a fixed height: a measured 3 is sent as 4, while a measured 5
        // stays 5.
        payload["composeRows"] = std::max(4, SurfaceLabAccess::compose(surface_).composeRows);
        payload["_dict"] = {{"phase", "listening"}, {"levels", {0.35, 0.8, 0.55, 0.9, 0.4, 0.7, 0.95, 0.6}}};
        show("CMP-11-panel-dictating-4-lines.png", "cmp-dict", "reply",
             FilmLab::cmp("panel", {{"dict", true}, {"face", "listening"}}), std::move(payload));
        // Dictation state and the typed request would otherwise carry over into the call pictures
        // that follow.
        surface_.resetRowDictationForLab();
        surface_.clearCompose();
    }

    // Keeps the call's pictures on one turn, the same one that liveCall feeds its waves to.
    void live(const std::string& file, const std::string& face, Json liveMap) {
        show(file, "cmp-live", "listening", FilmLab::cmp("live", liveExtra(face, std::move(liveMap))));
    }

    void liveCall() {
        live("CMP-12-live-free-to-cancel.png", "connecting", FilmLab::cmpLive("connecting", "Connecting", false, true));
        run_.feedWaves("cmp-live", waveCount);
        live("CMP-13-live.png", "live", FilmLab::cmpLive("listening", "Live"));
        live("CMP-14-live-muted.png", "muted", FilmLab::cmpLive("listening", "Muted", true));
        live("CMP-15-live-switch.png", "speaking", FilmLab::cmpLive("speaking", "Live", false, false, false, true));
        live("CMP-16-live-type.png", "live", FilmLab::cmpLive("listening", "Live", false, false, true));
        // The field is looked up after CMP-16 has shown the typing variant. Without a field the
        // words are left out and CMP-16b is drawn all the same.
        if (KeyGrabField* field = SurfaceLabAccess::cmpLiveField(surface_)) field->setStringValue(std::string(sharedDocument));
        run_.render("CMP-16b-live-type-words.png");
    }

    void endingsAndFirstRun() {
        show("CMP-17-call-ended.png", "cmp-end", "dormant",
             FilmLab::cmp("status", {{"status", status("callEnded", "Call ended 0:53 · 1 done")}}));
        show("CMP-18-cancelled-not-billed.png", "cmp-end", "dormant",
             FilmLab::cmp("status", {{"status", status("cancelled", "Cancelled · not billed")}}));
        show("CMP-19-hidden.png", "cmp-hide", "dormant", FilmLab::cmp("hidden", {{"hidden", true}}),
             {{"hidden", true}, {"bodyOut", true}});
        show("CMP-20-first-run.png", "cmp-first", "dormant", FilmLab::cmp("rest", {{"firstRun", {{"step", 0}}}}));
        show("CMP-21-first-run-step-2.png", "cmp-first", "dormant", FilmLab::cmp("rest", {{"firstRun", {{"step", 2}}}}));
        // Has to stay behind the first-run pictures: the eye picture sends no view of its own and
        // draws on what is already showing.
        firstRunEyeLoop();
        show("CMP-22-draft-to-review.png", "cmp-draft", "notif", FilmLab::cmp("rest"), {{"draftSliver", true}});
        errorCard();
    }

    // The proof that the first-run face keeps and repaints the logo clock; a
    // failed proof is the run's last line. Then the eyes at the probe time.
    void firstRunEyeLoop() {
        NotchView& notchView = SurfaceLabAccess::view(surface_);
        VeskFaceView& face = *notchView.faceView;
        // Read before the proof runs, as the proof works on the same surface, and put back before
        // the eye picture is drawn.
        const bool wasHidden = face.isHidden();
        const FirstRunProof proof = FirstRunProof::take(surface_);
        // Emitted before the verdict is acted on, so that a failed run still reports its result
        // ahead of exit code 1.
        emit(proof.line());
        if (!proof.holds()) flushAndExit(1);
        face.setHidden(wasHidden);
        // Motion and frame stepping are on for this one render and reversed right after it. The
        // logo clock then returns to 0 with a repaint, so later pictures don't start from the time
        // reached here.
        face.reducedMotion = false;
        run_.frameStepping = true;
        run_.render("CMP-21b-first-run-eye-loop.png");
        run_.frameStepping = false;
        face.reducedMotion = true;
        notchView.logoTime = 0;
        surface_.repaintLogos();
    }

    // The error card over an empty compose draft, the draft and its selection
    // put back after; the field's text stays empty.
    void errorCard() {
        auto& compose = SurfaceLabAccess::compose(surface_);
        auto& editing = SurfaceLabAccess::composeEditing(surface_);
        // Taken as copies, because the draft is cleared below and emptying the field can move the
        // selection.
        std::string draft = compose.composeDraft;
        platform::TextRange selection = editing.composeSel;
        if (ComposeTextView* field = surface_.composeField()) field->setString("");
        compose.composeDraft.clear();
        show("CMP-23-error-card.png", "cmp-err", "error", FilmLab::cmp("panel"),
             {{"message", "Vesk couldn’t reach the internet. Your words are kept."}, {"retryable", true}});
        // Looked up again instead of going through compose and editing: showing the error view may
        // rebuild the views and leave those references stale.
        SurfaceLabAccess::compose(surface_).composeDraft = std::move(draft);
        SurfaceLabAccess::composeEditing(surface_).composeSel = selection;
    }

    void islandAndCards() {
        // The wide geometry covers the three virtual pictures; snapshotGeometry replaces it before
        // the cards are drawn.
        run_.send(fixtures::wideIsland());
        show("CMP-24-virtual-rest.png", "cmp-vrest", "dormant", FilmLab::cmp("rest"));
        show("CMP-25-virtual-hover.png", "cmp-vrest", "dormant", FilmLab::cmp("hover"));
        show("CMP-26-virtual-live.png", "cmp-vlive", "listening",
             FilmLab::cmp("live", liveExtra("speaking", FilmLab::cmpLive("speaking", "Live"))));
        run_.send(snapshotGeometry());

        // Sent through view and not show, because the waves have to arrive before CMP-27 is drawn.
        view("cmp-cards", "listening",
             FilmLab::cmp("live", liveExtra("working", FilmLab::cmpLiveWith(FilmLab::cmpLive("working", "Live"),
                                                                            {{"cards", FilmLab::cmpCards()}}))));
        run_.feedWaves("cmp-cards", waveCount);
        run_.render("CMP-27-live-cards.png");
        // Just the second sample card goes under the caption, so cmpCards must hold at least two.
        Json captioned = {{"caption", FilmLab::cmpCaption}, {"cards", Json::array({FilmLab::cmpCards().at(1)})}};
        show("CMP-28-live-captions.png", "cmp-cards", "listening",
             FilmLab::cmp("live", liveExtra("speaking",
                                            FilmLab::cmpLiveWith(FilmLab::cmpLive("speaking", "Live", false, false, false, true),
                                                                 captioned))));

        surface_.clearCompose();
        Json thread = FilmLab::cmpChat();
        // Swaps the sample chat's history for the one with a call row; the chat's other keys stay
        // as they are.
        thread["history"] = callHistory();
        thread["scrolled"] = true;
        show("CMP-29-panel-call-row.png", "cmp-callrow", "reply", FilmLab::cmp("panel"), std::move(thread));
    }

    // The ear beside menus that reach close to the housing, then beside menus of unknown reach.
    void menuReach() {
        auto& companion = SurfaceLabAccess::companion(surface_);
        const double notchX = surface_.geo().notchX;
        const Json working = FilmLab::cmp("status", {{"status", status("working", menusReminder)}, {"face", "working"}});
        // Written straight into the companion record, and before show, since show draws at once.
        // CMP-30 and CMP-32 use the same status map, so the ear's text is equal in both and the
        // reach is what varies.
        companion.companionMenuReach = notchX - menuReachFar;
        show("CMP-30-ear-gives-way-to-menus.png", "cmp-menus", "thinking", working);
        companion.companionMenuReach = notchX - menuReachNear;
        show("CMP-31-hover-beside-menus.png", "cmp-menus-hover", "dormant", FilmLab::cmp("hover", {{"tip", true}}));
        // An unknown reach is a state of its own: the number is emptied and the flag raised, so
        // the near value from CMP-31 doesn't linger.
        companion.companionMenuReach.reset();
        companion.companionMenuReachUnknown = true;
        show("CMP-32-ear-unknown-reach.png", "cmp-menus-unknown", "thinking", working);
        show("CMP-33-hover-unknown-reach.png", "cmp-menus-unknown-hover", "dormant", FilmLab::cmp("hover", {{"tip", true}}));
        // Lowering the flag and sending the geometry again ends the made-up menu state before the
        // call lists.
        companion.companionMenuReachUnknown = false;
        run_.send(snapshotGeometry());
    }

    // Three-card lists in both languages, on dark and on light material; one count runs across both.
    void callLists() {
        constexpr std::array<std::pair<std::string_view, std::string_view>, 2> tones = {{{"solid", "dark"}, {"paper", "light"}}};
        // Two tones, two variants and two languages make eight pictures, 34 to 41: the first is
        // CMP-34-call-list-a-en-dark.png, the last CMP-41-call-list-b-pt-light.png.
        int number = 34;
        for (const auto& [material, tone] : tones) {
            run_.send({{"t", "config"}, {"tokens", {{"material", material}}}});
            for (const std::string variant : {"a", "b"}) {
                for (const std::string language : {"en", "pt"}) {
                    const std::string key = variant + "-" + language;
                    const Json& lists = FilmLab::cmpCallListCards();
                    // A key the table lacks gives an empty list, and its picture is still drawn
                    // and numbered, so the numbers after it don't shift.
                    Json cards = lists.contains(key) ? lists[key] : Json::array();
                    Json liveMap = FilmLab::cmpLiveWith(FilmLab::cmpLive("working", "Live"), {{"cards", cards}});
                    view("cmp-call-list", "listening",
                         FilmLab::cmp("live", liveExtra(variant == "a" ? "working" : "done", std::move(liveMap))));
                    run_.feedWaves("cmp-call-list", waveCount);
                    run_.render("CMP-" + std::to_string(number++) + "-call-list-" + key + "-" + std::string(tone) + ".png");
                }
            }
        }
    }

    SnapshotRun& run_;
    Surface& surface_;
};

} // namespace

void renderCompanionFixtures(SnapshotRun& run) { CompanionScript(run).play(); }

} // namespace notch
