/*
 * Draws a push button and turns a press and release inside it into an action on its target.
 * `mouseDown` starts tracking, and `mouseUp` ends it and goes through `performClick`, which code
 * can also call directly. The setters store state and ask for a redraw, and `draw` reads that
 * state afresh each time. Symbols come from a fixed table of strokes, scaled to the button.
 */
#include "platform/ui/Button.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Path.h"
#include "platform/text/TextLayout.h"
#include "platform/ui/ActionTarget.h"
#include "platform/ui/Event.h"

#include <algorithm>
#include <vector>
#include <string_view>

namespace platform {

namespace {

// The symbols this system draws, each as strokes in a unit box (y down).
struct SymbolStrokes {
    std::string_view name;
    // Each inner list is one connected line; "xmark" has two, so its diagonals are not joined.
    std::vector<std::vector<Point>> strokes;
};

// Built on the first call and kept until the program ends, so the pointers `symbolNamed` returns
// stay valid.
const std::vector<SymbolStrokes>& symbolTable() {
    static const std::vector<SymbolStrokes> table{
        {"xmark", {{{0.15, 0.15}, {0.85, 0.85}}, {{0.85, 0.15}, {0.15, 0.85}}}},
        {"checkmark", {{{0.1, 0.55}, {0.4, 0.85}, {0.9, 0.15}}}},
        {"arrow.up", {{{0.5, 0.9}, {0.5, 0.1}}, {{0.15, 0.45}, {0.5, 0.1}, {0.85, 0.45}}}},
        {"arrow.clockwise", {{{0.8, 0.35}, {0.6, 0.15}, {0.3, 0.15}, {0.15, 0.4}, {0.2, 0.7}, {0.5, 0.85}, {0.8, 0.65}}}},
        {"mic.fill",
         {{{0.35, 0.1}, {0.65, 0.1}, {0.65, 0.55}, {0.35, 0.55}, {0.35, 0.1}}, {{0.2, 0.45}, {0.5, 0.75}, {0.8, 0.45}}}},
        {"stop.fill", {{{0.2, 0.2}, {0.8, 0.2}, {0.8, 0.8}, {0.2, 0.8}, {0.2, 0.2}}}},
    };
    return table;
}

const SymbolStrokes* symbolNamed(std::string_view name) {
    for (const auto& entry : symbolTable()) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

} // namespace

// A name missing from the table gives no image here, rather than one that draws nothing.
std::optional<SymbolImage> SymbolImage::named(const std::string& name, double pointSize, FontWeight weight) {
    if (!symbolNamed(name)) return std::nullopt;
    return SymbolImage{name, pointSize, weight};
}

Button::Button(const Rect& frame) : View(frame) { setAccessibilityElement(true); }

void Button::setTitle(std::string title) {
    TextAttributes attributes;
    attributes.font = Font::system(13);
    attributes.foreground = Color::black();
    setAttributedTitle(AttributedString(std::move(title), attributes));
}

void Button::setAttributedTitle(AttributedString title) {
    title_ = std::move(title);
    setNeedsDisplay(true);
}

void Button::setImage(std::optional<SymbolImage> image) {
    image_ = std::move(image);
    setNeedsDisplay(true);
}

void Button::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    setNeedsDisplay(true);
}

// False when disabled, without an action or target, or when the target does not know the action.
bool Button::performClick() {
    if (!enabled_ || action_.empty() || !target_) return false;
    return target_->performAction(action_, *this);
}

// A press on a disabled button tracks nothing, so enabling it before the release does not cause a
// click.
void Button::mouseDown(const Event&) { tracking_ = enabled_; }

void Button::mouseUp(const Event& event) {
    bool wasTracking = tracking_;
    // Tracking ends before the action runs, and no member is read after `performClick`. A release
    // outside the bounds just cancels.
    tracking_ = false;
    if (wasTracking && bounds().contains(event.locationIn(this))) performClick();
}

void Button::drawImage(GraphicsContext& context, const Rect& box) const {
    const SymbolStrokes* symbol = image_ ? symbolNamed(image_->name) : nullptr;
    if (!symbol) return;
    Color tint = contentTintColor.value_or(Color::black());
    // The symbol is a centred square no larger than the box: 20 points in a 100 by 16 box gives a
    // side of 16 at x offset 42, y offset 0.
    double side = std::min({image_->pointSize, box.width, box.height});
    Rect unit{box.x + (box.width - side) / 2, box.y + (box.height - side) / 2, side, side};
    // Strokes thicken with size and weight: side 20 at weight value 400 gives 2. The floor of 0.5
    // keeps small symbols visible, as side 4 would give 0.4.
    double width = std::max(0.5, side * static_cast<double>(static_cast<int>(image_->weight)) / 4000.0);
    for (const auto& stroke : symbol->strokes) {
        Path path;
        for (std::size_t i = 0; i < stroke.size(); ++i) {
            Point p{unit.x + stroke[i].x * unit.width, unit.y + stroke[i].y * unit.height};
            if (i == 0)
                path.moveTo(p);
            else
                path.lineTo(p);
        }
        context.stroke(path, tint, width);
    }
}

// An approximation of the system's bezel: a light rounded plate with a hairline;
// the title is centred, dimmed while the button is disabled.
void Button::draw(GraphicsContext& context, const Rect&) {
    Rect b = bounds();
    if (isBordered) {
        Path plate;
        // The half-unit inset keeps the hairline, one unit wide and centred on the path, inside
        // the bounds.
        plate.addRoundedRect(b.insetBy(0.5, 0.5), 5);
        context.fill(plate, Color::grey(0.97));
        context.stroke(plate, Color::grey(0.0, 0.2), 1);
    }
    context.save();
    // Set after the plate is drawn, so the image and title fade but the bezel does not.
    if (!enabled_) context.setAlpha(0.5);
    if (image_ && imagePosition != ImagePosition::noImage) drawImage(context, b);
    // With `imageOnly` but no image set, the title is still drawn.
    if (!title_.empty() && !(image_ && imagePosition == ImagePosition::imageOnly)) {
        TextLayout layout(title_, 0);
        Rect used = layout.boundingRect();
        // Centred by the space left over: text 40 wide in a button 100 wide starts 30 in.
        Point origin{b.x + (b.width - used.width) / 2, b.y + (b.height - layout.height()) / 2};
        layout.draw(context, origin);
    }
    context.setAlpha(1);
    context.restore();
}

} // namespace platform
