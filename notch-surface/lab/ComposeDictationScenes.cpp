/*
 * Draws the classic and neo compose row in its harder states: full under a whisper, selected, kept
 * through an error, at several heights and under dictation. composeDictationScenes runs the groups
 * in order on one shared surface. A scene sends its configuration and a reply turn, puts text in
 * the row with the steps from ComposeSteps, renders, and then clears up, because text, whispers,
 * key focus and dictation would otherwise reach the next picture. The dictation shots clear up at
 * their start instead.
 */
#include "notch-surface/lab/ComposeSteps.h"
#include "notch-surface/lab/DefaultScenes.h"
#include "notch-surface/lab/LabFixtures.h"
#include "notch-surface/lab/SceneBuilders.h"
#include "notch-surface/lab/SceneTexts.h"
#include "notch-surface/lab/SnapshotMode.h"
#include "notch-surface/lab/SnapshotRun.h"
#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/wire/Emit.h"

#include <algorithm>
#include <optional>
#include <string>

namespace notch {

namespace {

using platform::Json;
using namespace scenes;

// material goes into the configuration, word into the file name. They are kept apart because paper
// is called "paper" in the PR7 pictures and "light" in the FIELD ones.
struct Tone {
    const char* material;
    const char* word;
};

// A row with grows set must also have a text, since fieldScene reads it without a check in that
// case. No text means the row stays empty.
struct FieldRow {
    const char* name;
    std::optional<std::string_view> text;
    bool grows;
    bool focused;
};

// rows is the least height to ask for; at 1 no composeRows is sent at all. levels adds the fixed
// sound levels, which the table below asks for in the listening phase only.
struct DictationShot {
    const char* name;
    const char* phase;
    bool levels;
    std::optional<std::string_view> text;
    std::optional<platform::TextRange> selection;
    int rows;
};

// Starts with a space because it is joined directly to the row's text; without it two words would
// merge into one and change the wrapping.
const char* const growthTail = " and send her the agenda from last week before the call";

Json designConfig(const std::string& design, const std::string& material) {
    return {{"t", "config"}, {"tokens", {{"design", design}, {"material", material}, {"reducedMotion", true}}}};
}

Json answerPair(std::string_view reply) {
    return {{"transcript", fixtures::freeQuestion}, {"replyText", reply}, {"typeRow", true}};
}

// Fixed values, so that the listening pictures come out the same from run to run.
Json dictationLevels() { return Json::array({0.35, 0.8, 0.55, 0.9, 0.4, 0.7, 0.95, 0.6}); }

// A row filled to the brim under the cap's whisper.
void whisperScenes(SnapshotRun& run) {
    const std::string fullRow =
        std::string(fixtures::moveRequest) + std::string(fixtures::moveRequest) + std::string(fixtures::moveRequest);
    for (auto [material, word] : {Tone{"solid", "dark"}, Tone{"paper", "paper"}}) {
        run.send(designConfig("classic", material));
        run.sendView(std::string("pr7-whisper-") + material, "reply", answerPair(fixtures::freeAnswer));
        setComposeText(run, fullRow);
        // An empty range at 0 puts the caret at the start and scrolls there, so the picture shows
        // the top of the overfull row and not its end.
        showComposeRange(run, {0, 0});
        run.surface().composeCapRefused();
        run.render(std::string("PR7-whisper-over-a-full-row-") + word + ".png");
        // The whisper's text is cleared and the chips synced after the picture, so the whisper
        // doesn't stay on for the next tone.
        SurfaceLabAccess::whispers(run.surface()).composeText.clear();
        run.surface().syncWhisperChips();
        emptyTheRow(run);
    }
}

// Text selected in the reply and in the row at once.
void selectionScenes(SnapshotRun& run) {
    for (auto [material, word] : {Tone{"solid", "dark"}, Tone{"paper", "paper"}}) {
        run.send(designConfig("classic", material));
        run.sendView(std::string("pr7-selection-") + material, "reply", answerPair(fixtures::freeAnswer));
        setComposeText(run, std::string(fixtures::bookingLine));
        // Ranges are a start and a length: this one takes the first 26 characters of the reply,
        // and {5, 4} takes characters 5 to 8 of the row. Both are set after the text, which they
        // refer to.
        selectInReply(run, {0, 26});
        selectInCompose(run, {5, 4});
        run.render(std::string("PR7-selection-") + word + ".png");
        emptyTheRow(run);
    }
}

void errorRowScene(SnapshotRun& run) {
    run.send({{"t", "config"}, {"tokens", {{"material", "solid"}}}});
    run.sendView("pr7-error", "reply", answerPair(fixtures::freeAnswer));
    setComposeText(run, std::string(fixtures::errorRowText));
    // Uses the turn the text was typed under, so the picture shows the row living through a change
    // from reply to error within one turn.
    run.sendView("pr7-error", "error",
                 {{"message", "That didn't go through — check your connection and try again."}, {"retryable", true}});
    run.render("PR7-error-keeps-the-row.png");
    emptyTheRow(run);
}

void fieldScene(SnapshotRun& run, const std::string& shot, const FieldRow& row) {
    Surface& surface = run.surface();
    run.sendView("field-" + shot, "reply", answerPair(fixtures::freeSlots));
    if (row.grows) {
        // The returned text isn't needed: the callback sets each candidate in the field, and
        // growWithinRows sets the kept text again when a word overflows, so the field already
        // holds the result.
        growWithinRows(std::string(*row.text) + growthTail, [&](const std::string& candidate) {
            setComposeText(run, candidate);
            return surface.compose().composeRows;
        });
    } else if (row.text) {
        setComposeText(run, std::string(*row.text));
    }
    if (row.focused) {
        if (ComposeTextView* field = surface.composeField()) surface.beginKey(*field);
    }
    // Reported after the text and focus are set and before the render, so rows and focused
    // describe the picture that follows.
    emit({{"t", "snapshot"},
          {"note", "field"},
          {"shot", shot},
          {"rows", surface.compose().composeRows},
          {"focused", surface.compose().composeFocused}});
    run.render("FIELD-" + shot + ".png");
    // Key focus is given back before the row is emptied, so the next shot starts unfocused.
    if (row.focused) surface.endKeyIfNeeded();
    emptyTheRow(run);
}

// The field at every height, in both designs and two materials.
void fieldScenes(SnapshotRun& run) {
    const FieldRow rows[] = {{"empty", std::nullopt, false, false},
                             {"one-line", fixtures::bookingLine, false, false},
                             {"three-lines", fixtures::threeRowText, true, false},
                             {"focused", std::nullopt, false, true}};
    // Two designs, two tones and four rows make 16 pictures, such as
    // FIELD-neo-light-three-lines.png.
    for (const char* design : {"classic", "neo"}) {
        for (auto [material, word] : {Tone{"solid", "dark"}, Tone{"paper", "light"}}) {
            run.send(designConfig(design, material));
            for (const FieldRow& row : rows) fieldScene(run, std::string(design) + "-" + word + "-" + row.name, row);
        }
    }
}

void dictationShot(SnapshotRun& run, const std::string& turn, const DictationShot& shot, const Json& base) {
    Surface& surface = run.surface();
    // Clears what the shot before left in the row, as this function doesn't tidy up at its end.
    surface.resetRowDictationForLab();
    surface.clearCompose();
    // The turn is sent twice. This first pass has no dictation and brings up the field to type
    // into; the second adds the phase once the text is in and its rows are counted.
    run.sendView(turn, "reply", base);
    ComposeTextView* field = surface.composeField();
    if (field && shot.text) {
        field->insertText(*shot.text, platform::TextRange{0, field->length()});
        surface.performComposeRowSync();
    }
    Json dictation = {{"phase", shot.phase}};
    if (shot.levels) dictation["levels"] = dictationLevels();
    Json payload = base;
    payload["_dict"] = std::move(dictation);
    // With rows at 4, a measured 3 is sent as 4 and a measured 5 stays 5.
    if (shot.rows > 1) payload["composeRows"] = std::max(shot.rows, surface.compose().composeRows);
    run.sendView(turn, "reply", std::move(payload));
    // Comes last, so that the second send can't disturb the selection.
    if (shot.selection) selectInCompose(run, *shot.selection);
}

// The row's dictation states, in both designs over dark glass and paper.
void dictationScenes(SnapshotRun& run) {
    run.send({{"t", "config"}, {"tokens", {{"design", "classic"}, {"material", "solid"}}}});
    run.send(snapshotGeometry());
    Json base = answerPair(fixtures::freeSlots);
    // answerPair carries no mic key, so it is added once here, and the shots copy this base
    // without changing it.
    base["mic"] = true;
    const std::string_view booking = fixtures::bookingLine;
    const DictationShot shots[] = {
        {"S1-empty", "idle", false, std::nullopt, std::nullopt, 1},
        {"S2-text", "idle", false, booking, std::nullopt, 1},
        {"S2-selection", "idle", false, booking, platform::TextRange{5, 4}, 1},
        {"S3-opening", "opening", false, std::nullopt, std::nullopt, 1},
        {"S4-listening-empty", "listening", true, std::nullopt, std::nullopt, 1},
        {"S4-listening-text", "listening", true, booking, std::nullopt, 1},
        {"S5-transcribing", "transcribing", false, booking, std::nullopt, 1},
        {"S7-failed", "failed", false, booking, std::nullopt, 1},
        {"S8-denied", "denied", false, std::nullopt, std::nullopt, 1},
        {"rows4-listening", "listening", true, fixtures::dictationText, std::nullopt, 4},
    };
    // Two designs, two materials and ten shots make 40 pictures, such as
    // DICT-S2-selection-neo-paper.png.
    for (const char* design : {"classic", "neo"}) {
        for (const char* material : {"darkGlass", "paper"}) {
            run.send({{"t", "config"}, {"tokens", {{"reducedMotion", true}, {"design", design}, {"material", material}}}});
            for (const DictationShot& shot : shots) {
                const std::string suffix = std::string(shot.name) + "-" + design + "-" + material;
                dictationShot(run, std::string("dict-") + design + "-" + material + "-" + shot.name, shot, base);
                run.render("DICT-" + suffix + ".png");
            }
        }
    }
}

} // namespace

void composeDictationScenes(SnapshotRun& run) {
    whisperScenes(run);
    selectionScenes(run);
    errorRowScene(run);
    fieldScenes(run);
    dictationScenes(run);
}

} // namespace notch
