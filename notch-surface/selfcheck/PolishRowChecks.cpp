// The "polish" checks of the compose row's finish: the invitation leaves on the
// first glyph and comes back softly after the hold, the row shows the I-beam
// only while it takes the pointer, the cap whisper stands above the words at the
// row's shoulder, a selection is the surface ink's wash, and a chip arrives by
// opacity alone, once.
#include "notch-surface/selfcheck/ColourProbes.h"
#include "notch-surface/selfcheck/GlassProbes.h"
#include "notch-surface/selfcheck/Near.h"
#include "notch-surface/selfcheck/PolishFixtures.h"
#include "notch-surface/selfcheck/PolishSections.h"
#include "notch-surface/selfcheck/ReaderSurfaces.h"
#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/surface/DraftEditTextView.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/ComposeClipView.h"
#include "notch-surface/view/FirstMouseTextView.h"
#include "notch-surface/view/TextInk.h"
#include "notch-surface/wire/V4.h"
#include "platform/ui/Application.h"
#include "platform/ui/Event.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace notch::selfcheck {

namespace {

using platform::Color;
using platform::Json;
using platform::Rect;

// Compared exactly with both the chip's own text and the text the surface stores for it, so a
// change to the wording has to be made here too.
const std::string capText = "4,000 character limit";

// `inner` lies wholly within `outer`.
bool holds(const Rect& outer, const Rect& inner) {
    // Touching edges count as inside, so a frame equal to the outer one passes. Callers that need
    // slack widen the outer rectangle first.
    return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY() &&
           inner.maxY() <= outer.maxY();
}

// The first selectable text view under `view`, depth first, that shows `text`.
const FirstMouseTextView* firstTextViewSaying(const platform::View& view, const std::string& text) {
    if (const auto* tv = dynamic_cast<const FirstMouseTextView*>(&view); tv && tv->string() == text) return tv;
    for (const auto& sub : view.subviews())
        if (const auto* found = firstTextViewSaying(*sub, text)) return found;
    return nullptr;
}

// Records each name false where the fixture it needs is missing.
void recordMissing(Frame& frame, std::initializer_list<const char*> names) {
    // A missing fixture counts as a failure, not as a skipped check. The names passed in have to
    // match those recorded on the normal path, or one check would report under two names.
    for (const char* name : names) frame.check(name, false);
}

// Where `view` stands among the content view's subviews; none when it is not one.
std::optional<std::size_t> contentIndex(const Surface& surface, const platform::View* view) {
    const auto& subs = surface.content().subviews();
    for (std::size_t i = 0; i < subs.size(); ++i)
        if (subs[i].get() == view) return i;
    return std::nullopt;
}

// Both are content subviews and `below` comes first (is drawn under `above`).
bool stackedUnder(const Surface& surface, const platform::View* below, const platform::View* above) {
    // A null or detached view gives no index, and the comparison below is strict, so a missing
    // view, or the same view passed twice, comes out as false.
    const auto b = contentIndex(surface, below);
    const auto a = contentIndex(surface, above);
    return b && a && *b < *a;
}

// Accepts a plain fade from 0 to 1. Requiring empty values and empty animations rules out
// keyframes and groups, so nothing else can ride along with the opacity. The duration is compared
// exactly, not within a tolerance.
bool basicOpacityFade(const std::optional<platform::Animation>& a, double duration) {
    return a && a->keyPath == "opacity" && a->values.empty() && a->animations.empty() &&
           a->from == std::optional<platform::LayerValue>(0.0) && a->to == std::optional<platform::LayerValue>(1.0) &&
           a->duration == duration;
}

// Two absent colours count as equal. When just one is absent, the decision is left to sameInk.
bool sameColour(const std::optional<Color>& a, const std::optional<Color>& b) { return (!a && !b) || sameInk(a, b); }

// The invitation waits out the hold, then fades in over the fade.
bool invitationPaced() {
    // With a hold of 0.12 and a fade of 0.12, the alpha at 0.18 is (0.18 - 0.12) / 0.12 = 0.5. The
    // two ends are tested exactly, because the invitation must be fully gone at the end of the
    // hold and fully back at 0.24; the midpoint allows for rounding.
    return Surface::placeholderHoldSec == 0.12 && Surface::placeholderFadeSec == 0.12 &&
           Surface::placeholderReturnAlpha(0.12) == 0 && near(Surface::placeholderReturnAlpha(0.18), 0.5) &&
           Surface::placeholderReturnAlpha(0.24) == 1;
}

// The whisper's frame in a one-row and a grown row, beside the disc or without one, and cut to the row.
bool whisperFramesHold() {
    // The rows span y 200 to 234 and 200 to 297. Each 30-point slot starts 8 points to the right
    // of the row's end at x 500 and sits 2 points in from the foot, so its middle is at 217 in the
    // short row and 282 in the tall one. The chip has to share that middle line.
    const Rect r34{100, 200, 400, 34};
    const Rect r97{100, 200, 400, 97};
    const platform::Size size{118, 19};
    const Rect slot34{508, 202, 30, 30};
    const Rect slot97{508, 267, 30, 30};
    const Rect a = Surface::whisperChipFrame(slot34, r34, size);
    const Rect b = Surface::whisperChipFrame(slot97, r97, size);
    const Rect c = Surface::whisperChipFrame(std::nullopt, r97, size);
    const Rect d = Surface::whisperChipFrame(slot34, r34, {900, 19});
    const bool okA =
        near(a.maxX(), r34.maxX()) && near(a.midY(), slot34.midY(), 0.5) && holds(r34, a) && a.maxX() <= slot34.minX() - 8;
    const bool okB = near(b.maxX(), r97.maxX()) && near(b.midY(), slot97.midY(), 0.5) && holds(r97, b);
    // Without a slot there is no line to centre on, so the chip hangs from the foot of the row
    // instead: its lower edge is expected at 297 - 3 = 294.
    const bool okC = near(c.maxX(), r97.maxX()) && near(c.maxY(), r97.maxY() - 3, 0.5);
    // A chip asked to be 900 wide in a 400-point row is cut to 400 - 16 = 384 and still ends at
    // the row's right edge, so the cut comes off the left.
    const bool okD = near(d.width, r34.width - 16) && near(d.maxX(), r34.maxX());
    return okA && okB && okC && okD;
}

// A selection is the ink's wash and nothing else; marked text is underlined in the ink.
bool inkAttributesHold() {
    const Color ink = Color::rgb(0.957, 0.945, 0.918, 1);
    platform::TextAttributes wash;
    // The expected value sets a background and nothing more. Comparing the whole attribute set
    // therefore also fails if the selection starts to change the text's foreground or underline.
    wash.background = ink.withAlpha(TextInk::selectionWash);
    const platform::TextAttributes marked = TextInk::marked(ink);
    return TextInk::selectionWash == 0.22 && TextInk::markedUnderline == 0.45 && TextInk::selected(ink) == wash &&
           marked.underline == platform::UnderlineStyle::single &&
           marked.underlineColor == ink.withAlpha(TextInk::markedUnderline) && !marked.background;
}

// The pure rules and constants.
void ruleChecks(Frame& frame) {
    frame.check("polish.the-invitation-waits-out-the-send-then-fades-in-over-120ms", invitationPaced());
    frame.check("polish.the-whisper-stands-at-the-rows-right-shoulder-on-the-discs-line", whisperFramesHold());
    frame.check("polish.a-selection-is-the-surface-ink-never-the-system-accent", inkAttributesHold());
    frame.check("polish.a-chip-arrives-by-opacity-alone-in-120ms", basicOpacityFade(Surface::chipArrival(), 0.12));
    // The I-beam is the platform's own cursor, and only a window that takes the pointer shows it.
    frame.check("polish.the-row-says-text-under-the-pointer-only-while-it-takes-the-pointer",
                ComposeClipView::rowCursor(true, true) == platform::Cursor::iBeam && !ComposeClipView::rowCursor(false, true) &&
                    !ComposeClipView::rowCursor(true, false));
    // Each of the three flags is enough by itself to keep the row, and with none of them set the
    // row goes. The cases raise one flag at a time so that a dropped condition shows up.
    frame.check("polish.an-error-card-carries-the-row-while-the-person-is-in-it",
                Surface::errorCardKeepsRow(true, false, false) && Surface::errorCardKeepsRow(false, true, false) &&
                    Surface::errorCardKeepsRow(false, false, true) && !Surface::errorCardKeepsRow(false, false, false));
}

bool returnScheduled(PolishSurface& p) { return p.s().composeEditing().placeholderReturnAt.has_value(); }

bool invitationShown(const KeyGrabField* invitation) {
    return invitation && !invitation->isHidden() && invitation->alphaValue() == 1;
}

// The pointer area of the row's clip view, the I-beam over it and click-through.
void pointerChecks(Frame& frame, PolishSurface& p) {
    auto* row = dynamic_cast<platform::ScrollView*>(p.rowView());
    auto* clip = row ? dynamic_cast<ComposeClipView*>(&row->contentView()) : nullptr;
    // This covers a missing row, a row that is not a scroll view and a clip view of another class:
    // each leaves clip null, and all four pointer checks are recorded as failed.
    if (!clip) {
        recordMissing(frame,
                      {"polish.the-row-carries-a-pointer-area-on-a-setup-appkit-supports",
                       "polish.the-pointer-says-text-over-the-row-and-arrow-off-it",
                       "polish.a-click-through-window-sets-no-text-cursor", "polish.the-text-cursor-leaves-click-through-alone"});
        return;
    }
    const platform::TrackingArea* area = nullptr;
    for (const auto& candidate : clip->trackingAreas())
        if (candidate.has(platform::TrackingOptions::activeAlways)) {
            area = &candidate;
            break;
        }
    // The mask test asks for every bit of 0x283 to be set and tolerates further bits, while
    // cursorUpdate is excluded by name. A null area fails before its options are read.
    frame.check("polish.the-row-carries-a-pointer-area-on-a-setup-appkit-supports",
                area && (area->options & 0x283u) == 0x283u && !area->has(platform::TrackingOptions::cursorUpdate));

    platform::Window& window = SurfaceLabAccess::window(p.s());
    platform::Application& app = *window.application();
    const bool remembered = window.ignoresMouseEvents();
    window.setIgnoresMouseEvents(false);
    // Starting from the arrow means that an I-beam read afterwards must have come from entering
    // the row, not from whatever the cursor was before.
    app.setCursor(platform::Cursor::arrow);
    const auto enter = [&] {
        clip->mouseEntered(pointer(p.s(), platform::EventType::mouseEntered));
        clip->showTextCursor();
    };
    enter();
    const bool over = app.currentCursor() == platform::Cursor::iBeam && clip->setTextCursor;
    clip->mouseExited(pointer(p.s(), platform::EventType::mouseExited));
    frame.check("polish.the-pointer-says-text-over-the-row-and-arrow-off-it",
                over && app.currentCursor() == platform::Cursor::arrow && !clip->setTextCursor);

    // The exit above left the arrow in place, so finding it unchanged after another entry shows
    // that a window ignoring the mouse sets no cursor. Running this before the exit would read a
    // leftover I-beam.
    window.setIgnoresMouseEvents(true);
    enter();
    frame.check("polish.a-click-through-window-sets-no-text-cursor",
                !clip->setTextCursor && app.currentCursor() == platform::Cursor::arrow);

    // The window gets its own setting back before the last entry, which then has to leave that
    // setting as it was, whichever value it had.
    window.setIgnoresMouseEvents(remembered);
    enter();
    frame.check("polish.the-text-cursor-leaves-click-through-alone", window.ignoresMouseEvents() == remembered);
    // The cursor belongs to the application and outlives this surface, so the pointer is taken off
    // the row again before the checks move on.
    clip->mouseExited(pointer(p.s(), platform::EventType::mouseExited));
}

// The invitation's leave, return, rebuild hand-over and composition; then the pointer.
void invitationAndPointerChecks(Frame& frame) {
    PolishSurface p(true, "solid");
    p.push("p1", polishReply());
    p.s().jumpToTarget();
    ComposeTextView* cv = p.cv();
    KeyGrabField* invitation = cv ? cv->placeholderView.get() : nullptr;
    if (!cv || !invitation) {
        recordMissing(frame,
                      {"polish.the-invitation-leaves-on-the-first-glyph-at-once",
                       "polish.the-invitation-returns-after-the-hold-on-a-120ms-fade", "polish.typing-again-cancels-the-return",
                       "polish.a-rebuild-mid-return-carries-the-return-on", "polish.a-composition-hides-the-invitation-at-once",
                       "polish.a-send-empties-the-row-and-the-invitation-comes-back-softly"});
    } else {
        // The later rebuild may destroy this field, and a new one could be given the same address.
        // A weak handle becomes null in that case, so comparing it with the new field stays
        // meaningful where a raw pointer might not.
        const platform::WeakHandle<KeyGrabField> held(invitation);
        // The starting state is recorded before typing: visible, with no fade and no return
        // pending. Without it, a field that was hidden all along would pass the first-glyph check.
        const bool ok0 = invitationShown(invitation) && !returnAnim(invitation) && !returnScheduled(p);
        p.s().beginKey(*cv);
        cv->insertText("a");
        frame.check("polish.the-invitation-leaves-on-the-first-glyph-at-once",
                    ok0 && invitation->isHidden() && !returnScheduled(p));

        // Deleting the single glyph empties the row, which is what schedules the return. The clock
        // is read just afterwards, so the begin time is compared with a slightly later now and is
        // given 0.05 seconds of slack.
        cv->deleteBackward();
        const auto back = returnAnim(invitation);
        const double now = p.s().window().application()->animator().now();
        const double begins = back && back->beginTime ? *back->beginTime : now;
        frame.note("polish.invitation-return",
                   {{"beginsInMs", back ? r3((begins - now) * 1000) : 0.0}, {"durMs", back ? r3(back->duration * 1000) : 0.0}});
        // The field's own alpha is already 1 while it waits, as invitationShown requires. The
        // backwards fill holds the animation's starting opacity of 0 during the delay; without it
        // the invitation would flash up at once and then fade in.
        frame.check("polish.the-invitation-returns-after-the-hold-on-a-120ms-fade",
                    invitationShown(invitation) && returnScheduled(p) && basicOpacityFade(back, 0.12) &&
                        back->fillMode == platform::FillMode::backwards && back->beginTime &&
                        std::abs(*back->beginTime - (now + 0.12)) <= 0.05);

        cv->insertText("b");
        frame.check("polish.typing-again-cancels-the-return",
                    invitation->isHidden() && !returnScheduled(p) && !returnAnim(invitation));

        cv->deleteBackward();
        const auto first = returnAnim(invitation);
        // NAN stands for a missing begin time. Comparisons with it are false, so the check below
        // fails if either animation has no start, instead of treating two missing values as equal.
        const double t1 = first ? first->beginTime.value_or(NAN) : NAN;
        // Pushing the same turn with a receipt forces a rebuild in the middle of the return. The
        // text view has to survive while its invitation is replaced, and the new field's fade has
        // to keep the old begin time to within 10 ms, so the wait is not started over.
        p.push("p1", with(polishReply(), "actionReceipt", Json("Booked for Thursday")));
        KeyGrabField* rebuilt = p.cv() ? p.cv()->placeholderView.get() : nullptr;
        const auto second = returnAnim(rebuilt);
        const double t2 = second ? second->beginTime.value_or(NAN) : NAN;
        frame.check("polish.a-rebuild-mid-return-carries-the-return-on", rebuilt && held.get() != rebuilt && p.cv() == cv &&
                                                                             first && second && !rebuilt->isHidden() &&
                                                                             std::abs(t2 - t1) < 0.01);
        // The old pointer may refer to a destroyed field by now, so it is replaced before anything
        // else reads it.
        invitation = rebuilt;
        // The composition goes into whatever row the rebuild left.
        cv = p.cv();
        bool composing = false;
        if (cv) {
            // The three bytes are one UTF-8 character, so the caret at {1, 0} stands after it.
            // Marked text is not committed yet, but it must already hide the invitation, or the
            // two would be drawn over each other.
            cv->setMarkedText("\xE3\x81\x88", {1, 0}, cv->selectedRange());
            composing = invitation && invitation->isHidden() && !returnScheduled(p);
            if (invitation && !invitation->isHidden()) {
                // The field's own commit would not show what went wrong; the plain one does.
                cv->platform::TextView::unmarkText();
                cv->syncPlaceholderVisibility();
                composing = false;
            } else {
                cv->unmarkText();
                // Committing must keep the composed character and leave the invitation hidden,
                // since the row is no longer empty.
                composing = composing && invitation && invitation->isHidden() && cv->string() == "\xE3\x81\x88";
            }
        }
        frame.check("polish.a-composition-hides-the-invitation-at-once", composing);

        // Emptying the row this way has to take the same soft route as deleting the last glyph:
        // the field is shown, a return is scheduled and the fade is attached. The field is looked
        // up again in case it was replaced.
        p.s().clearCompose();
        invitation = cv ? cv->placeholderView.get() : nullptr;
        frame.check("polish.a-send-empties-the-row-and-the-invitation-comes-back-softly",
                    invitation && !invitation->isHidden() && returnScheduled(p) && returnAnim(invitation));
        p.s().endKeyIfNeeded();
    }
    // Runs whether or not the invitation was found, because the pointer checks do their own lookup
    // and record their own missing fixtures.
    pointerChecks(frame, p);
}

// The longest head of the words after `start` that still measures one row.
std::string oneRowText(ComposeTextView& cv, const std::string& start) {
    static const char* const words[] = {"morning", "and", "tell", "her", "the", "board", "prep", "ran", "long", "again", "today"};
    std::string text = start;
    for (const char* word : words) {
        const std::string longer = text + " " + word;
        cv.setString(longer);
        // Measuring needs the candidate set in the live view, so on return the view can hold the
        // longer string that overflowed, not the one returned. The caller has to set the text
        // again. If the first added word already wraps, the start comes back unchanged.
        if (Surface::composeRowsFor(cv.usedTextHeight(), cv.lineBoxHeight()) != 1) break;
        text = longer;
    }
    return text;
}

// The text cv uses, in the content view's coordinates.
std::optional<Rect> usedInContent(const Surface& surface, const ComposeTextView& cv) {
    const Rect used = cv.usedRect();
    // The used rectangle is relative to the text container, so the inset is added first to reach
    // the view's own coordinates. Leaving it out would shift the result by the inset.
    const Rect moved{used.x + cv.textContainerInset.width, used.y + cv.textContainerInset.height, used.width, used.height};
    return surface.content().convertFrom(moved, &cv);
}

void whisperChecks(Frame& frame) {
    PolishSurface p(false, "solid");
    p.push("w1", polishReply());
    p.s().jumpToTarget();
    ComposeTextView* cv = p.cv();
    if (!cv) {
        recordMissing(
            frame, {"polish.the-whisper-is-a-view-above-the-words", "polish.the-whisper-stands-at-the-shoulder-beside-the-disc",
                    "polish.no-glyph-of-the-row-is-drawn-over-the-whisper", "polish.the-whisper-survives-a-rebuild-above-the-row",
                    "polish.the-whisper-leaves-when-it-has-said-it"});
    } else {
        p.s().beginKey(*cv);
        // 42 characters: a meeting with a named person moved to Thursday.
        const std::string text = oneRowText(*cv, "Can you move my 3pm with Priya to Thursday");
        // Clears what the measuring left behind, then enters the chosen text by way of insertText,
        // as typing would, instead of setting it directly.
        cv->setString("");
        cv->insertText(text);
        p.s().composeCapRefused();
        p.s().jumpToTarget();
        // This shared pointer keeps the chip alive after the surface lets it go, so the last check
        // can still ask whether it has a superview.
        const std::shared_ptr<WhisperChipView> chip = p.s().whispers().composeChip;
        const auto tf = p.control("typeField");
        const auto sub = p.control("typeSubmit");
        const platform::View* row = p.rowView();
        const auto& pinned = p.s().reader().pinnedBelowReply;
        // The chip must stand in the content view by itself and not be listed among the views
        // pinned below the reply.
        const bool unpinned =
            chip && std::none_of(pinned.begin(), pinned.end(), [&chip](const auto& view) { return view.get() == chip.get(); });
        frame.check("polish.the-whisper-is-a-view-above-the-words",
                    chip && chip->superview() == &p.s().content() && !chip->isHidden() && chip->alphaValue() == 1 &&
                        chip->text() == capText && p.s().whispers().composeText == capText &&
                        stackedUnder(p.s(), row, chip.get()) && unpinned);

        const Rect c = chip ? chip->frame() : Rect{};
        bool shoulder = false;
        if (chip && tf && sub) {
            // The text column starts 16 points into the field and leaves 88 free at the right,
            // with a width of at least 20. A field at x 40 that is 500 wide gives 40 + 16 + 396 =
            // 452, where the chip has to end.
            const double columnEnd = tf->minX() + 16 + std::max(tf->width - 16 - 88, 20.0);
            shoulder = near(c.maxX(), columnEnd, 0.5) && near(c.midY(), sub->midY(), 0.5) && sub->minX() > c.maxX() &&
                       holds(tf->insetBy(-0.5, -0.5), c);
        }
        frame.check("polish.the-whisper-stands-at-the-shoulder-beside-the-disc", shoulder);

        const auto used = usedInContent(p.s(), *cv);
        // The typed text must run more than 20 points past the chip's left edge. Otherwise no
        // glyph would lie beneath the chip, and the pixel check would pass without testing
        // anything.
        const bool inkUnder = chip && used && used->maxX() > c.minX() + 20;
        // Peaks of -1 mean that nothing was drawn. The check asks for a chip peak of at least 0,
        // so a missing picture fails instead of passing as very dark.
        double chipPeak = -1;
        double rowPeak = -1;
        if (chip) {
            // Unlike the glass strip, the picture runs the bar's full height and 8 points more.
            const Layout& layout = p.s().snapshot().layout;
            // Both sides are kept at 1 or more, because the bitmap's scale is found by dividing by
            // them.
            const platform::Size size{std::max(layout.windowSize.width, 1.0), std::max(layout.bar.height + 8, 1.0)};
            const Rect inView = p.s().view().convertFrom(c, &p.s().content());
            if (const auto picture = drawStrip(p.s(), size)) {
                const double scaleX = picture->bitmap.width() / size.width;
                const double scaleY = picture->bitmap.height() / size.height;
                chipPeak = peak(picture->bitmap, scaleX, scaleY, inView.insetBy(1, 1));
                // The comparison strip is 110 points wide and starts 120 to the left of the chip,
                // so it ends 10 points short of it. It must peak above 0.9, which shows that the
                // row's glyphs were really drawn; a chip peak under 0.85 then means none of them
                // came through.
                rowPeak = peak(picture->bitmap, scaleX, scaleY, Rect{inView.minX() - 120, inView.y, 110, inView.height});
            }
        }
        frame.note("polish.whisper-pixels", {{"chipPeak", r3(chipPeak)}, {"rowPeak", r3(rowPeak)}, {"inkUnder", inkUnder}});
        frame.check("polish.no-glyph-of-the-row-is-drawn-over-the-whisper",
                    rowPeak > 0.9 && inkUnder && chipPeak >= 0 && chipPeak < 0.85);

        p.push("w1", with(polishReply(), "actionReceipt", Json("Booked for Thursday")));
        const auto tf2 = p.control("typeField");
        const auto sub2 = p.control("typeSubmit");
        // The rebuild has to keep the same chip object and the same text view. The row's scroll
        // view is looked up afresh, since the stacking must hold for whatever row exists now.
        bool survived = chip && p.s().whispers().composeChip == chip && chip->superview() == &p.s().content() && p.cv() == cv &&
                        stackedUnder(p.s(), p.rowView(), chip.get()) && tf2 && chip->text() == capText;
        if (survived) {
            // The same column as before, with 16 + 88 = 104 taken off in one step. The frame must
            // equal the one computed from the new layout exactly, so a chip left at its old place
            // fails if the row has moved.
            const Rect column{tf2->minX() + 16, tf2->minY(), std::max(tf2->width - 104, 20.0), tf2->height};
            const Rect want = Surface::whisperChipFrame(sub2, column, chip->frame().size());
            survived = chip->frame() == want && tf && chip->frame().minY() > tf->minY();
        }
        frame.check("polish.the-whisper-survives-a-rebuild-above-the-row", survived);

        // Emptying the stored text and syncing stands in for the end of the whisper's time, so the
        // check does not have to wait for it.
        SurfaceLabAccess::whispers(p.s()).composeText.clear();
        p.s().syncWhisperChips();
        frame.check("polish.the-whisper-leaves-when-it-has-said-it", chip && chip->superview() == nullptr);
        p.s().clearCompose();
        p.s().endKeyIfNeeded();
    }

    p.push("w2", {{"transcript", "email Priya the agenda"},
                  {"replyText", "Here it is."},
                  {"draft", {{"editable", true}, {"revision", 0}, {"body", "Hi Priya, the agenda for Thursday is attached."}}}});
    p.s().jumpToTarget();
    p.s().showWhisper(Surface::WhisperKind::draft, "20,000 character limit");
    const std::shared_ptr<WhisperChipView> chip = p.s().whispers().draftChip;
    const auto e = p.control("editField");
    const auto& editor = p.s().editors().editField;
    // The editor sits inside a scroll view, and that scroll view is what the chip is stacked
    // against among the content's subviews. With no editor it is null and the check fails.
    const platform::View* editorScroll = editor ? editor->enclosingScrollView() : nullptr;
    frame.check("polish.the-draft-whisper-stands-above-the-editor",
                chip && e && chip->superview() == &p.s().content() && !chip->isHidden() &&
                    stackedUnder(p.s(), editorScroll, chip.get()) && near(chip->frame().maxX(), e->maxX(), 0.5) &&
                    holds(*e, chip->frame()));
    SurfaceLabAccess::whispers(p.s()).draftText.clear();
    p.s().syncWhisperChips();
}

// Light surfaces take the fixed light-surface ink and the others the ink from the tokens, so the
// expected wash follows the material under test.
Color registerInk(const Tokens& tokens) { return tokens.isLightSurface() ? Tokens::lightInk() : tokens.inkColor(); }

bool inkedLikeTheRegister(const platform::TextView* view, const Color& ink) {
    if (!view) return false;
    const auto& sel = view->selectedTextAttributes;
    const auto& mark = view->markedTextAttributes;
    // The foreground must stay unset, so selected words keep their own colour. The 0.22 and 0.45
    // are written out here and have to change together with the TextInk constants that
    // inkAttributesHold pins.
    return sameColour(sel.background, ink.withAlpha(0.22)) && !sel.foreground &&
           sameColour(mark.underlineColor, ink.withAlpha(0.45)) && mark.underline == platform::UnderlineStyle::single;
}

void selectionInkChecks(Frame& frame) {
    for (const std::string material : {"darkGlass", "paper"}) {
        PolishSurface p(false, material);
        p.push("sel-" + material, polishReply());
        const Tokens& tokens = p.s().tokens();
        const bool light = tokens.isLightSurface();
        const Color ink = registerInk(tokens);
        const platform::TextView* cv = p.cv();
        const bool inked = cv && inkedLikeTheRegister(cv, ink) && inkedLikeTheRegister(p.s().reader().replyTV.get(), ink);
        // A missing view gives -1, which fails both branches below: the light one needs at least 0
        // and the dark one more than 0.8.
        const double wash = cv ? lum(cv->selectedTextAttributes.background) : -1;
        const bool contrast = light ? (wash >= 0 && wash < 0.35) : wash > 0.8;
        p.push("sel-draft-" + material, {{"transcript", "email Priya the agenda"},
                                         {"replyText", "Here it is."},
                                         {"draft", {{"editable", true}, {"revision", 0}, {"body", "Hi Priya,"}}}});
        const auto& editor = p.s().editors().editField;
        // The tokens are read again here, because the draft's push came after the ink above was
        // worked out.
        const bool draftWash =
            editor && sameColour(editor->selectedTextAttributes.background, registerInk(p.s().tokens()).withAlpha(0.22));
        frame.check("polish.a-selection-is-the-inks-wash-on-" + material, inked && contrast && draftWash);
    }

    const std::pair<std::string, std::string> looks[] = {{"neo", "darkGlass"}, {"neo", "paper"}, {"classic", "darkGlass"}};
    for (const auto& [design, material] : looks) {
        PolishSurface p(false, material);
        // The design is configured before the push, so the bubble is built with it from the start.
        p.s().handle({{"t", "config"}, {"tokens", {{"design", design}}}});
        p.push("bub-" + design + "-" + material, polishReply());
        const FirstMouseTextView* own = firstTextViewSaying(*p.s().window().contentView(), std::string(readerQuestion));
        const Tokens& tokens = p.s().tokens();
        // The colour the selection is laid over: the bubble's fill in the neo design, otherwise
        // the surface itself, light or tokened.
        const Color base =
            design == "neo" ? V4::bubbleFill() : (tokens.isLightSurface() ? Tokens::lightSurface() : tokens.surface);
        bool shows = false;
        if (own && own->selectedTextAttributes.background) {
            const Color sel = *own->selectedTextAttributes.background;
            const double a = sel.alpha;
            const auto luma = [](double r, double g, double b) { return 0.2126 * r + 0.7152 * g + 0.0722 * b; };
            // Blends the wash over the bubble channel by channel and compares brightness. White at
            // alpha 0.22 over a grey of 0.1 gives 0.22 + 0.078 = 0.298, a change of 0.198, well
            // over the limit of 10 / 255, about 0.039. A wash close to the bubble's own colour
            // would stay under it and be invisible.
            const double over =
                luma(sel.red * a + base.red * (1 - a), sel.green * a + base.green * (1 - a), sel.blue * a + base.blue * (1 - a));
            shows = std::abs(over - luma(base.red, base.green, base.blue)) > 10.0 / 255;
        }
        frame.check("polish.a-selection-shows-in-your-own-bubble-on-" + design + "-" + material, shows);
    }
}

int arrivingSubviews(const Surface& surface) {
    int count = 0;
    for (const auto& sub : surface.content().subviews())
        if (sub->layer() && sub->layer()->animation(Surface::chipArrivalKey)) ++count;
    return count;
}

bool anyTransformAnimation(const Surface& surface) {
    for (const auto& sub : surface.content().subviews()) {
        if (!sub->layer()) continue;
        for (const auto& key : sub->layer()->animationKeys()) {
            const platform::Animation* a = sub->layer()->animation(key);
            if (a && a->values.empty() && a->animations.empty() && a->keyPath.starts_with("transform")) return true;
        }
    }
    return false;
}

void chipChecks(Frame& frame) {
    PolishSurface p(true, "solid");
    // One file makes two arriving subviews. Motion is switched on for this surface, since the
    // check counts animations that are attached to layers.
    const Json chips = with(polishReply(), "chips", Json::array({"board-deck.pdf"}));
    p.push("c1", chips);
    frame.check("polish.a-dropped-file-arrives-without-a-bounce", arrivingSubviews(p.s()) == 2 && !anyTransformAnimation(p.s()));
    // The same turn and the same chip come back with a receipt added. Views rebuilt for a chip
    // already on show must not carry the arrival fade again, so the count drops from two to none.
    p.push("c1", with(chips, "actionReceipt", Json("Sent")));
    frame.check("polish.a-chip-arrives-once", arrivingSubviews(p.s()) == 0);
}

} // namespace

// The pure rules run first and need no surface. The groups after them build their own surfaces, so
// no text, whisper or draft carries over from one group to the next.
void polishRowChecks(Frame& frame) {
    ruleChecks(frame);
    invitationAndPointerChecks(frame);
    whisperChecks(frame);
    selectionInkChecks(frame);
    chipChecks(frame);
}

} // namespace notch::selfcheck
