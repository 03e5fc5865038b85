// The compose row: the text box measured in its slot, the field kept across a
// rebuild or built anew, its host, placeholder label, send disc and mic button.
#include "notch-surface/layout/SharedFrames.h"
#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/surface/MicGlyphView.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/view/ComposeClipView.h"
#include "notch-surface/view/TextInk.h"
#include "notch-surface/wire/LabKeys.h"
#include "notch-surface/wire/LooseDictionary.h"
#include "notch-surface/wire/RunMode.h"
#include "notch-surface/wire/Typography.h"

#include <algorithm>
#include <cmath>

namespace notch {

namespace {

// Side of the square send button in styles 20 and 21, whatever size its slot has.
constexpr double sendDisc = 28;

// Rounds up before adding the slack, so a bounding height of 18.4 gives a line of 21.
double lineOf(const platform::Font& font) { return std::ceil(font.metrics().boundingHeight) + 2; }

platform::Color composePressFill(const Tokens& tokens) {
    return tokens.isLightSurface() ? platform::Color::grey(0, 0.189) : platform::Color::grey(1, 0.14);
}

} // namespace

// Style 21 is the answer outside lab mode and for a missing, non-numeric or non-finite value. A
// fraction is cut off, so 3.9 selects 3.
int Surface::entryStyle(const platform::Json& payload) {
    if (!labEnabled) return 21;
    auto value = labKey(payload, "_type");
    if (!value || !value->is_number()) return 21;
    auto number = numberValue(*value);
    if (!number || !std::isfinite(*number)) return 21;
    // Clamped before the cast, because converting a double beyond int's range is undefined. 1e9
    // becomes 1000000, which no branch names, so it ends up with the common lab look.
    return static_cast<int>(std::clamp(*number, -1e6, 1e6));
}

// Pure measurement, shared by addComposeRow and reframeComposeCluster, so a row resized in place
// gets the same box as one built anew. It changes no view.
Surface::ComposeRowGeometry Surface::composeRowGeometry(const platform::Rect& slot, const platform::Json& payload,
                                                        const platform::Font& userFont) const {
    ComposeRowGeometry g;
    g.typeStyle = entryStyle(payload);
    const int style = g.typeStyle;
    const double serifLine = lineOf(tokens_.serifFont(13.5));
    if (style == 21)
        g.entryFont = tokens_.uiFont(16);
    else if (style == 20)
        g.entryFont = tokens_.uiFont(14);
    else if (style >= 12 && style <= 14)
        g.entryFont = userFont;
    else
        g.entryFont = tokens_.uiFont(13);
    const double entryLine = lineOf(g.entryFont);
    const int rows = LayoutEngine::composeRows(payload);
    // The height of a single row and of the placeholder label. Styles whose placeholder uses the
    // entry font take that font's line; the others show a serif placeholder and need the serif
    // line.
    g.ownLine = ((style >= 10 && style <= 14) || style == 20 || style == 21) ? entryLine : serifLine;
    if (style == 21) {
        g.box.x = slot.x + 16;
        // Keeps 16 points free before the text and 88 after it: a 300-point slot at x 0 gives a
        // box at x 16, 196 wide. The floor of 20 keeps the width positive in a very narrow slot.
        g.box.width = std::max(slot.width - 16 - 88, 20.0);
    } else {
        g.box.x = slot.x;
        g.box.width = slot.width;
    }
    if (rows < 2) {
        // Centres one line: a slot at y 10 with height 40 and a 20-point line puts the box at y
        // 20.
        g.box.y = slot.midY() - g.ownLine / 2;
        g.box.height = g.ownLine;
    } else {
        // Counts one ownLine and the remaining rows as entry lines, then splits the spare height.
        // Three 20-point rows in a 100-point slot leave a pad of 20 and a box of 60. When the rows
        // don't fit, the pad is 0 and the box fills the slot.
        const double pad = std::max(0.0, (slot.height - entryLine * (rows - 1) - g.ownLine) / 2);
        g.box.y = slot.y + pad;
        g.box.height = std::max(slot.height - 2 * pad, g.ownLine);
    }
    return g;
}

platform::Color Surface::composeFieldFill(bool focused) const { return tokens_.chrome(focused ? 0.11 : 0.07); }

// Centred on the slot, and used by both the build and the in-place resize so the disc doesn't jump
// between them.
platform::Rect Surface::sendDotFrame(const platform::Rect& slot) {
    return {slot.midX() - sendDisc / 2, slot.midY() - sendDisc / 2, sendDisc, sendDisc};
}

// Returns the accessibility token key and its English fallback. An empty or unknown phase counts
// as idle and reads "Dictate".
std::pair<std::string, std::string> Surface::micA11y(const std::string& phase) {
    if (phase == "opening" || phase == "listening") return {"micStop", "Stop dictating"};
    if (phase == "transcribing") return {"micTranscribing", "Transcribing"};
    if (phase == "failed") return {"micRetry", "Try again"};
    if (phase == "denied") return {"micSettings", "Open microphone settings"};
    return {"micDictate", "Dictate"};
}

// The text view lives in the scroll view's coordinates, hence the zero origin. Its height drops
// back to the visible box; revealComposeCaret refits it when the row count is at its cap.
void Surface::reframeComposeScroll(platform::TextView& view, platform::ScrollView& scroll, const platform::Rect& rect) {
    scroll.setFrame(rect);
    view.setFrame({0, 0, rect.width, rect.height});
}

// The order matters: find or build the field, clear the old look, style it, then derive the
// placeholder label from the styled view, and last add the buttons. Controls missing from the
// layout are skipped.
void Surface::addComposeRow(const platform::Json& payload, const platform::Rect& slot) {
    const auto typo = TypoSpec::from(payload, tokens_);
    const ComposeRowGeometry g = composeRowGeometry(slot, payload, typo.user);
    const std::string label = tokens_.a11y("typeField", "Type to Vesk");
    auto view = std::dynamic_pointer_cast<ComposeTextView>(reader_.composeView);
    auto* keptScroll = view ? view->enclosingScrollView() : nullptr;
    editors_.composeBuiltTurn = gate_.turnId;
    std::shared_ptr<platform::View> scrollShared;
    // The field is reused only while its scroll view still sits directly in content_. If it is
    // gone or was moved elsewhere, a new one is built.
    if (view && keptScroll && keptScroll->superview() == content_.get()) {
        // Text, selection, undo history and focus stay; frames and styling follow this build.
        reframeComposeScroll(*view, *keptScroll, g.box);
        view->setAccessibilityLabel(label);
    } else {
        auto scroll = std::make_shared<platform::ScrollView>(g.box);
        scroll->setContentView(std::make_shared<ComposeClipView>());
        scroll->setDrawsBackground(false);
        scroll->hasVerticalScroller = false;
        scroll->hasHorizontalScroller = false;
        scroll->autohidesScrollers = true;
        scroll->setWantsLayer(true);
        view = std::make_shared<ComposeTextView>(platform::Rect{0, 0, g.box.width, g.box.height});
        view->surface = this;
        view->setEditable(true);
        view->setSelectable(true);
        view->isRichText = false;
        view->allowsUndo = true;
        view->textContainerInset = {2, 0};
        view->setFont(tokens_.uiFont(12.5));
        view->setTextColor(tokens_.inkColor());
        view->insertionPointColor = tokens_.inkColor();
        view->setAccessibilityLabel(label);
        scroll->setDocumentView(view);
        content_->addSubview(scroll);
        // The view tree holds the scroll view from here on, so the raw pointer stays good after
        // the local shared pointer ends.
        keptScroll = scroll.get();
    }
    // Styling is redone on every build, so tokens and focus always show.
    const platform::Color ink = tokens_.inkColor();
    platform::ScrollView& scroll = *keptScroll;
    clearComposeScrollLook(scroll);
    // Styles 20 and 21 are styled here; every other number goes to styleLabComposeRow.
    if (g.typeStyle == 20 || g.typeStyle == 21) {
        view->setAlignment(platform::TextAlignment::left);
        view->setFont(g.entryFont);
        view->setTextColor(ink);
        view->insertionPointColor = ink;
        platform::TextAttributes placeholderLook;
        placeholderLook.font = g.entryFont;
        placeholderLook.foreground = ink.withAlpha(0.45);
        platform::ParagraphStyle paragraph;
        paragraph.alignment = platform::TextAlignment::left;
        placeholderLook.paragraphStyle = paragraph;
        view->placeholderAttributedString =
            platform::AttributedString(tokens_.str("typePlaceholder", "Tell Vesk\u2026"), placeholderLook);
        if (g.typeStyle == 21) {
            // The host spans the whole slot, not the narrower text box, and goes below the scroll
            // view, which draws no background of its own. composeFieldView is a weak reference, so
            // the view tree is what keeps the host alive.
            auto host = std::make_shared<ComposeFieldView>(slot);
            host->editor = view.get();
            host->setFill(composeFieldFill(compose_.composeFocused), false);
            content_->addSubview(host, platform::View::Place::below, keptScroll);
            compose_.composeFieldView = host;
        } else {
            reframeComposeScroll(*view, scroll, {slot.x, g.box.y, std::max(slot.width, 20.0), g.box.height});
        }
    } else {
        styleLabComposeRow(*view, scroll, g, slot, payload);
    }
    view->syncTypingAttributes();
    TextInk::apply(*view, ink);
    // Must follow the styling: it reads the view's alignment, font, colour and placeholder, and
    // the scroll view's final frame.
    addComposePlaceholder(*view, g.ownLine);
    reader_.composeView = view;

    const auto& controls = snapshot_.layout.controls;
    if (auto submit = controls.find("typeSubmit"); submit != controls.end()) {
        const bool disc = g.typeStyle == 20 || g.typeStyle == 21;
        auto button = std::make_shared<FirstMouseButton>(disc ? sendDotFrame(submit->second) : submit->second);
        button->isBordered = false;
        button->setWantsLayer(true);
        button->pressReducedMotion = tokens_.reducedMotion;
        button->pressFillColor = composePressFill(tokens_);
        platform::TextAttributes title;
        title.font = tokens_.uiFont(12, platform::FontWeight::semibold);
        title.foreground = tokens_.affirmInk();
        button->setAttributedTitle(platform::AttributedString("\u2191", title));
        button->layer()->setBackgroundColor(tokens_.affirmFill());
        // Reads the button's own frame, since for a disc it differs from the slot in the layout.
        button->layer()->setCornerRadius(composeSendRadius(g.typeStyle, button->frame().height));
        button->setTarget(this);
        // composeSendDisc finds the button by this string, so the two must change together.
        button->setAction("typeFieldSubmitted");
        button->setAccessibilityLabel(tokens_.a11y("typeSubmit", "Send message"));
        content_->addSubview(button);
    }
    if (g.typeStyle == 21) {
        if (auto mic = controls.find("typeMic"); mic != controls.end()) {
            addComposeMic(mic->second);
            // The label was just built with the resting wording; this swaps in the listening text
            // when a rebuild happens during dictation.
            syncDictationPlaceholder();
        }
    }
}

// The placeholder is a separate label behind the field. An empty text, or a view without a scroll
// view, adds none.
void Surface::addComposePlaceholder(ComposeTextView& view, double ownLine) {
    const auto& text = view.placeholderAttributedString;
    if (text.string().empty()) return;
    auto* scroll = view.enclosingScrollView();
    if (!scroll) return;
    const platform::Rect box = scroll->frame();
    // One line high at the top of the box, even when the box holds several rows.
    auto label = std::make_shared<KeyGrabField>(platform::Rect{box.x, box.y, box.width, ownLine});
    label->setWantsLayer(true);
    label->layer()->setCornerRadius(8);
    label->isBezeled = false;
    label->drawsBackground = false;
    label->alignment = view.alignment();
    if (auto font = view.font()) label->font = *font;
    if (auto color = view.textColor()) label->textColor = *color;
    const auto& runs = text.runs();
    // The first run's font and colour win over the view's, which serve as defaults when the run
    // leaves them out.
    if (!runs.empty() && runs.front().attributes.font) label->font = *runs.front().attributes.font;
    if (!runs.empty() && runs.front().attributes.foreground) label->placeholderColor = *runs.front().attributes.foreground;
    label->setPlaceholderAttributedString(text);
    label->setStringValue("");
    label->setEditable(false);
    label->setSelectable(false);
    // The text view already carries the accessibility label, so this one would be a second element
    // for the same field.
    label->setAccessibilityElement(false);
    label->setTarget(this);
    label->setHidden(!view.string().empty());
    content_->addSubview(label, platform::View::Place::below, scroll);
    view.placeholderView = label.get();
    // A label built while the placeholder is still fading back in joins that fade; a hidden one
    // has nothing to show.
    if (!label->isHidden()) applyPlaceholderReturn(*label);
}

void Surface::addComposeMic(const platform::Rect& rect) {
    auto button = std::make_shared<FirstMouseButton>(rect);
    button->isBordered = false;
    button->setWantsLayer(true);
    button->pressStyle = FirstMouseButton::PressStyle::fill;
    button->pressReducedMotion = tokens_.reducedMotion;
    button->pressFillColor = composePressFill(tokens_);
    button->layer()->setCornerRadius(rect.height / 2);
    button->setTarget(this);
    button->setAction("micTapped");
    const auto [key, fallback] = micA11y(composeEditing_.rowDictation);
    // The phase is read at build time, so this label describes the dictation state the row was
    // built in.
    button->setAccessibilityLabel(tokens_.a11y(key, fallback));
    auto glyph = std::make_shared<MicGlyphView>(button->bounds());
    glyph->setWantsLayer(true);
    // The glyph follows the button's size, so reframeComposeCluster needs to move just the button.
    glyph->setAutoresizingMask(platform::AutoresizingMask::width | platform::AutoresizingMask::height);
    glyph->setAccessibilityElement(false);
    glyph->surface = weakSelf();
    button->addSubview(glyph);
    content_->addSubview(button);
}

// Does nothing when there is no label or its text is empty, so a placeholder pushed as empty stays
// absent during dictation too.
void Surface::syncDictationPlaceholder() {
    auto* view = composeField();
    KeyGrabField* label = view ? view->placeholderView.get() : nullptr;
    if (!label || label->placeholderString().empty()) return;
    const auto& phase = composeEditing_.rowDictation;
    const std::string wanted = phase == "opening" || phase == "listening" ? tokens_.str("micListening", "Listening\u2026")
                                                                          : tokens_.str("typePlaceholder", "Tell Vesk\u2026");
    // Unchanged text stops here, so repeated calls don't restart the fade.
    if (label->placeholderString() == wanted) return;
    label->addFadeTransition(placeholderFadeSec, "micPlaceholder", application_.animator());
    // The new text keeps the look of the old one's first character.
    const auto& old = label->placeholderAttributedString();
    if (old && !old->runs().empty())
        label->setPlaceholderAttributedString(platform::AttributedString(wanted, old->runs().front().attributes));
    else
        label->setPlaceholderString(wanted);
    label->setNeedsDisplay(true);
}

// Opacity as a function of the time since the field was emptied: nothing during the hold, then a
// linear rise to 1. With a hold of 0.2 and a fade of 0.4, 0.4 seconds gives 0.5. No time at all
// means fully shown.
double Surface::placeholderReturnAlpha(std::optional<double> sinceEmptied) {
    if (!sinceEmptied) return 1;
    if (*sinceEmptied <= placeholderHoldSec) return 0;
    return std::min(1.0, (*sinceEmptied - placeholderHoldSec) / placeholderFadeSec);
}

// The stored time outlives the label: while hold and fade last it is kept, so a label rebuilt
// midway continues the same return instead of starting over.
void Surface::applyPlaceholderReturn(KeyGrabField& placeholder) {
    auto& at = composeEditing_.placeholderReturnAt;
    if (!at) return;
    const double now = loop_.clock().mediaTime();
    const double elapsed = now - *at;
    if (elapsed < placeholderHoldSec + placeholderFadeSec) {
        // Without a layer nothing fades, but the return still times for the next label.
        if (!placeholder.layer()) return;
        platform::Animation fade;
        fade.keyPath = "opacity";
        fade.from = 0.0;
        fade.to = 1.0;
        fade.duration = placeholderFadeSec;
        // This equals the emptied time plus the hold. Emptied at 10 with a hold of 0.2, a label
        // built at 10.3 gets a start of 10.2 and enters the fade 0.1 seconds in.
        fade.beginTime = now + (placeholderHoldSec - elapsed);
        // Holds the opacity at 0 until the start time; otherwise the label would show during the
        // hold and then blink out.
        fade.fillMode = platform::FillMode::backwards;
        placeholder.layer()->addAnimation(fade, placeholderReturnKey);
        return;
    }
    // The return is over, so later labels appear at once.
    at.reset();
}

namespace {

// Looks at direct subviews only and returns the first match, or null. The pointer is borrowed from
// the view tree, so look it up again after a rebuild.
FirstMouseButton* firstButtonWithAction(const platform::View& content, const char* action) {
    for (const auto& sub : content.subviews()) {
        auto* button = dynamic_cast<FirstMouseButton*>(sub.get());
        if (button && button->action() == action) return button;
    }
    return nullptr;
}

} // namespace

FirstMouseButton* Surface::composeSendDisc() const { return firstButtonWithAction(*content_, "typeFieldSubmitted"); }
FirstMouseButton* Surface::composeMicButton() const { return firstButtonWithAction(*content_, "micTapped"); }

} // namespace notch
