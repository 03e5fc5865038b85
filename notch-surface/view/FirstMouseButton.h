#pragma once

#include "platform/gfx/Color.h"
#include "platform/ui/Button.h"

#include <cstdint>
#include <optional>

namespace notch {

// The button of every pressable control of the surface. It answers the first
// click on an inactive window, shows the pointing hand, paints its own hover
// wash and press look on its layer, and can be latched so that the press look
// outlasts the release until the surface lets it go. Builders set the style,
// the reduced-motion flag and the fill; the button sets none of them itself.
class FirstMouseButton : public platform::Button {
public:
    enum class PressStyle { dip = 0, fill = 1 };

    static constexpr double pressDipAlpha = 0.62;
    static constexpr double pressScale = 0.965;
    static constexpr double hoverFillFraction = 0.5;
    static constexpr double hoverGroundStep = 0.1;
    static constexpr double pressDuration = 0.04;
    static constexpr double releaseDuration = 0.1;

    explicit FirstMouseButton(const platform::Rect& frame = {});

    PressStyle pressStyle = PressStyle::dip;
    bool pressReducedMotion = false;
    platform::Color pressFillColor = platform::Color::grey(1, 0.14);
    double pressRestAlpha = 1.0;
    bool pressHeld = false;
    bool pressLatched = false;
    bool hovered = false;
    std::optional<std::uint64_t> hoverArea;
    std::optional<platform::Color> hoverRestGround;
    bool hoverPainted = false;

    void setHovered(bool on);
    void setPressHeld(bool held);
    // Forgets the hover and takes a painted wash off, whatever the press says.
    void clearHover();
    static platform::Color halfWash(const platform::Color& color);
    // The wash over a resting background: an opaque ground stepped towards
    // black or white, else half the press fill.
    static platform::Color hoverWash(const std::optional<platform::Color>& ground, const platform::Color& pressFill);

    bool acceptsFirstMouse(const platform::Event*) const override { return true; }
    std::optional<platform::Cursor> cursor() const override { return platform::Cursor::pointingHand; }
    void updateTrackingAreas() override;
    void mouseEntered(const platform::Event& event) override;
    void mouseExited(const platform::Event& event) override;
    void mouseDown(const platform::Event& event) override;
    void mouseUp(const platform::Event& event) override;

private:
    void restoreGround();
    void dipTo(double alpha, double duration);
    bool pressedAtDown_ = false;
};

} // namespace notch
