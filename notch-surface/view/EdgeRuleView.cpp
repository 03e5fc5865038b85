#include "notch-surface/view/EdgeRuleView.h"

namespace notch {

// The least the rides need: whether the rule speaks. Its drawing and its own
// fade start come with the control builder.
void EdgeRuleView::syncHidden() {
    auto* watched = scroll.get();
    const platform::View* document = watched ? watched->documentView() : nullptr;
    if (!document) {
        speaks = edge == Edge::bottom;
        return;
    }
    const auto clip = watched->contentView().bounds();
    const double offset = clip.minY() - document->frame().minY();
    if (edge == Edge::top) {
        speaks = offset > 1;
        return;
    }
    double visible = clip.height;
    if (readerViewH) {
        if (auto height = readerViewH()) visible = *height;
    }
    speaks = document->frame().height - offset - visible > 1;
}

} // namespace notch
