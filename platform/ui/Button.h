#pragma once

#include "platform/gfx/Color.h"
#include "platform/text/AttributedString.h"
#include "platform/text/FontWeight.h"
#include "platform/ui/View.h"

#include <optional>
#include <string>

namespace platform {

class ActionTarget;

// A system symbol image: a named pictogram drawn at a point size and weight.
struct SymbolImage {
    std::string name;
    double pointSize = 13;
    FontWeight weight = FontWeight::regular;

    // The symbol of that name, or none when the system has no such symbol.
    static std::optional<SymbolImage> named(const std::string& name, double pointSize, FontWeight weight);

    bool operator==(const SymbolImage&) const = default;
};

// Where a button draws its image against its title.
enum class ImagePosition { noImage, imageOnly, imageLeading };

// A push button: a title, an optional symbol image, a tag, and an action named
// by selector text that a click sends to its target. A press tracks the pointer
// until the release, and the action goes out when the release is inside the
// bounds. The target is not owned and must outlive the button.
class Button : public View {
public:
    explicit Button(const Rect& frame = {});

    std::string title() const { return title_.string(); }
    // A plain title in the system font of 13 pt.
    void setTitle(std::string title);
    const AttributedString& attributedTitle() const { return title_; }
    void setAttributedTitle(AttributedString title);

    const std::optional<SymbolImage>& image() const { return image_; }
    void setImage(std::optional<SymbolImage> image);
    ImagePosition imagePosition = ImagePosition::imageLeading;
    // The colour the image is drawn in; the title's colour (else black) when none.
    std::optional<Color> contentTintColor;

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::string& action() const { return action_; }
    void setAction(std::string selector) { action_ = std::move(selector); }
    ActionTarget* target() const { return target_; }
    void setTarget(ActionTarget* target) { target_ = target; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isBordered = true;

    // Sends the action to the target as a click would; false when the button is
    // disabled, has no action or target, or the target has no such action.
    bool performClick();

    void mouseDown(const Event& event) override;
    void mouseUp(const Event& event) override;
    void draw(GraphicsContext& context, const Rect& dirtyRect) override;

private:
    void drawImage(GraphicsContext& context, const Rect& box) const;

    AttributedString title_;
    std::optional<SymbolImage> image_;
    int tag_ = 0;
    std::string action_;
    ActionTarget* target_ = nullptr;
    bool enabled_ = true;
    bool tracking_ = false;
};

} // namespace platform
