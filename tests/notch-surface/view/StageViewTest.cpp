#include "notch-surface/view/FlippedView.h"
#include "notch-surface/view/MaterialView.h"
#include "notch-surface/view/NotchView.h"
#include "notch-surface/view/StageView.h"

#include <gtest/gtest.h>

#include <memory>

namespace notch {
namespace {

// Clicks pass through the stage and the material to the views they hold; the
// stage and the material are never the target themselves.
TEST(StageView, OnlyTheViewsInsideTheStageTakeClicks) {
    auto stage = std::make_shared<StageView>(platform::Rect{0, 0, 640, 500});
    auto material = std::make_shared<MaterialView>(stage->bounds());
    auto view = std::make_shared<NotchView>(platform::Rect{0, 0, 640, 100});
    auto content = std::make_shared<FlippedView>(view->bounds());
    view->addSubview(content);
    // An open panel painted over the whole view: the notch view itself lets
    // clicks through wherever it paints nothing.
    view->drawState = SurfaceState::reply;
    view->surfaceAlpha = 1;
    view->shapePath.addRect(view->bounds());
    stage->addSubview(material);
    stage->addSubview(view);

    EXPECT_EQ(stage->hitTest({10, 10}), content.get());
    EXPECT_EQ(stage->hitTest({10, 300}), nullptr) << "the material under the surface takes no click";
    EXPECT_EQ(stage->hitTest({700, 10}), nullptr);
    view->setHidden(true);
    EXPECT_EQ(stage->hitTest({10, 10}), nullptr);
}

} // namespace
} // namespace notch
