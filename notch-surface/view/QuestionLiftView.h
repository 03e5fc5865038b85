#pragma once

#include "platform/ui/View.h"

namespace notch {

class NotchView;

// The overlay that paints the lifted queued bubbles above the thread. Clicks pass through it.
class QuestionLiftView : public platform::View {
public:
    explicit QuestionLiftView(const platform::Rect& frame = {}) : platform::View(frame) { setAccessibilityElement(false); }

    platform::View* hitTest(platform::Point) override { return nullptr; }
    void draw(platform::GraphicsContext& context, const platform::Rect& dirtyRect) override;

    // Weak: empty once the notch view is gone, and then nothing is drawn.
    platform::WeakHandle<NotchView> notch;
};

} // namespace notch
