/*
 * Builds live surfaces for the press checks and reads back what they drew. A surface is fed the
 * same three messages each time, then the finders walk its view tree for buttons, and the small
 * readers turn springs, payload rows and layer colours into values that can be compared. The
 * button pointers are borrowed from the tree, so they are good only while the surface keeps those
 * views.
 */
#include "notch-surface/selfcheck/PressFixtures.h"

#include "notch-surface/selfcheck/LiveFixtures.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/view/FirstMouseButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/Layer.h"

namespace notch::selfcheck {

using platform::Json;

namespace {

// A fixed screen makes the results independent of the machine: the notch runs from 663 to 848 on a
// width of 1512.
Json pressGeometry() {
    return {{"t", "geometry"},     {"displayId", 0},      {"notchX", 663.0},
            {"notchWidth", 185.0}, {"notchHeight", 32.0}, {"screen", {{"x", 0}, {"y", 0}, {"w", 1512}, {"h", 982}}}};
}

bool clear(const std::optional<platform::Color>& colour) { return !colour || colour->alpha < 0.001; }

} // namespace

std::unique_ptr<Surface> pressSurface(Frame& frame, const std::string& state, const Json& payload, bool motion) {
    auto surface = liveFixtures(frame).machine.makeSurface();
    surface->handle(pressGeometry());
    surface->handle(fixtureConfig(motion));
    surface->handle({{"t", "view"}, {"epoch", 1}, {"turnId", "p1"}, {"seq", 1}, {"state", state}, {"payload", payload}});
    return surface;
}

FirstMouseButton* buttonTitled(const platform::View& view, const std::string& title) {
    std::vector<FirstMouseButton*> buttons;
    allPressButtons(view, buttons);
    for (auto* button : buttons)
        if (button->attributedTitle().string() == title) return button;
    return nullptr;
}

void allPressButtons(const platform::View& view, std::vector<FirstMouseButton*>& found) {
    // The tree is walked as const, but callers press what they find, so the const is dropped here.
    // Matches are appended and the vector is not cleared first.
    if (auto* button = dynamic_cast<const FirstMouseButton*>(&view)) found.push_back(const_cast<FirstMouseButton*>(button));
    for (const auto& child : view.subviews()) allPressButtons(*child, found);
}

FirstMouseButton* threadJoinButton(const Surface& surface) {
    std::vector<FirstMouseButton*> buttons;
    allPressButtons(surface.content(), buttons);
    for (auto* button : buttons)
        if (button->action() == "threadJoinTapped:") return button;
    return nullptr;
}

std::array<double, 3> springTarget(const Surface& surface) {
    const auto& target = surface.spring().target;
    return {target[0], target[1], target[2]};
}

void dismissDrawnRow(Surface& surface, int row) {
    // The row number travels as the sender's tag; the button itself is a temporary that belongs to
    // no view.
    platform::Button sender;
    sender.setTag(row);
    surface.notifDismissTapped(sender);
}

std::vector<std::string> rowsOf(const Json& payload) {
    std::vector<std::string> rows;
    if (!payload.is_object() || !payload.contains("items") || !payload.at("items").is_array()) return rows;
    const Json& items = payload.at("items");
    // One item that is not an object empties the whole result, so this pass runs before any row is
    // added.
    for (const auto& item : items)
        if (!item.is_object()) return {};
    for (const auto& item : items) {
        const auto message = item.find("message");
        rows.push_back(message != item.end() && message->is_string() ? message->get<std::string>() : "?");
    }
    return rows;
}

std::optional<platform::Color> groundNow(const FirstMouseButton& button) {
    // A button without a layer reports no colour, which sameGround counts as clear.
    if (auto* layer = button.layer()) return layer->backgroundColor();
    return std::nullopt;
}

bool sameGround(const std::optional<platform::Color>& a, const std::optional<platform::Color>& b) {
    if (clear(a) && clear(b)) return true;
    return a && b && !clear(a) && !clear(b) && *a == *b;
}

} // namespace notch::selfcheck
