#pragma once

#include "notch-surface/companion/CompanionView.h"
#include "notch-surface/view/CompanionLineCache.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Rect.h"
#include "platform/text/Font.h"
#include "platform/text/FontWeight.h"

#include <optional>
#include <string>

namespace notch {

class NotchView;

// The small kit every companion renderer paints with: two inks, a white wash,
// one line of text cut at its tail, tinted symbols, the press wash, the ear
// words with their shimmer, the call clock and the free-to-cancel test. It
// reads the notch view's fields and changes none of them.
class CompanionKit {
public:
    enum class Align { left, right, center };

    // The sweep of the shimmer's bright band over a text of width W: its centre
    // from the text's start and how far it reaches.
    struct ShimmerBand {
        double center = 0;
        double reach = 0;
    };

    explicit CompanionKit(const NotchView& view) : view_(view) {}

    // Light ink on the dark surface, dark ink on light fills.
    static const platform::Color& cmpInk();
    static const platform::Color& cmpInkDark();
    static platform::Color cmpFill(double alpha = 0.1);

    // One line vertically centred on the rectangle's middle, cut at the tail;
    // nothing for an empty text or a rectangle 1 point wide or less. A
    // renderer passes its cache of lines, which draws the same pixels.
    static void cmpDrawLine(platform::GraphicsContext& context, const std::string& text, const platform::Font& font,
                            const platform::Color& color, const platform::Rect& rect, Align align, bool tabular,
                            CompanionLineCache* lines = nullptr);
    // The symbol at its natural size, centred on the rectangle's centre, tinted; nothing for an unknown name.
    static void cmpDrawSymbol(platform::GraphicsContext& context, const std::string& name, const platform::Rect& rect,
                              double size, platform::FontWeight weight, const platform::Color& color);
    static void cmpDrawSymbol(platform::GraphicsContext& context, const std::string& name, const platform::Rect& rect,
                              double size, const platform::Color& color) {
        cmpDrawSymbol(context, name, rect, size, platform::FontWeight::medium, color);
    }
    // The wash over a pressed control: black (dark) or white at 12 %.
    void cmpPressWash(platform::GraphicsContext& context, const std::string& key, const platform::Rect& rect, double radius,
                      bool dark) const;
    void cmpDrawEarWords(platform::GraphicsContext& context, const std::string& text, bool isLine, const platform::Rect& rect,
                         double alpha) const;
    void cmpDrawShimmer(platform::GraphicsContext& context, const std::string& text, const platform::Font& font,
                        const platform::Rect& rect, double alpha) const;
    std::string cmpCallClock(const CompanionView& model) const;
    bool cmpFreeToCancel(const CompanionView& model) const;

    // The ear words' strength for a line: none when the line shimmers instead.
    std::optional<double> earLineFactor() const;
    static ShimmerBand shimmerBand(double cmpTime, double width);
    // A character's ink alpha factor at a centre offset under the band.
    static double shimmerStrength(double characterCenter, const ShimmerBand& band);

private:
    const NotchView& view_;
};

} // namespace notch
