#pragma once

#include "notch-surface/view/NotchInput.h"
#include "platform/gfx/Color.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/ui/TextView.h"

#include <optional>
#include <string>

namespace notch {

// The read-only selectable text of the reply, the thread rows and the small
// labels: it answers the first click on an inactive window, starts the drag
// selection across thread rows, forwards plain clicks to the notch where asked,
// and is found again after a rebuild by its control key.
class FirstMouseTextView : public platform::TextView {
public:
    static constexpr double labelTextInsetX = 2;
    static constexpr double labelOverhangSlack = 6;
    // How far the pointer may travel between press and release for a forwarded click.
    static constexpr double clickSlop = 3;

    explicit FirstMouseTextView(const platform::Rect& frame = {});

    // The owner, which outlives its views; never owned from here. Setting it
    // (or the wash ink) applies the text ink again.
    NotchInput* surface() const { return surface_; }
    void setSurface(NotchInput* surface);
    const std::optional<platform::Color>& washInk() const { return washInk_; }
    void setWashInk(std::optional<platform::Color> ink);

    bool inThread = false;
    std::string controlKey;
    bool labelRow = false;
    std::string threadRowKey;
    bool clickForwards = false;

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

    // A press that starts a selection across thread rows: one plain click in a
    // thread row, Shift only when an anchor is there to extend from.
    static bool startsThreadSelection(bool inThread, int clickCount, unsigned modifiers, bool hasAnchor);
    // An upward scroll at the top of a text over a payload with history goes to the surface.
    bool upScrollGoesToSurface(double deltaY, int historyRows) const;
    bool answerAtTop() const;

    bool acceptsFirstMouse(const platform::Event*) const override { return true; }
    void mouseDown(const platform::Event& event) override;
    void mouseUp(const platform::Event& event) override;
    void scrollWheel(const platform::Event& event) override;
    platform::View* hitTest(platform::Point pointInSuperview) override;

private:
    // A forwarding press waiting for its release: where the pointer was and
    // whether the view had a selection then.
    struct PendingForward {
        platform::Point pointer;
        bool hadSelection = false;
    };
    void applyInk();
    // The global pointer, and an event's location on screen.
    platform::Point globalPointer() const;
    platform::Point onScreen(const platform::Event& event) const;
    bool pointerStayed(platform::Point from) const;

    NotchInput* surface_ = nullptr;
    std::optional<platform::Color> washInk_;
    std::optional<PendingForward> pendingForward_;
};

} // namespace notch
