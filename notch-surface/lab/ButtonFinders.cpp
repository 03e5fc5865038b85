/*
 * Searches a view tree for FirstMouseButtons: collectSend and collectRowButtons share one
 * recursive walk and differ only in the test they hand it, while dismissButton looks just one
 * level down and stops at its first match.
 */
#include "notch-surface/lab/ButtonFinders.h"

#include "platform/ui/View.h"

#include <functional>

namespace notch {

namespace {

constexpr double rowButtonHeight = 40;

void collect(platform::View& view, const std::function<bool(const FirstMouseButton&)>& wanted,
             std::vector<FirstMouseButton*>& into) {
    if (auto* button = dynamic_cast<FirstMouseButton*>(&view); button && wanted(*button)) into.push_back(button);
    // A match does not end the walk, so buttons inside a match are found too. The pointers are
    // borrowed from the tree and last only as long as its views.
    for (const auto& subview : view.subviews()) collect(*subview, wanted, into);
}

} // namespace

void collectSend(platform::View& view, std::vector<FirstMouseButton*>& into) {
    collect(
        view, [](const FirstMouseButton& button) { return button.attributedTitle().string() == "Send"; }, into);
}

void collectRowButtons(platform::View& view, std::vector<FirstMouseButton*>& into) {
    collect(
        view,
        [](const FirstMouseButton& button) {
            return button.attributedTitle().string().empty() && button.frame().height > rowButtonHeight;
        },
        into);
}

FirstMouseButton* dismissButton(platform::View& view) {
    for (const auto& subview : view.subviews()) {
        auto* button = dynamic_cast<FirstMouseButton*>(subview.get());
        if (button && button->title() == "✕") return button;
    }
    return nullptr;
}

} // namespace notch
