#pragma once

#include "platform/gfx/Color.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace notch {

// The rounded host of the compose field; its fill follows the field's focus. It
// takes the first click and hands every press to its editor, and shows the text
// cursor over its whole area.
class ComposeFieldView : public platform::View {
public:
    static constexpr double cornerRadius = 14;

    explicit ComposeFieldView(const platform::Rect& frame = {});

    // Sets the background; animated, it moves from the colour on screen over 0.12 s.
    void setFill(const platform::Color& color, bool animated);
    // The I-beam while the window takes the mouse and the editor is editable.
    void showTextCursor();

    bool acceptsFirstMouse(const platform::Event*) const override { return true; }
    void mouseDown(const platform::Event& event) override;
    void mouseEntered(const platform::Event& event) override;
    void mouseMoved(const platform::Event& event) override;
    void mouseExited(const platform::Event& event) override;
    void updateTrackingAreas() override;

    // Weak: the compose row owns its editor.
    platform::WeakHandle<platform::TextView> editor;
    std::optional<std::uint64_t> textCursorArea;
    bool setTextCursor = false;

protected:
    void viewDidMoveToWindow() override;
};

} // namespace notch
