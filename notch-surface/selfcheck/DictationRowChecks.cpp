// The first "dict" checks: the mic's glyph table, the text rules the surface
// shares with the host, the mic slot in every layout of the compose row, what
// one press paints, and how the phase and the levels live through rebuilds and
// messages of another capture.
#include "notch-surface/selfcheck/BarsBitmap.h"
#include "notch-surface/selfcheck/DictationFixture.h"
#include "notch-surface/selfcheck/DictationSections.h"
#include "notch-surface/selfcheck/Near.h"
#include "notch-surface/selfcheck/Probes.h"
#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/surface/MicGlyphView.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/view/FirstMouseButton.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace notch::selfcheck {

namespace {

using platform::Json;
using platform::Rect;
using platform::TextRange;

// Walks each table and stops at the first mismatch, so a failure says only that some phase is
// wrong. Exact equality does for the glyphs, while the inks are doubles and get a tolerance of
// 1e-9.
bool glyphTable() {
    using G = Surface::MicGlyph;
    const std::vector<std::pair<const char*, G>> glyphs = {
        {"idle", G::mic},     {"opening", G::mic}, {"off", G::mic}, {"listening", G::bars}, {"transcribing", G::flatBars},
        {"failed", G::retry}, {"denied", G::slash}};
    for (const auto& [phase, glyph] : glyphs)
        if (Surface::micGlyph(phase) != glyph) return false;
    // The ink table covers four phases, not the seven above. "opening" and "idle" share the mic
    // glyph and differ here in ink alone, 1 against 0.45.
    const std::vector<std::pair<const char*, double>> inks = {{"idle", 0.45}, {"listening", 1}, {"opening", 1}, {"denied", 0.45}};
    for (const auto& [phase, ink] : inks)
        if (!near(Surface::micRestInk(phase), ink, 1e-9)) return false;
    return true;
}

// One join: `joined` is only the piece to insert between `before` and `after`, not the whole
// resulting text. For "hello" and "world" it is " world".
struct JoinCase {
    std::string before, words, after, joined;
};

// One edit made while an anchor is held: `edit` is the range being replaced, `inserted` the length
// of what takes its place, and `moved` where the anchor must stand afterwards.
struct AnchorCase {
    TextRange anchor, edit;
    std::size_t inserted;
    TextRange moved;
};

// Writes a range as "(location,length)", for example "(5,3)", so that a miss can be read in the
// note.
std::string rangeText(TextRange range) {
    std::string text = "(";
    text += std::to_string(range.location);
    text += ",";
    text += std::to_string(range.length);
    text += ")";
    return text;
}

// The host keeps its own copy of these two rules; the surface must answer
// exactly as it does, quirks included.
std::vector<std::string> twinMisses() {
    // The words are trimmed first, so blank words join to an empty string. A space goes in front
    // when the text before ends in neither a space nor a newline, and behind when a letter follows
    // directly. Between "abc" and "def", "  padded words  " therefore becomes " padded words ".
    // Punctuation after the words gets no space, but an opening bracket before them does: "(" and
    // "maybe" give " maybe".
    const std::vector<JoinCase> joins = {
        {"", "book the car", "", "book the car"},
        {"hello", "world", "", " world"},
        {"hello ", "world", "", "world"},
        {"", "hello", "world", "hello "},
        {"", "hello", " world", "hello"},
        {"call ", "Priya", ".", "Priya"},
        {"call ", "Priya", ", then", "Priya"},
        {"(", "maybe", ")", " maybe"},
        {"line one\n", "line two", "", "line two"},
        {"abc", "  padded words  ", "def", " padded words "},
        {"abc", "   ", "def", ""},
        {"S\u00e3o", "Paulo", "?", " Paulo"},
    };
    // An edit that ends at or before the anchor shifts it by the inserted length less the removed
    // one: deleting {2,3} moves {5,0} to {2,0}. Typing exactly at the start pushes the anchor
    // along, and typing at the end of {5,3} leaves it alone. An edit that cuts into a non-empty
    // anchor collapses it to the point after the new text: replacing {4,2} with one unit gives 4 +
    // 1, so {5,0}.
    const std::vector<AnchorCase> anchors = {
        {{5, 0}, {0, 0}, 3, {8, 0}}, {{5, 0}, {5, 0}, 2, {7, 0}}, {{5, 0}, {6, 0}, 2, {5, 0}}, {{5, 0}, {2, 3}, 0, {2, 0}},
        {{5, 0}, {4, 1}, 0, {4, 0}}, {{5, 0}, {5, 2}, 0, {5, 0}}, {{5, 3}, {0, 0}, 1, {6, 3}}, {{5, 3}, {6, 0}, 1, {7, 0}},
        {{5, 3}, {8, 0}, 4, {5, 3}}, {{5, 3}, {4, 2}, 1, {5, 0}}, {{5, 3}, {9, 2}, 0, {5, 3}},
    };
    // Misses are gathered instead of stopping at the first, so one run names each case that
    // disagrees.
    std::vector<std::string> misses;
    for (const auto& c : joins) {
        const std::string got = Surface::joinDictated(c.before, c.words, c.after);
        // Dumping the strings as JSON puts quotes around them, which makes a missing or extra
        // space at either end visible.
        if (got != c.joined)
            misses.push_back("join:" + Json(c.before).dump() + " " + Json(c.words).dump() + " " + Json(c.after).dump() +
                             " gave " + Json(got).dump());
    }
    for (const auto& c : anchors) {
        const TextRange got = Surface::shiftDictationAnchor(c.anchor, c.edit, c.inserted);
        if (got != c.moved)
            misses.push_back("anchor:" + rangeText(c.anchor) + " " + rangeText(c.edit) + " " + std::to_string(c.inserted) +
                             " gave " + rangeText(got));
    }
    return misses;
}

// One row is expressed by leaving "composeRows" out, so the first case also covers a payload
// without that key. The payload is taken by value, and the caller's copy stays as it was.
Json withRows(Json payload, int rows) {
    if (rows > 1) payload["composeRows"] = rows;
    return payload;
}

Json withoutMic(Json payload) {
    payload.erase("mic");
    return payload;
}

// The mic beside the disc: 30 square, 8 points to its left on the same top,
// well inside the field, the pair no wider than 80 points.
bool micBesideDisc(const Layout& layout) {
    const auto mic = layout.control("typeMic");
    const auto submit = layout.control("typeSubmit");
    const auto field = layout.control("typeField");
    if (!mic || !submit || !field) return false;
    // Width and height must equal 30 exactly, while the gap and the top are compared with a
    // tolerance. A 30-point disc makes the pair 30 + 8 + 30 = 68 points wide, and the 0.01 on the
    // limit of 80 absorbs rounding.
    return mic->width == 30 && mic->height == 30 && near(submit->minX() - mic->maxX(), 8) && near(mic->minY(), submit->minY()) &&
           mic->minX() >= field->minX() + 16 && submit->maxX() - mic->minX() <= 80.01;
}

// Lays out one to four rows in both the plain reply and the neo layout, each with and without the
// mic. The two payloads of a pair differ in the "mic" key alone, so a disc that moves between them
// was moved by the mic.
bool micSlotGeometry(const Frame& frame) {
    for (int rows = 1; rows <= 4; ++rows) {
        const Json with = withRows(micPayload(), rows);
        const Json without = withoutMic(with);
        const std::vector<std::pair<Layout, Layout>> pairs = {
            {layoutFor(frame, SurfaceState::reply, with), layoutFor(frame, SurfaceState::reply, without)},
            {layoutForNeo(frame, with), layoutForNeo(frame, without)}};
        for (const auto& [micLayout, plain] : pairs) {
            if (!micBesideDisc(micLayout) || plain.control("typeMic")) return false;
            // Two absent controls would also compare equal; micBesideDisc has already required the
            // disc in the mic layout, so equality here means the same place.
            if (plain.control("typeSubmit") != micLayout.control("typeSubmit")) return false;
        }
    }
    return true;
}

// Tests only the gap of 8 points and the shared top, on an error card that is retryable and has a
// compose row. Size and field margins are left to micBesideDisc.
bool errorCardCarriesTheMic(const Frame& frame) {
    const Layout layout =
        layoutFor(frame, SurfaceState::error,
                  {{"message", "That didn't go through."}, {"retryable", true}, {"typeRow", true}, {"mic", true}});
    const auto mic = layout.control("typeMic");
    const auto submit = layout.control("typeSubmit");
    return mic && submit && near(mic->maxX() + 8, submit->minX()) && near(mic->minY(), submit->minY());
}

bool discUntouched(const Frame& frame) {
    const auto submit = layoutFor(frame, SurfaceState::reply, micPayload()).control("typeSubmit");
    if (!submit || !near(submit->width, 30) || !near(submit->height, 30)) return false;
    // A 28-point square centred in the 30-point control leaves one point on each side. The edges
    // are compared without slack, so a control narrower than 28 would fail.
    const Rect square{submit->midX() - 14, submit->midY() - 14, 28, 28};
    return square.minX() >= submit->minX() && square.maxX() <= submit->maxX() && square.minY() >= submit->minY() &&
           square.maxY() <= submit->maxY();
}

// Growing the row from one line to two must still count as a change confined to the compose
// cluster when the mic is part of it.
bool clusterIncludesMic(const Frame& frame) {
    return Surface::onlyTheComposeClusterMoved(layoutFor(frame, SurfaceState::reply, micPayload()),
                                               layoutFor(frame, SurfaceState::reply, withRows(micPayload(), 2)));
}

// Some pixel of the RGBA bytes carries ink: an empty picture proves nothing.
bool inked(const std::vector<std::uint8_t>& rgba) {
    // Starts at byte 3 and steps by 4, so only the alpha bytes are read. An empty buffer has no
    // ink.
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        if (rgba[i] != 0) return true;
    return false;
}

// Paints the same input through barsBitmap and barsBitmapByRule and asks for identical bytes. One
// input has levels with the flag off, the other has no levels with the flag on. Ink is tested on
// one picture only, since equality carries it over to the other.
bool listeningStripUnchanged() {
    std::vector<double> levels;
    // The sine is scaled to 0..1 and then to 0.3..0.75, so the levels vary without reaching
    // silence or full height; the first one is 0.5 * 0.45 + 0.3 = 0.525.
    for (int i = 0; i < 40; ++i) levels.push_back((0.5 + 0.5 * std::sin(i / 2.7)) * 0.45 + 0.3);
    const platform::Color quiet = platform::Color::grey(0.6), loud = platform::Color::grey(0.96);
    for (const BarsInput& input : {BarsInput{levels, false, quiet, loud}, BarsInput{{}, true, quiet, loud}}) {
        const auto painted = barsBitmap(input);
        const auto ruled = barsBitmapByRule(input);
        if (!painted || !ruled || !inked(*painted) || *painted != *ruled) return false;
    }
    return true;
}

// The glyph's frame in the content view's coordinates.
std::optional<Rect> glyphFrame(const Surface& surface) {
    // The glyph's frame is relative to its superview, so it has to be converted before it can be
    // compared with a control of the layout.
    const MicGlyphView* glyph = surface.micGlyphView();
    if (!glyph) return std::nullopt;
    return surface.content().convertFrom(glyph->frame(), glyph->superview());
}

// A missing button yields an empty label, which makes the comparison fail instead of dereferencing
// null.
std::string micLabel(const Surface& surface) {
    const FirstMouseButton* mic = surface.composeMicButton();
    return mic ? mic->accessibilityLabel() : std::string();
}

// The words the row shows in its empty field for the dictation phase.
std::string placeholderText(const Surface& surface) {
    const ComposeTextView* field = surface.composeField();
    const KeyGrabField* label = field ? field->placeholderView.get() : nullptr;
    return label ? label->placeholderString() : std::string();
}

// Compares the built glyph with the layout slot first, then presses once and reads the state
// straight away. No host message is sent in between, so the "opening" phase has to come from the
// press itself.
void pressChecks(Frame& frame, DictationFixture& fixture) {
    auto surface = fixture.dictSurface(micPayload());
    const auto mic = surface->snapshot().layout.control("typeMic");
    const auto glyph = glyphFrame(*surface);
    frame.check("dict.mic-is-built-beside-the-disc", surface->composeSendDisc() && glyph && mic && near(glyph->x, mic->x) &&
                                                         near(glyph->y, mic->y) && near(glyph->width, mic->width) &&
                                                         near(glyph->height, mic->height));

    // Cleared before the press so that the single toggle and the single "composeMic" emit counted
    // below belong to it.
    fixture.clear();
    surface->micPressed();
    const auto& editing = surface->composeEditing();
    const auto toggles = fixture.emitsOf("composeMic");
    // The emit must carry the capture id that the editing state keeps. The id must also be
    // non-empty, because value() falls back to an empty string and two missing ids would otherwise
    // match. The size test comes before front(), which needs an element.
    frame.check("dict.press-paints-at-once", editing.rowDictation == "opening" && surface->editors().micInkTo == 1 &&
                                                 fixture.micOps() == std::vector<std::string>{"toggle"} && toggles.size() == 1 &&
                                                 toggles.front().value("captureId", "") == editing.dictationCaptureId &&
                                                 !editing.dictationCaptureId.empty() && micLabel(*surface) == "Stop dictating");
    const platform::View* responder = surface->window().firstResponder();
    // The null test matters: with no responder and no compose view, the two pointers would compare
    // equal.
    frame.check("dict.press-takes-the-row", responder && responder == surface->composeView());
}

// The three checks build on one another on a single surface: typed text and a listening phase,
// then a fresh payload, then a flood of levels, then messages of a foreign capture. Each step
// relies on the phase the earlier ones left.
void rebuildChecks(Frame& frame, DictationFixture& fixture) {
    auto surface = fixture.dictSurface(micPayload());
    ComposeTextView* field = surface->composeField();
    // Without a field, the three checks are still reported as failed under their own names instead
    // of vanishing from the results.
    if (!field) {
        frame.check("dict.phase-survives-rebuild", false);
        frame.check("dict.level-never-rebuilds", false);
        frame.check("dict.stale-capture-dropped", false);
        return;
    }
    surface->beginKey(*field);
    field->insertText("call Priya");
    DictationFixture::startListening(*surface);
    for (double level : {0.2, 0.3, 0.4, 0.5, 0.6}) DictationFixture::say(*surface, {{"t", "composeLevel"}, {"level", level}});
    // Copied before the payload is fed again, so the comparison is with the value from before the
    // rebuild. The check also requires it to be set, as two empty optionals would be equal.
    const auto anchor = surface->composeEditing().dictationAnchor;
    fixture.feed(*surface, micPayload(), "d1");
    const auto& editing = surface->composeEditing();
    frame.check("dict.phase-survives-rebuild", anchor && editing.dictationAnchor == anchor &&
                                                   editing.rowDictation == "listening" &&
                                                   placeholderText(*surface) == "Listening\u2026");

    // `rides` is a live reference, while the two counts are copies taken before the flood of
    // levels.
    const auto& rides = surface->rides();
    const auto rebuilds = rides.rebuildCount, relayouts = rides.relayoutCount;
    // Sends 200 levels that cycle from 0.0 to 0.9. Neither count may move, and the list must hold
    // 8 entries however many levels arrive.
    for (int k = 0; k < 200; ++k) DictationFixture::say(*surface, {{"t", "composeLevel"}, {"level", (k % 10) / 10.0}});
    frame.check("dict.level-never-rebuilds",
                rides.rebuildCount == rebuilds && rides.relayoutCount == relayouts && surface->editors().micLevels.size() == 8);

    const std::vector<double> levels = surface->editors().micLevels;
    // The messages below carry this foreign id. An idle, a level and a failure are tried in turn,
    // and neither the phase nor the stored levels may change.
    const std::string other = "someone-else";
    DictationFixture::say(*surface,
                          {{"t", "composeDictation"}, {"phase", "idle"}, {"reason", "nothingHeard"}, {"captureId", other}});
    DictationFixture::say(*surface, {{"t", "composeLevel"}, {"level", 0.9}, {"captureId", other}});
    DictationFixture::say(*surface, {{"t", "composeDictation"}, {"phase", "failed"}, {"reason", "failed"}, {"captureId", other}});
    frame.check("dict.stale-capture-dropped", editing.rowDictation == "listening" && surface->editors().micLevels == levels);
}

} // namespace

// Runs the stateless checks first and then the two that build surfaces. Those share the fixture,
// but each makes its own surface from it.
void dictationRowChecks(Frame& frame) {
    DictationFixture fixture(frame);
    frame.check("dict.glyph-table", glyphTable());
    // Kept in a variable because both the check and the note need it; the note is written only
    // when there is something to list.
    const auto misses = twinMisses();
    frame.check("dict.text-twins-match-ts", misses.empty());
    if (!misses.empty()) frame.note("dict.twins", {{"misses", misses}});
    frame.check("dict.mic-slot-geometry", micSlotGeometry(frame));
    frame.check("dict.error-card-row-carries-the-mic", errorCardCarriesTheMic(frame));
    frame.check("dict.disc-untouched", discUntouched(frame));
    frame.check("dict.cluster-includes-mic", clusterIncludesMic(frame));
    frame.check("dict.listening-strip-unchanged", listeningStripUnchanged());
    pressChecks(frame, fixture);
    rebuildChecks(frame, fixture);
}

} // namespace notch::selfcheck
