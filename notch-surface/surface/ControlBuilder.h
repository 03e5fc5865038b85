#pragma once

#include "notch-surface/surface/Surface.h"
#include "notch-surface/view/EdgeRuleView.h"
#include "notch-surface/view/FirstMouseButton.h"
#include "notch-surface/view/FirstMouseTextView.h"
#include "notch-surface/view/FlippedView.h"
#include "platform/text/FontWeight.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace notch {

// The helpers of one control rebuild: each takes the rectangle of a control key
// (none when the layout did not place it, and then makes nothing), styles one
// kind of view from the surface's tokens, wires it and adds it on top of the
// content. The colour names are those every control uses.
class ControlBuilder {
public:
    using Rect = platform::Rect;
    using Color = platform::Color;
    using Font = platform::Font;

    ControlBuilder(Surface& surface, platform::View& content, const Surface::Controls& controls);

    // The rectangle of a placed key.
    std::optional<Rect> rect(const std::string& key) const;

    Color ink(double alpha = 1) const;
    Color serifInk(double alpha = 1) const;
    Color muted() const;
    Color chrome(double alpha) const;
    Color wash(double alpha) const;
    Color pressFill() const;
    Font ui(double size, platform::FontWeight weight = platform::FontWeight::regular) const;

    std::shared_ptr<FirstMouseButton> addButton(std::optional<Rect> rect, const std::string& title, const Font& font,
                                                const Color& color, std::optional<Color> background, bool border,
                                                const std::string& a11y, const char* action, std::optional<double> cornerRadius,
                                                bool enabled);
    std::shared_ptr<FirstMouseButton> addIconButton(std::optional<Rect> rect, const std::string& symbol, double pointSize,
                                                    platform::FontWeight weight, const Color& tint, const Color& background,
                                                    const std::string& a11y, const char* action);
    std::shared_ptr<platform::TextField> addLabel(std::optional<Rect> rect, const std::string& text, const Font& font,
                                                  const Color& color, int lines, std::optional<std::string> a11y,
                                                  platform::TextAlignment alignment);
    std::shared_ptr<FirstMouseTextView> addSelectableLabel(std::optional<Rect> rect, const std::string& key,
                                                           const std::string& text, const Font& font, const Color& color,
                                                           int lines, std::optional<std::string> a11y,
                                                           std::optional<platform::AttributedString> attributed);
    EdgeRuleView* addClipRules(std::optional<Rect> rect, platform::ScrollView* scroll,
                               std::optional<Surface::EdgeLevels> startLevels);
    void addChipRow(const std::vector<std::string>& names);

    // The scroll container of the thread and the notification lists: no
    // background, an overlay vertical scroller that hides itself, and a flipped
    // document as wide as the rectangle and at least as high. Not yet added.
    struct ScrollContainer {
        std::shared_ptr<platform::ScrollView> scroll;
        std::shared_ptr<FlippedView> document;
    };
    static ScrollContainer scrollContainer(const Rect& rect, double documentHeight);

    // Disables every button in a view's tree.
    static void disableButtons(platform::View& view);
    // A plain label at a frame, for the controls and rows that set their own.
    static std::shared_ptr<platform::TextField> label(const Rect& frame);
    // A layer-backed plain view at a frame, added to the content.
    std::shared_ptr<platform::View> addPlate(const Rect& frame);
    void add(std::shared_ptr<platform::View> view);

    Surface& surface() { return surface_; }
    const Tokens& tokens() const { return surface_.tokens(); }

private:
    void addChip(const Rect& rect, const std::string& text, const std::string& a11y, bool arrives);

    Surface& surface_;
    platform::View& content_;
    const Surface::Controls& controls_;
};

} // namespace notch
