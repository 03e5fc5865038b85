#pragma once

#include "platform/ui/ClipView.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/TrackingArea.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace notch {

// The clip view of the compose row. Its cursor rule and tracking options are
// shared with the compose field's host, which shows the same cursor.
class ComposeClipView : public platform::ClipView {
public:
    using platform::ClipView::ClipView;

    static constexpr unsigned textCursorAreaOptions =
        platform::TrackingOptions::mouseEnteredAndExited | platform::TrackingOptions::mouseMoved |
        platform::TrackingOptions::activeAlways | platform::TrackingOptions::inVisibleRect;

    // The I-beam over the compose row only while the window takes the mouse and the editor is editable.
    static std::optional<platform::Cursor> rowCursor(bool windowTakesMouse, bool editable) {
        if (windowTakesMouse && editable) return platform::Cursor::iBeam;
        return std::nullopt;
    }

    // While set, the scroll origin stays within 0 to document height − restHeight,
    // so a row shrinking on a ride does not scroll its text.
    std::optional<double> restHeight;

    platform::Rect constrainBoundsRect(const platform::Rect& proposed) const override {
        platform::Rect r = platform::ClipView::constrainBoundsRect(proposed);
        if (!restHeight || !documentView()) return r;
        double y = std::isnan(proposed.y) ? 0 : proposed.y;
        r.y = std::clamp(y, 0.0, std::max(0.0, documentView()->frame().height - *restHeight));
        return r;
    }

    // The text cursor over the field: the area that reports the pointer, and
    // whether this view set the I-beam and so owes the arrow back.
    std::optional<std::uint64_t> textCursorArea;
    bool setTextCursor = false;

    void updateTrackingAreas() override;
    void mouseEntered(const platform::Event& event) override;
    void mouseMoved(const platform::Event& event) override;
    void mouseExited(const platform::Event& event) override;
    // The I-beam, unless the window lets the pointer through or the editor cannot be edited.
    void showTextCursor();

protected:
    void viewDidMoveToWindow() override;
};

} // namespace notch
