#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace notch {

class Surface;

// The compose row's mic drawing. It paints whatever the surface says the
// dictation phase looks like now, and lets every press through to the button
// it sits in.
class MicGlyphView : public platform::View {
public:
    explicit MicGlyphView(const platform::Rect& frame = {});

    // The surface that paints it, held weakly: a glyph outliving it draws nothing.
    std::weak_ptr<Surface*> surface;

    bool isFlipped() const override { return true; }
    platform::View* hitTest(platform::Point) override { return nullptr; }
    void draw(platform::GraphicsContext& context, const platform::Rect& dirtyRect) override;
};

} // namespace notch
