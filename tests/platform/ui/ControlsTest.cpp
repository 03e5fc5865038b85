#include "platform/ui/ActionTarget.h"
#include "platform/ui/Button.h"
#include "platform/ui/EffectView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

struct Target : ActionTarget {
    std::vector<std::pair<std::string, int>> received;
    bool performAction(std::string_view selector, View& sender) override {
        if (selector != "notifItemTapped:" && selector != "cancelTapped") return false;
        received.emplace_back(std::string(selector), static_cast<Button&>(sender).tag());
        return true;
    }
};

} // namespace

TEST(Button, AClickSendsTheNamedActionWithTheSenderWhileEnabled) {
    Target target;
    Button button({0, 0, 80, 24});
    button.setTitle("Open");
    button.setTag(3);
    button.setAction("notifItemTapped:");
    EXPECT_FALSE(button.performClick()) << "no target yet";
    button.setTarget(&target);
    EXPECT_TRUE(button.performClick());
    button.setEnabled(false);
    EXPECT_FALSE(button.performClick());
    button.setEnabled(true);
    button.setAction("unknownTapped");
    EXPECT_FALSE(button.performClick());
    EXPECT_EQ(target.received, (std::vector<std::pair<std::string, int>>{{"notifItemTapped:", 3}}));
    EXPECT_EQ(button.title(), "Open");
    EXPECT_TRUE(button.isAccessibilityElement());
    EXPECT_TRUE(button.needsDisplay());
}

TEST(EffectView, RecordsItsFieldsAndTintsByAppearance) {
    EffectView view({0, 0, 10, 10});
    view.material = EffectMaterial::hudWindow;
    view.blendingMode = BlendingMode::behindWindow;
    view.state = EffectState::active;
    EXPECT_EQ(view.material, 13);
    EXPECT_EQ(int(view.state), 1);
    EXPECT_EQ(view.effectiveAppearance(), Appearance::aqua);
    Color light = view.tint();
    view.appearance = Appearance::darkAqua;
    EXPECT_NE(view.tint(), light);
    view.setMaskImage(std::make_shared<Bitmap>(4, 4));
    EXPECT_NE(view.maskImage(), nullptr);
    view.setMaskImage(nullptr);
    EXPECT_EQ(view.maskImage(), nullptr);
}
