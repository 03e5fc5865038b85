// The compose row's lab looks, picked by "_type" in the self-check and snapshot
// modes: each starts from the common look and sets its own text, placeholder
// and decoration around the same text box.
#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/wire/LabKeys.h"

#include <algorithm>

namespace notch {

namespace {

using platform::Color;
using platform::TextAlignment;

// Alignment travels in the paragraph style because an attributed string carries its own; each
// caller passes the same side it gives the text view.
platform::TextAttributes placeholderLook(const platform::Font& font, const Color& color, TextAlignment alignment) {
    platform::TextAttributes look;
    look.font = font;
    look.foreground = color;
    platform::ParagraphStyle paragraph;
    paragraph.alignment = alignment;
    look.paragraphStyle = paragraph;
    return look;
}

// The layer is requested first, since the two lines after it use layer() without a null check.
std::shared_ptr<platform::View> plate(const platform::Rect& frame, const Color& fill, double radius) {
    auto view = std::make_shared<platform::View>(frame);
    view->setWantsLayer(true);
    view->layer()->setBackgroundColor(fill);
    view->layer()->setCornerRadius(radius);
    return view;
}

// A 1-pt rule across the slot at `y`.
std::shared_ptr<platform::View> rule(const platform::Rect& slot, double y, double alpha) {
    // A slot at y 100 with height 30 has maxY 130: a rule at maxY() - 1 lies inside its edge, one
    // at maxY() + 1 leaves a one-point gap beyond it.
    return plate({slot.x, y, slot.width, 1}, Color::grey(1, alpha), 0);
}

void fillScrollLayer(platform::ScrollView& scroll, double alpha, double radius) {
    if (auto* layer = scroll.layer()) {
        layer->setBackgroundColor(Color::grey(1, alpha));
        layer->setCornerRadius(radius);
    }
}

} // namespace

// The base for the lab looks. A style that no branch of styleLabComposeRow names, such as 4 or 8,
// keeps exactly this.
void Surface::styleComposeCommon(ComposeTextView& view) const {
    view.setAlignment(TextAlignment::right);
    // The pushed string is taken as it is: an empty one means no placeholder label.
    auto pushed = tokens_.strings.find("typePlaceholder");
    view.placeholderAttributedString = platform::AttributedString(
        pushed != tokens_.strings.end() ? pushed->second : std::string("Ask Vesk\u2026"),
        placeholderLook(tokens_.serifFont(13.5).withItalicTrait(), tokens_.inkColor().withAlpha(0.45), TextAlignment::right));
}

void Surface::clearComposeScrollLook(platform::ScrollView& scroll) {
    // The scroll view survives rebuilds; a look from an earlier style must not stay on it.
    auto* layer = scroll.layer();
    if (!layer) return;
    // Fill, border width and radius are what the lab looks switch on. The border colour may stay,
    // because zero width hides it. A look that sets another layer property has to be undone here
    // too.
    layer->setBackgroundColor(std::nullopt);
    layer->setBorderWidth(0);
    layer->setCornerRadius(0);
}

// Gets the styles other than 20 and 21. The scroll view must already be in content_, since plates
// are placed below it, and the caller builds the placeholder label afterwards from what is set
// here.
void Surface::styleLabComposeRow(ComposeTextView& view, platform::ScrollView& scroll, const ComposeRowGeometry& g,
                                 const platform::Rect& slot, const platform::Json& payload) {
    styleComposeCommon(view);
    view.setFont(tokens_.uiFont(12.5));
    const int style = g.typeStyle;
    // Works from g.box rather than the current frame, so insets don't add up. With inset 13 a
    // 200-point box becomes 174 wide; a 40-point box would leave 14 and is held at 20.
    auto insetScroll = [&](double inset) {
        reframeComposeScroll(view, scroll, {g.box.x + inset, g.box.y, std::max(g.box.width - 2 * inset, 20.0), g.box.height});
    };
    auto left = [&](const platform::Font& font) {
        view.setAlignment(TextAlignment::left);
        view.setFont(font);
    };
    if (style == 1) {
        fillScrollLayer(scroll, 0.1, slot.height / 2);
    } else if (style == 2) {
        content_->addSubview(rule(slot, slot.maxY() + 1, 0.25));
    } else if (style == 3) {
        if (auto* layer = scroll.layer()) {
            layer->setBorderColor(Color::grey(1, 0.18));
            layer->setBorderWidth(1);
            layer->setCornerRadius(9);
        }
    } else if (style >= 5 && style <= 7) {
        view.setAlignment(TextAlignment::right);
        // These styles take their wording from the payload's "_ph" and not from the pushed
        // strings. A value that is not a string falls back; an empty string means no label.
        auto ph = labKey(payload, "_ph");
        view.placeholderAttributedString = platform::AttributedString(
            ph && ph->is_string() ? ph->get<std::string>() : std::string("Ask Vesk\u2026"),
            placeholderLook(tokens_.serifFont(13.5).withItalicTrait(), tokens_.serifText.withAlpha(0.45), TextAlignment::right));
        if (style == 6) content_->addSubview(rule(slot, slot.maxY() + 1, 0.14));
        if (style == 7) fillScrollLayer(scroll, 0.05, slot.height / 2);
    } else if (style == 10 || style == 11) {
        left(tokens_.uiFont(13));
        // Keeps the wording styleComposeCommon chose and replaces just its look.
        view.placeholderAttributedString = platform::AttributedString(
            view.placeholderAttributedString.string(), placeholderLook(tokens_.uiFont(13), tokens_.muted, TextAlignment::left));
        if (style == 10) {
            content_->addSubview(rule(slot, slot.maxY() - 1, 0.16));
        } else {
            // The plate covers the whole slot while the text box is narrowed, so text stays clear
            // of the rounded ends.
            content_->addSubview(plate(slot, Color::grey(1, 0.06), slot.height / 2), platform::View::Place::below, &scroll);
            insetScroll(13);
        }
    } else if (style >= 12 && style <= 14) {
        left(g.entryFont);
        platform::AttributedString placeholder(tokens_.str("typePlaceholder", "Ask Vesk"),
                                               placeholderLook(g.entryFont, tokens_.mutedColor(), TextAlignment::left));
        // Style 14 shares this look but gets no suffix.
        const char* suffix = style == 12 ? " \u00b7 esc to clear" : style == 13 ? " (esc to clear)" : nullptr;
        if (suffix) {
            // The smaller, fainter look has to live in the suffix's own run, because the label
            // takes its general font and colour from the first run.
            placeholder.append(suffix, placeholderLook(g.entryFont.withSize(g.entryFont.pointSize() - 0.5),
                                                       tokens_.mutedColor().withAlpha(0.55), TextAlignment::left));
        }
        view.placeholderAttributedString = std::move(placeholder);
        content_->addSubview(plate(slot, tokens_.chrome(0.06), 9), platform::View::Place::below, &scroll);
        insetScroll(12);
    }
}

// Takes the button's height, not the slot's: the 28-point disc of styles 20 and 21 gets radius 14,
// a full circle. The 9 for styles 12 to 14 matches the radius of their plate.
double Surface::composeSendRadius(int style, double height) {
    if (style == 20 || style == 21 || style == 11) return height / 2;
    if (style >= 12 && style <= 14) return 9;
    return 8;
}

} // namespace notch
