#pragma once

#include "platform/gfx/Color.h"
#include "platform/gfx/Rect.h"
#include "platform/ui/Event.h"

#include <optional>

namespace platform {
class Pasteboard;
class View;
} // namespace platform

namespace notch {

class FirstMouseTextView;

// What the notch window and view hand their input to: the surface that owns them.
class NotchInput {
public:
    virtual ~NotchInput() = default;
    // Starts tracking a press on the resting notch or the hint; false when the
    // click is not such a press.
    virtual bool beginNotchPress(platform::Point point, int clickCount) = 0;
    // A click at a point of the notch view.
    virtual void viewClicked(platform::Point point, int clickCount) = 0;
    // A right click or Control-click; true when the companion's menu was asked for.
    virtual bool companionContextMenu(platform::Point point) = 0;
    // The pointer pass: hit area, hover, movement and click-through.
    virtual void syncCursor() = 0;
    virtual void handleScroll(const platform::Event& event) = 0;

    // Gives the window key focus and makes the view its first responder.
    virtual void beginKey(platform::View& view) = 0;

    // The window's own key equivalents; each answers whether it took the key.
    virtual bool companionModeKey(int n) = 0;
    virtual bool restoreComposeFromRecovery(std::optional<bool> visibleOverride) = 0;
    virtual bool commandReturnSubmit() = 0;
    virtual bool armComposeForPaste(platform::Pasteboard& pasteboard, std::optional<bool> visibleOverride) = 0;
    virtual bool selectWholeThread() = 0;
    virtual bool copyThreadSelection() = 0;

    // What the selectable text views ask of the thread's selection and the surface.
    virtual bool hasSelectionAnchor() const = 0;
    virtual bool threadSelectionEmpty() const = 0;
    // Runs the drag selection across thread rows from a press in `view`; true when it tracked it.
    virtual bool trackThreadDrag(FirstMouseTextView& view, const platform::Event& event, bool extending) = 0;
    // A click on a label or a forwarding text, as a click on the notch view.
    virtual void labelClicked(const platform::Event& event) = 0;
    // The payload's count of history rows.
    virtual int historyRowCount() const = 0;
    // The notification context's scroll view, which scrolls by itself.
    virtual const platform::View* notifContextScrollView() const = 0;
    // The ink of a selectable text without an ink of its own.
    virtual platform::Color selectableTextInk() const = 0;
};

} // namespace notch
