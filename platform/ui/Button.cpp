#include "platform/ui/Button.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Path.h"
#include "platform/text/TextLayout.h"
#include "platform/ui/ActionTarget.h"

namespace platform {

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

void Button::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    setNeedsDisplay(true);
}

bool Button::performClick() {
    if (!enabled_ || action_.empty() || !target_) return false;
    return target_->performAction(action_, *this);
}

// An approximation of the system's bezel: a light rounded plate with a hairline;
// the title is centred, dimmed while the button is disabled.
void Button::draw(GraphicsContext& context, const Rect&) {
    Rect b = bounds();
    if (isBordered) {
        Path plate;
        plate.addRoundedRect(b.insetBy(0.5, 0.5), 5);
        context.fill(plate, Color::grey(0.97));
        context.stroke(plate, Color::grey(0.0, 0.2), 1);
    }
    if (title_.empty()) return;
    TextLayout layout(title_, 0);
    Rect used = layout.boundingRect();
    Point origin{b.x + (b.width - used.width) / 2, b.y + (b.height - layout.height()) / 2};
    context.save();
    if (!enabled_) context.setAlpha(0.5);
    layout.draw(context, origin);
    context.setAlpha(1);
    context.restore();
}

} // namespace platform
