// The compose field's geometry: on the answer's rail 6 points in, 54 high at
// one row and a line box per extra row, its words 16 points in and clear of the
// disc and the microphone's room, the disc 13 points inside, the bar's margins,
// the neutral fill and its focus fade, and the floor on a too-short display.
#include "notch-surface/selfcheck/ComposeFieldSections.h"

#include "notch-surface/selfcheck/FieldProbes.h"
#include "notch-surface/selfcheck/LiveFixtures.h"
#include "notch-surface/selfcheck/Near.h"
#include "notch-surface/selfcheck/NotifContextFixtures.h"
#include "notch-surface/selfcheck/Probes.h"
#include "notch-surface/selfcheck/RideSurface.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/view/ComposeFieldView.h"
#include "notch-surface/view/FirstMouseButton.h"
#include "platform/ui/Layer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextView.h"

#include <cmath>

namespace notch::selfcheck {
namespace {

using platform::Json;
using platform::Rect;

// Distances in points that the probes below hold the live views to. They are written out here and
// not read from the view, so a change to the field's layout has to be matched here.
constexpr double railInset = 6;
constexpr double wordsInset = 16;
constexpr double wordsTrailing = 88;
constexpr double micRoom = 38;
constexpr double micAir = 8;
// The same 13 is expected above, below and after the disc, which in a 54 high field leaves a disc
// 28 high.
constexpr double discInset = 13;
constexpr double sideMargin = 24;
constexpr double bottomMargin = 18;
constexpr double oneRowHeight = 54;

// What the live block reads of the pearl surface after its compose view.
struct LiveField {
    std::optional<Rect> row;
    std::optional<Rect> body;
    std::optional<Rect> slot;
    std::optional<Rect> words;
    std::optional<Rect> disc;
    // Locked from the surface's weak reference, so the field view lives at least as long as this
    // reading. The editor below is a bare pointer and is good only while the surface keeps its
    // row.
    std::shared_ptr<ComposeFieldView> field;
    const platform::TextView* editor = nullptr;
    Rect bar;
};

// Mixes two sources on purpose: row, body, slot and bar come from the computed layout, words and
// disc from the frames of the live views. Comparing them shows whether the views really follow the
// layout. Whatever is absent stays empty, and the probes treat an empty value as a failure.
LiveField readLiveField(Surface& s) {
    LiveField live;
    const Layout& layout = s.snapshot().layout;
    live.row = layout.control("typeField");
    live.body = layout.control("replyBody");
    live.slot = layout.control("typeSubmit");
    live.bar = layout.bar;
    live.field = s.compose().composeFieldView.lock();
    live.editor = dynamic_cast<const platform::TextView*>(s.composeView());
    if (live.editor) {
        const platform::View* scroll = live.editor->enclosingScrollView();
        // Inside a scroll view the editor's own frame belongs to the scrolled content, so the
        // scroll view's frame is the one that tells where the words are shown.
        live.words = scroll ? scroll->frame() : live.editor->frame();
    }
    if (const auto* disc = s.composeSendDisc()) live.disc = disc->frame();
    return live;
}

bool filledRoundedUnstroked(const LiveField& f) {
    const platform::Layer* layer = f.field ? f.field->layer() : nullptr;
    // The view's frame must equal the layout's row exactly, with no tolerance. The alpha test
    // rejects a background that is set but practically invisible.
    return layer && f.row && f.field->frame() == *f.row && near(layer->cornerRadius(), ComposeFieldView::cornerRadius) &&
           layer->borderWidth() == 0 && layer->backgroundColor() && layer->backgroundColor()->alpha > 0.01;
}

bool wordsClearOfDiscAndMic(const LiveField& f) {
    // For a row ending at 400 the words must end at 312, and with 8 of air and 38 of microphone
    // room the slot may not start before 358. The last condition keeps the microphone's room from
    // running past the row's leading edge.
    return f.words && f.row && f.slot && near(f.words->maxX(), f.row->maxX() - wordsTrailing) &&
           f.words->maxX() + micAir <= f.slot->minX() - micRoom + 0.01 && f.row->minX() < f.slot->minX() - micRoom;
}

bool discInsideWithEqualAir(const LiveField& f) {
    // Containment is tested as well as the three gaps, since the gaps say nothing about the disc's
    // leading edge.
    return f.row && f.disc && encloses(*f.row, *f.disc) && near(f.row->maxX() - f.disc->maxX(), discInset) &&
           near(f.disc->minY() - f.row->minY(), discInset) && near(f.row->maxY() - f.disc->maxY(), discInset);
}

bool barMargins(const LiveField& f) {
    // The bottom margin is taken between the two maxY values, so y grows downwards here.
    return f.row && near(f.row->minX() - f.bar.minX(), sideMargin) && near(f.bar.maxX() - f.row->maxX(), sideMargin) &&
           near(f.bar.maxY() - f.row->maxY(), bottomMargin);
}

// Works on computed layouts alone, with the same payload at one row and at three, so the row count
// is the only difference. A bounding height of 18.6 would give a line box of 19 + 2 = 21 and a
// three-row field of 54 + 42 = 96. The equal minY requires the growth to go downwards, leaving the
// top edge in place.
bool growsALineBoxAtATime(const Frame& frame) {
    const Json one = {{"replyText", "hello"}, {"typeRow", true}};
    Json three = one;
    three["composeRows"] = 3;
    const auto f1 = layoutFor(frame, SurfaceState::reply, one).control("typeField");
    const auto f3 = layoutFor(frame, SurfaceState::reply, three).control("typeField");
    const double lineBox = std::ceil(Tokens().uiFont(16).metrics().boundingHeight) + 2;
    return f1 && f3 && f1->height == oneRowHeight && near(f3->height, oneRowHeight + 2 * lineBox) && f1->minY() == f3->minY();
}

// Flips the focus, reads the fade it started and the fill it lands on, and puts the focus back.
bool focusCrossfades(Surface& s, const LiveField& f) {
    // A field outside the surface's content, or one without a layer, has no fade to read, so the
    // focus is left untouched.
    if (!f.field || f.field->superview() != &s.content() || !f.field->layer()) return false;
    const bool was = s.compose().composeFocused;
    s.setComposeFocused(!was);
    const platform::Layer& layer = *f.field->layer();
    // Looked up right after the flip, because putting the focus back below changes the focus again
    // and may replace the animation stored under "fill".
    const platform::Animation* fade = layer.animation("fill");
    // Accepts only a plain animation of one property: values would make it a keyframe animation,
    // and nested animations a group.
    const bool basic = fade && !fade->keyPath.empty() && fade->values.empty() && fade->animations.empty();
    const bool fades = basic && std::fabs(fade->duration - 0.12) <= 0.0001;
    // The layer's own background is compared at once, without waiting out the fade. The expected
    // shade follows the focus as it stands after the flip, 0.11 focused and 0.07 unfocused.
    const bool lands = layer.backgroundColor() == s.tokens().chrome(s.compose().composeFocused ? 0.11 : 0.07);
    // The results are already held in booleans, so the focus goes back even when the fade was
    // wrong.
    s.setComposeFocused(was);
    return fades && lands;
}

} // namespace

// Asks the tokens for two sizes and expects exactly those back, so any scaling inside uiFont would
// fail here.
void composeTypeSizeChecks(Frame& frame) {
    const Tokens tokens;
    frame.check("type.the-entry-row-is-not-the-largest-body-size", tokens.uiFont(14).pointSize() == 14);
    frame.check("type.the-corvane-field-sets-its-words-at-16", tokens.uiFont(16).pointSize() == 16);
}

void composeRailCheck(Frame& frame) {
    const Layout rail = railLayout(frame);
    frame.check("compose.the-rows-frame-and-the-answers-column-share-a-rail",
                sharesAnswersRail(rail.control("typeField"), rail.control("replyBody")));
}

// The push has to come before the reading, since the reading is taken once and the geometry checks
// all use it. The focus check comes last because it is the one that changes the surface.
void composeFieldBlockChecks(Frame& frame) {
    LiveFixtures& live = liveFixtures(frame);
    Surface& s = pearlSurface(live);
    push(s, live.pearlSeq, "compose-rail",
         {{"transcript", "when is the sync?"}, {"replyText", "Maya at 3pm ok."}, {"typeRow", true}});
    const LiveField f = readLiveField(s);
    // The note is written only when all four parts exist; the checks below still run without them
    // and fail.
    if (f.editor && f.row && f.words && f.body)
        frame.note(
            "compose.rail",
            {{"row", rounded(f.row->minX(), 1)}, {"field", rounded(f.words->minX(), 1)}, {"body", rounded(f.body->minX(), 1)}});
    // Shared by the rail check and the 16pt check, so words in the wrong place fail both.
    const bool wordsIn = f.words && f.row && near(f.words->minX(), f.row->minX() + wordsInset);
    // With the answer's body at 18 the row opens at 24 and its words at 40.
    frame.check("compose.the-row-opens-on-the-same-rail-as-the-answer",
                f.row && f.body && near(f.row->minX(), f.body->minX() + railInset) &&
                    fieldFollowsRail(composeFieldFrame(s), s.snapshot().layout) && wordsIn);
    frame.note("field.geometry", {{"field", rectOrNull(f.row)},
                                  {"slot", rectOrNull(f.slot)},
                                  {"words", rectOrNull(f.words)},
                                  {"disc", rectOrNull(f.disc)},
                                  {"bar", rectOrNull(f.bar)}});
    frame.check("field.is-a-filled-rounded-field-with-no-stroke", filledRoundedUnstroked(f));
    const auto font = f.editor ? f.editor->font() : std::nullopt;
    frame.check("field.words-are-16pt-and-16pt-in-from-the-leading-edge", wordsIn && font && near(font->pointSize(), 16));
    frame.check("field.words-stop-short-of-the-disc-and-the-mics-room", wordsClearOfDiscAndMic(f));
    frame.check("field.the-disc-is-inside-at-the-trailing-edge-with-equal-air", discInsideWithEqualAir(f));
    frame.check("field.more-margin-24-at-the-sides-and-18-under-it", barMargins(f));
    frame.check("field.grows-a-line-box-at-a-time-from-54", growsALineBoxAtATime(frame));
    frame.check("field.the-fill-and-its-focus-lift-are-neutral-on-dark-and-paper", chromeStaysGrey());
    frame.check("field.focus-is-a-120ms-crossfade-on-the-fill", focusCrossfades(s, f));
}

// Judges a computed layout for the context payload, so it needs none of the live views read above.
void fieldShortDisplayCheck(Frame& frame) {
    frame.check("field.on-a-too-short-display-gives-back-air-then-height-never-below-34",
                shortDisplayKeepsRow(shortLayout(frame, notifContext::contextPayload(), false)));
}

} // namespace notch::selfcheck
