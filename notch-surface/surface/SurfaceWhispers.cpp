// Whisper chips: a short note at the right end of the compose field or the
// draft editor that lasts 2.4 s from its last showing and follows its field.
#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/wire/PixelSnap.h"
#include "notch-surface/wire/RunMode.h"

#include <algorithm>

namespace notch {

// An empty string means that no whisper of this kind is up; hideWhisper clears it only once the
// fade has ended.
const std::string& Surface::whisperText(WhisperKind kind) const {
    return kind == WhisperKind::compose ? whispers_.composeText : whispers_.draftText;
}

// Shows a new text or replaces the one that is up. Each call takes a new generation number, and
// timers and fades started by earlier calls compare theirs with it before they touch the chip.
void Surface::showWhisper(WhisperKind kind, const std::string& text) {
    const bool compose = kind == WhisperKind::compose;
    auto& chip = compose ? whispers_.composeChip : whispers_.draftChip;
    auto& shown = compose ? whispers_.composeText : whispers_.draftText;
    auto& hide = compose ? whispers_.composeHide : whispers_.draftHide;
    if (!chip) {
        chip = std::make_shared<WhisperChipView>();
        chip->setWantsLayer(true);
    }
    // Has to be read before the text is overwritten and the chip is placed, since both change the
    // answer.
    const bool wasShowing = !shown.empty() && chip->superview() == content_.get() && !chip->isHidden();
    shown = text;
    chip->setText(text);
    chip->setFont(tokens_.uiFont(10.5, platform::FontWeight::medium));
    chip->setInk(tokens_.mutedColor());
    chip->setFill(tokens_.opaqueChip(0.16));
    // Raising the number disarms a fade-out already under way, whose ending would otherwise clear
    // the new text. The cancel below stops only the timer that has not run yet.
    const std::int64_t generation = ++whispers_.generations[kind];
    if (hide) loop_.cancel(*hide);
    hide.reset();
    // Placing the chip measures its text with its font, so this comes after both are set.
    syncWhisperChips();
    // The lab modes show a whisper at once and keep it until another replaces it.
    if (labEnabled) {
        chip->setAlphaValue(1);
        return;
    }
    // Only a chip that was not up starts from nothing. One replaced while showing, or halfway
    // through fading out, goes on from its present alpha and doesn't blink.
    if (!wasShowing) chip->setAlphaValue(0);
    fadeWhisper(*chip, 1, nullptr);
    const platform::View* editor = compose ? composeView() : draftEditorView();
    if (editor) application_.accessibilityAnnouncementRequested.post({editor, text, whisperAnnouncePriority});
    // The callback first drops the handle of the timer that has just run, so a later showWhisper
    // has no spent timer to cancel.
    hide = loop_.postAfter(composeWhisperSec, weakly([kind, generation](Surface& s) {
                               (kind == WhisperKind::compose ? s.whispers_.composeHide : s.whispers_.draftHide).reset();
                               s.hideWhisper(kind, generation);
                           }));
}

// Checks the generation twice, before the fade and at its end. If whisper 4 is fading when whisper
// 5 is shown, the ending of 4 finds the number changed and leaves text and chip alone.
void Surface::hideWhisper(WhisperKind kind, std::int64_t generation) {
    const bool compose = kind == WhisperKind::compose;
    auto chip = compose ? whispers_.composeChip : whispers_.draftChip;
    if (!chip || whispers_.generations[kind] != generation) return;
    fadeWhisper(*chip, 0, weakly([kind, generation](Surface& s) {
        if (s.whispers_.generations[kind] != generation) return;
        const bool isCompose = kind == WhisperKind::compose;
        (isCompose ? s.whispers_.composeText : s.whispers_.draftText).clear();
        if (auto& kept = isCompose ? s.whispers_.composeChip : s.whispers_.draftChip) kept->removeFromSuperview();
    }));
}

void Surface::fadeWhisper(WhisperChipView& chip, double alpha, std::function<void()> then) {
    chip.animateAlphaValue(alpha, whisperFadeSec, platform::TimingFunction::easeOut(), application_.animator(), loop_,
                           std::move(then));
}

void Surface::syncWhisperChips() {
    if (!whispers_.composeChip && !whispers_.draftChip) return;
    if (whispers_.composeChip) {
        // A riding rectangle may be absent; placeWhisperChip then hides the chip.
        auto row = view_->riding("typeField");
        // This entry style narrows the field the chip may use: a row 300 wide becomes 196,
        // starting 16 further in. The floor of 20 keeps the width positive, and the size test in
        // placeWhisperChip still hides a chip in so narrow a row.
        if (row && entryStyle(effectivePayload()) == 21)
            row = platform::Rect{row->x + 16, row->y, std::max(row->width - 104, 20.0), row->height};
        placeWhisperChip(whispers_.composeChip, whispers_.composeText, row, view_->riding("typeSubmit"), composeScrollView());
    }
    if (whispers_.draftChip)
        placeWhisperChip(whispers_.draftChip, whispers_.draftText, view_->riding("editField"), std::nullopt,
                         draftEditorScrollView());
}

// Ends in one of three states: without text the chip leaves its parent, without room it is hidden,
// and otherwise it is framed, shown and kept above its editor.
void Surface::placeWhisperChip(const std::shared_ptr<WhisperChipView>& chip, const std::string& text,
                               std::optional<platform::Rect> row, std::optional<platform::Rect> slot, platform::View* editor) {
    if (!chip) return;
    if (text.empty()) {
        if (chip->superview()) chip->removeFromSuperview();
        return;
    }
    // Too small a field, or none, hides the chip but keeps its text for when it grows back.
    if (snapshot_.state == SurfaceState::dormant || !row || row->width <= 60 || row->height <= 12) {
        chip->setHidden(true);
        return;
    }
    const platform::Size size = WhisperChipView::size(text, chip->font(), row->width - 16);
    const platform::Rect frame = whisperChipFrame(slot, *row, size);
    if (chip->frame() != frame) chip->setFrame(frame);
    chip->setHidden(false);
    // An editor that is not a direct child of the content can't serve as a reference for the
    // order, so it counts as none.
    platform::View* reference = editor && editor->superview() == content_.get() ? editor : nullptr;
    if (chip->superview() != content_.get()) {
        content_->addSubview(chip, platform::View::Place::above, reference);
        return;
    }
    if (!reference) return;
    const auto& subs = content_->subviews();
    auto chipAt = std::find(subs.begin(), subs.end(), chip);
    auto refAt = std::find_if(subs.begin(), subs.end(), [reference](const auto& v) { return v.get() == reference; });
    // The editor may have been added after the chip and so cover it; taking the chip out and
    // adding it again puts it back on top. The local pointer keeps the chip alive in between.
    if (chipAt < refAt) {
        auto held = chip;
        held->removeFromSuperview();
        content_->addSubview(held, platform::View::Place::above, reference);
    }
}

// Sets the chip at the row's right end, centred on the slot if there is one. For a row at x 100, y
// 50, 200 by 30, and a chip 80 by 16 without a slot, x is 220 and y is 61.
platform::Rect Surface::whisperChipFrame(std::optional<platform::Rect> slot, const platform::Rect& row, platform::Size size) {
    const double width = std::min(std::max(row.width - 16, 0.0), size.width);
    const double x = row.maxX() - width;
    const double y0 = slot ? slot->midY() - size.height / 2 : row.maxY() - size.height - 3;
    // Keeps the chip within the row; one taller than the row starts at the row's minY.
    const double y = std::min(std::max(y0, row.minY()), std::max(row.minY(), row.maxY() - size.height));
    return snapPx(platform::Rect{x, y, width, size.height});
}

} // namespace notch
