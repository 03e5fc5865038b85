#pragma once

#include "platform/gfx/Color.h"
#include "platform/ui/TextView.h"

#include <optional>
#include <string>

namespace notch {

class Surface;

// The draft card's editor: plain text under its own cap, in its own scroll
// view, reporting its changes, Escape and blur to the surface that owns it.
class DraftEditTextView : public platform::TextView {
public:
    explicit DraftEditTextView(const platform::Rect& frame = {});

    // The owner, which outlives its editor; never owned from here. Setting it
    // (or the wash ink) applies the text ink again.
    Surface* surface() const { return surface_; }
    void setSurface(Surface* surface);
    const std::optional<platform::Color>& washInk() const { return washInk_; }
    void setWashInk(std::optional<platform::Color> ink);

    std::string stringValue() const { return string(); }
    void setStringValue(std::string text) { setString(std::move(text)); }
    // Word-wrapped paragraphs in the editor's font and colour for what is typed next.
    void syncTypingAttributes();
    // Grows or shrinks the editor to its text, never below `minHeight`.
    void fitDocumentHeight(double minHeight);

    bool acceptsFirstResponder() const override { return isEditable(); }
    bool acceptsFirstMouse(const platform::Event*) const override { return true; }
    void mouseDown(const platform::Event& event) override;
    void cancelOperation() override;
    void didChangeText() override;
    bool shouldChangeText(platform::TextRange range, const std::optional<std::string>& replacement) override;
    bool resignFirstResponder() override;
    void scrollWheel(const platform::Event& event) override;

private:
    void applyInk();

    Surface* surface_ = nullptr;
    std::optional<platform::Color> washInk_;
};

} // namespace notch
