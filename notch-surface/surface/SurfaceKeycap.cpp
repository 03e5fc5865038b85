// The reply's copy chip, the escape keycap, the chip arrival and the invite caret.
#include "notch-surface/surface/ControlBuilder.h"
#include "notch-surface/surface/Surface.h"

#include "notch-surface/layout/SharedFrames.h"
#include "notch-surface/layout/TextMeasure.h"
#include "notch-surface/wire/EscHint.h"
#include "notch-surface/wire/EscKeycap.h"

#include <cmath>

namespace notch {

namespace {

using platform::FontWeight;

// Draws the reply's copy chip and the escape keycap, and holds small helpers for an opacity fade
// and the invite caret. A mode number is first turned into a style, which the keycap code then
// applies to the hint, the cap and the glyph. The copy chip starts out transparent, and built_
// records it as not shown.
constexpr double keycapOutlineAlpha = 0.5075;
constexpr double chipGroundFraction = 0.08;
constexpr double chipGroundAlpha = 0.94;

// The defaults give a full-strength glyph on a plate with no fill, outline or underline, so each
// mode sets only what differs.
struct KeycapStyle {
    double hintAlpha = 0.8;
    double glyphAlpha = 1;
    bool body = true;
    double radius = 5;
    std::optional<double> fill;
    bool outline = false;
    bool underline = false;
};

// A mode without a case of its own keeps the defaults: 10 gives a bare plate with radius 5. Mode 9
// drops the plate and dims both the hint and the glyph to 0.3.
KeycapStyle keycapStyle(int mode) {
    KeycapStyle style;
    switch (mode) {
    case 6:
        style.radius = 4;
        style.outline = true;
        break;
    case 7: style.fill = 0.1; break;
    case 8:
        style.fill = 0.12;
        style.underline = true;
        break;
    case 9:
        style.hintAlpha = 0.3;
        style.glyphAlpha = 0.3;
        style.body = false;
        break;
    default: break;
    }
    return style;
}

} // namespace

void Surface::addCopyChip(const Controls& controls) {
    const auto font = tokens_.uiFont(10.5, FontWeight::semibold);
    const std::string copy = tokens_.str("copy", "Copy");
    const std::string copied = tokens_.str("copied", "Copied");
    // Sized for the wider text, so that the flash does not resize it.
    double labelWidth = std::max(std::ceil(TextMeasure::width(copy, font)), std::ceil(TextMeasure::width(copied, font)));
    auto rect = LayoutEngine::replyCopyChipRect(snapshot_.state, controls, labelWidth);
    if (!rect) return;
    auto chip = std::make_shared<FirstMouseButton>(*rect);
    chip->isBordered = false;
    chip->setWantsLayer(true);
    chip->pressReducedMotion = tokens_.reducedMotion;
    platform::TextAttributes title;
    title.font = font;
    title.foreground = tokens_.mutedColor();
    chip->setAttributedTitle(platform::AttributedString(copy, title));
    chip->layer()->setBackgroundColor(tokens_.opaqueChip(chipGroundFraction).withAlpha(chipGroundAlpha));
    // Half the height makes the ends fully round: a chip 22 high gets a radius of 11.
    chip->layer()->setCornerRadius(rect->height / 2);
    chip->setTarget(this);
    chip->setAction("copyTapped");
    chip->setAccessibilityLabel(tokens_.a11y("copy", "Copy Vesk's reply"));
    // Shown only while the pointer is over the reply body or the chip.
    chip->setAlphaValue(0);
    content_->addSubview(chip);
    // This is a raw pointer, and the local shared pointer ends with the method, so it relies on
    // content_ to keep the chip alive.
    reader_.copyChip = chip.get();
    built_.copyChipShown = false;
}

void Surface::addEscKeycap(const Controls& controls, int mode) {
    if (mode < 6) return;
    ControlBuilder b(*this, *content_, controls);
    const KeycapStyle style = keycapStyle(mode);
    if (auto hint = b.rect("escLabel")) {
        auto label = b.label(*hint);
        label->setStringValue(EscHint::tail(tokens_));
        label->font = tokens_.uiFont(11);
        label->textColor = b.ink(style.hintAlpha);
        label->lineBreakMode = platform::LineBreakMode::truncatingTail;
        label->maximumNumberOfLines = 1;
        label->setAccessibilityLabel(tokens_.a11y("escHint", EscHint::full(tokens_)));
        b.add(label);
    }
    // The hint and the cap have separate rectangles: a missing escKey ends the work here with the
    // hint already added.
    auto cap = b.rect("escKey");
    if (!cap) return;
    if (style.body) {
        auto body = b.addPlate(*cap);
        auto* layer = body->layer();
        layer->setCornerRadius(style.radius);
        layer->setMasksToBounds(true);
        if (style.fill) layer->setBackgroundColor(tokens_.chrome(*style.fill));
        if (style.outline) {
            layer->setBorderColor(b.ink(keycapOutlineAlpha));
            layer->setBorderWidth(0.5);
        }
        if (style.underline) {
            // The line is inset by 2.5 at each end. A cap from x 10 to 40 with its bottom at 40
            // gets a line from 12.5 to 37.5 at y 38.
            auto line = b.addPlate({cap->minX() + 2.5, cap->maxY() - 2, cap->width - 5, 1});
            line->layer()->setBackgroundColor(b.ink(0.25));
        }
    }
    // The x-height band of the glyph sits on the middle of the cap.
    const auto font = tokens_.uiFont(EscKeycap::font, FontWeight::medium);
    const auto metrics = font.metrics();
    // The baseline lands half an x-height below the middle. With a middle at 20, x-height 6,
    // ascender 11 and descender -3, the frame starts at 12 and is 14 high, the baseline is at 23
    // and the band runs from 17 to 23. The extra 8 in width leaves 4 on each side of the cap.
    platform::Rect frame{cap->midX() - (cap->width + 8) / 2, cap->midY() + metrics.xHeight / 2 - metrics.ascender, cap->width + 8,
                         std::ceil(metrics.ascender - metrics.descender)};
    auto glyph = b.label(frame);
    glyph->alignment = platform::TextAlignment::center;
    glyph->setAttributedStringValue(
        platform::AttributedString(EscHint::key(tokens_), EscKeycap::attrs(font, b.ink(style.glyphAlpha))));
    b.add(glyph);
}

platform::Animation Surface::chipArrival() {
    platform::Animation arrival;
    arrival.keyPath = "opacity";
    arrival.from = 0.0;
    arrival.to = 1.0;
    arrival.duration = 0.12;
    arrival.timing = platform::TimingFunction::easeOut();
    return arrival;
}

// This can only hide the caret, never show it. The flag falls before the pulse timer is synced, so
// the timer's rule sees the new value.
void Surface::syncInviteCaret() {
    if (!view_->inviteCaretVisible) return;
    view_->inviteCaretVisible = false;
    view_->setNeedsDisplay(true);
    syncPulseTimer();
}

// The width is a fixed 27, whatever the width of r, and starts to the left of it by the gutter and
// 1 more. A rectangle from y 10 to 30 gives a dirty area from 8 to 32.
platform::Rect Surface::inviteCaretDirtyRect(const platform::Rect& r) {
    return {r.minX() - caretGutter - 1, r.minY() - 2, 27, r.height + 4};
}

} // namespace notch
