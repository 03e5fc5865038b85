#pragma once

#include "platform/text/AttributedString.h"
#include "platform/ui/View.h"

#include <string>

namespace platform {

class ActionTarget;

// A push button: a title, a tag, and an action named by selector text that
// a click sends to its target. The target is not owned and must outlive the button.
class Button : public View {
public:
    explicit Button(const Rect& frame = {});

    std::string title() const { return title_.string(); }
    // A plain title in the system font of 13 pt.
    void setTitle(std::string title);
    const AttributedString& attributedTitle() const { return title_; }
    void setAttributedTitle(AttributedString title);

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

    void draw(GraphicsContext& context, const Rect& dirtyRect) override;

private:
    AttributedString title_;
    int tag_ = 0;
    std::string action_;
    ActionTarget* target_ = nullptr;
    bool enabled_ = true;
};

} // namespace platform
