/*
 * Builds the JSON payload of a scene in layers, sends it to a SnapshotRun as a view and renders
 * the result to a named picture. The reply builders differ just in how they stack default texts,
 * typography picks, history and the scene's own keys; in each merge the right-hand object wins.
 * They all end in `replyScene` and from there in `viewScene`. The helpers lower down go past
 * messages and change the surface's state directly through SurfaceLabAccess, so the order of their
 * writes, renders and resets matters.
 */
#include "notch-surface/lab/SceneBuilders.h"

#include "notch-surface/lab/ComposeSteps.h"
#include "notch-surface/lab/LabFixtures.h"
#include "notch-surface/lab/SnapshotRun.h"
#include "notch-surface/surface/SurfaceLabAccess.h"

#include <cmath>
#include <cstdio>

namespace notch::scenes {

namespace {

// Seconds in one turn of the glyph; `animFrames` divides by it to get a phase from 0 up to, but
// not including, 1.
constexpr double glyphLoop = 1.7;

// The fallback depends on the optional being absent, not on the text being empty: a present empty
// string is sent as it is.
Json texts(const Text& ask, const Text& reply) {
    return {{"transcript", ask ? *ask : std::string(fixtures::labQuestion)},
            {"replyText", reply ? *reply : std::string(fixtures::labReply)}};
}

void replyScene(SnapshotRun& run, const std::string& name, const std::string& turn, Json payload) {
    viewScene(run, name, turn, "reply", std::move(payload));
}

} // namespace

// No separator is added, so the prefix must bring its own: "wave-" and 3 give "wave-3", while
// "wave" and 3 give "wave3".
std::string numberedTurn(const std::string& prefix, int n) {
    std::string turn = prefix;
    turn += std::to_string(n);
    return turn;
}

void viewScene(SnapshotRun& run, const std::string& name, const std::string& turn, const std::string& state, Json payload) {
    // The view has to go out first, because `render` pictures whatever the surface holds at that
    // moment.
    run.sendView(turn, state, std::move(payload));
    run.render(name);
}

Json labReplyPayload(const Json& extra, bool history, const Text& reply) {
    Json payload = texts(std::nullopt, reply);
    // Set before the merge, so a "history" key in `extra` still replaces these rows. Without
    // history the key is left out rather than sent empty.
    if (history) payload["history"] = fixtures::labHistory();
    return fixtures::merged(std::move(payload), extra);
}

Json r3Payload(const Json& extra, bool history, const Text& reply) {
    return labReplyPayload(fixtures::merged(fixtures::pickedTypography(), extra), history, reply);
}

Json r4Payload(const Json& extra, const std::optional<Json>& history, const Text& reply, const Text& ask) {
    Json payload = fixtures::merged(texts(ask, reply), fixtures::pickedTypography());
    // An absent optional leaves the key out, while an empty array is sent as an empty history.
    if (history) payload["history"] = *history;
    return fixtures::merged(std::move(payload), extra);
}

Json r5Payload(const Json& extra) {
    Json payload = fixtures::merged(texts(std::nullopt, std::nullopt), fixtures::pickedTypography());
    return fixtures::merged(std::move(payload), fixtures::merged(fixtures::rowPicksBright(), extra));
}

Json prodPayload(const Json& extra, const Text& reply, const Text& ask) { return fixtures::merged(texts(ask, reply), extra); }

void labReplyScene(SnapshotRun& run, const std::string& name, const Json& extra, bool history, const Text& reply,
                   const std::string& turn) {
    replyScene(run, name, turn, labReplyPayload(extra, history, reply));
}

void r3Scene(SnapshotRun& run, const std::string& name, const Json& extra, bool history, const Text& reply,
             const std::string& turn) {
    replyScene(run, name, turn, r3Payload(extra, history, reply));
}

void r4Scene(SnapshotRun& run, const std::string& name, const Json& extra, const std::optional<Json>& history, const Text& reply,
             const Text& ask, const std::string& turn) {
    replyScene(run, name, turn, r4Payload(extra, history, reply, ask));
}

void r5Scene(SnapshotRun& run, const std::string& name, const Json& extra, const std::string& turn) {
    replyScene(run, name, turn, r5Payload(extra));
}

void prodScene(SnapshotRun& run, const std::string& name, const Json& extra, const Text& reply, const Text& ask,
               const std::string& turn) {
    replyScene(run, name, turn, prodPayload(extra, reply, ask));
}

void animFrames(SnapshotRun& run, const std::string& name, int frames, double step) {
    NotchView& view = SurfaceLabAccess::view(run.surface());
    for (int i = 0; i < frames; ++i) {
        // Worked out from the index rather than summed frame by frame, so rounding errors don't
        // pile up.
        const double t = i * step;
        view.animMode = glyphClockMode;
        // Wraps the time into one turn: at 1/30 s a frame, frame 30 is t = 1.0 and phase 0.588.
        // The default 48 frames end at t = 1.567, phase 0.92, just short of a full turn.
        view.animPhase = std::fmod(t, glyphLoop) / glyphLoop;
        // Gets the unwrapped time, which keeps growing after the phase has started over.
        view.orbTime = t;
        view.setNeedsDisplay(true);
        // Room for the digits and sign of a 32-bit int. Two-digit padding keeps up to 100 frames
        // in playing order when sorted by name.
        char number[16];
        std::snprintf(number, sizeof number, "%02d", i);
        run.render("anim-" + name + "-" + number + ".png");
    }
    // Set to zero, not restored: values the fields held before the call are lost.
    view.animMode = 0;
    view.animPhase = 0;
    view.orbTime = 0;
}

void stashedErrorScene(SnapshotRun& run, const std::string& name, const std::string& turn, Json payload) {
    // The lambda moves out of `payload`, so it can deliver the scene once and must not be run a
    // second time.
    withComposeStash(run, [&] { viewScene(run, name, turn, "error", std::move(payload)); });
}

void draftEditingScene(SnapshotRun& run, const std::string& name) {
    Surface& surface = run.surface();
    // Set ahead of the relayout and the rebuild, so both run with the editor open.
    SurfaceLabAccess::snapshot(surface).editingDraft = true;
    surface.relayout(false, false, std::nullopt, false, false);
    surface.rebuildControls();
    run.render(name);
    // Just the flag goes back; the layout and controls made for the open editor stay until
    // something rebuilds them.
    SurfaceLabAccess::snapshot(surface).editingDraft = false;
}

// The row's state lives in the field, the stored draft, the selection and the row count. They are
// reset together so that none of them describes text another no longer has.
void emptyTheRow(SnapshotRun& run) {
    Surface& surface = run.surface();
    // The field may not exist; the stored state below is reset either way.
    if (const auto& field = surface.reader().composeView) field->setString("");
    SurfaceLabAccess::compose(surface).composeDraft.clear();
    SurfaceLabAccess::composeEditing(surface).composeSel = {0, 0};
    SurfaceLabAccess::compose(surface).composeRows = 1;
}

} // namespace notch::scenes
