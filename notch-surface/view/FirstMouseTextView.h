#pragma once

#include "platform/gfx/Color.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/ui/TextView.h"

#include <optional>
#include <string>

namespace notch {

class Surface;

// The read-only selectable text of the reply, the thread rows and the small
// labels: it answers the first click on an inactive window and is found again
// after a rebuild by its control key.
class FirstMouseTextView : public platform::TextView {
public:
    static constexpr double labelTextInsetX = 2;
    static constexpr double labelOverhangSlack = 6;

    explicit FirstMouseTextView(const platform::Rect& frame = {});

    // The owner, which outlives its views; never owned from here.
    Surface* surface = nullptr;
    std::optional<platform::Color> washInk;
    bool inThread = false;
    std::string controlKey;
    bool labelRow = false;
    std::string threadRowKey;
    bool clickForwards = false;
    // At most this many lines are shown; 0 means no limit.
    int maximumNumberOfLines = 0;

    // A label's view reaches 6 points above and below its text rectangle.
    static platform::Rect labelFrame(const platform::Rect& rect);
    // The text rectangle inside a label's view frame.
    static platform::Rect labelRowRect(const platform::Rect& frame);
    platform::Rect rowRect() const { return labelRowRect(bounds()); }

    // A selectable label over a text rectangle; the caller sets the surface and adds it.
    static std::shared_ptr<FirstMouseTextView> selectableLabel(const platform::Rect& rect, const std::string& text,
                                                               const platform::Font& font, const platform::Color& color,
                                                               int lines, const std::string& key, platform::TextAlignment align,
                                                               bool truncateTail, double leading);

    bool acceptsFirstMouse(const platform::Event*) const override { return true; }
};

} // namespace notch
