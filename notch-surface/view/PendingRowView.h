#pragma once

#include "platform/ui/View.h"

#include <string>

namespace notch {

class NotchView;

// The pending row of the thread: the pending glyph and line, drawn through the
// notch view's tokens, clocks and renderers.
class PendingRowView : public platform::View {
public:
    explicit PendingRowView(const platform::Rect& frame = {}) : platform::View(frame) {}

    void draw(platform::GraphicsContext& context, const platform::Rect& dirtyRect) override;

    // Assigning it does not redraw: the surface marks the row on its ticks.
    std::string line;
    // Weak: empty once the notch view is gone, and then nothing is drawn.
    platform::WeakHandle<NotchView> glyphSource;
};

} // namespace notch
