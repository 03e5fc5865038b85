// The "hover" checks: every press button washes its ground under the pointer
// and gives it back when the pointer leaves, and a held press outranks the hover.
#include "notch-surface/selfcheck/MotionPressSections.h"
#include "notch-surface/selfcheck/PressFixtures.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/view/FirstMouseButton.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace notch::selfcheck {

namespace {

using platform::Color;
using platform::Json;

// An absent ground reads as the clear colour.
Color groundOrClear(const std::optional<Color>& ground) { return ground.value_or(Color{0, 0, 0, 0}); }

// The pointers are raw, so callers keep the surface alive for as long as they use the list.
std::vector<FirstMouseButton*> liveButtons(const Surface& surface) {
    std::vector<FirstMouseButton*> all;
    allPressButtons(surface.content(), all);
    return all;
}

// Leaves out disabled buttons and those too faint to show a wash.
bool swept(const FirstMouseButton& button) { return button.isEnabled() && button.alphaValue() > 0.05; }

// Reads each swept button's ground at rest, under the pointer and after it leaves, and collects
// names instead of stopping, so one run lists all the failures.
void hoverSweep(Frame& frame) {
    std::vector<std::string> hoverless;
    std::vector<std::string> stuck;
    for (const auto& scene : pressScenes()) {
        if (scene.label != "reply" && scene.label != "drop-card" && scene.label != "unread-list") continue;
        auto surface = pressSurface(frame, scene.state, scene.payload);
        const auto buttons = liveButtons(*surface);
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            FirstMouseButton& button = *buttons[i];
            if (!swept(button)) continue;
            const std::string name = buttonName(scene.label, i, button);
            const auto g0 = groundNow(button);
            button.setHovered(true);
            const auto washed = groundNow(button);
            // No layer, no ground or an unchanged ground all count as no answer. A resting ground
            // that is absent compares as clear, so a clear wash over nothing fails too.
            if (!button.layer() || !washed || *washed == groundOrClear(g0)) hoverless.push_back(name);
            button.setHovered(false);
            const auto after = groundNow(button);
            // A button that had no ground may end with a clear one, but a button that had a ground
            // must not end without any.
            if ((after && *after != groundOrClear(g0)) || (!after && g0)) stuck.push_back(name);
        }
    }
    // Sorting makes the note independent of the order in which scenes and buttons were visited.
    std::sort(hoverless.begin(), hoverless.end());
    std::sort(stuck.begin(), stuck.end());
    frame.note("hover.sweep", {{"hoverless", hoverless}, {"stuck", stuck}});
    frame.check("hover.every-button-answers-the-pointer", hoverless.empty());
    frame.check("hover.and-puts-itself-back-when-the-pointer-leaves", stuck.empty());
}

// The first enabled button with the fill press style decides the result; if there is none the
// answer is false, so a scene without such a button fails the check.
bool heldPressOutranksHover(Frame& frame) {
    auto surface = pressSurface(frame, "notif", notifListPayload());
    for (auto* button : liveButtons(*surface)) {
        if (!button->isEnabled() || button->pressStyle != FirstMouseButton::PressStyle::fill) continue;
        button->setPressHeld(true);
        // Read after the press and before the hover, so the comparison is with the pressed ground
        // and not the resting one.
        const auto held = groundNow(*button);
        button->setHovered(true);
        const auto now = groundNow(*button);
        const bool kept = now && *now == groundOrClear(held);
        button->setPressHeld(false);
        return kept;
    }
    return false;
}

// The order matters: the hover begins under a held press, so a button that took the pressed ground
// for its resting one would bring it back when the pointer leaves. The ground must equal the
// resting one both after the release, with the pointer still over it, and after the pointer has
// gone.
bool leavingGivesBackNothing(Frame& frame) {
    auto surface = pressSurface(frame, "reply", readOnlyDraftPayload());
    for (auto* button : liveButtons(*surface)) {
        if (!button->isEnabled() || !groundNow(*button)) continue;
        const auto g0 = groundNow(*button);
        button->setPressHeld(true);
        button->setHovered(true);
        button->setPressHeld(false);
        const bool released = groundNow(*button) == g0;
        button->setHovered(false);
        return released && groundNow(*button) == g0;
    }
    return false;
}

} // namespace

void hoverChecks(Frame& frame) {
    hoverSweep(frame);
    frame.check("hover.a-held-press-outranks-the-pointer", heldPressOutranksHover(frame));
    frame.check("hover.leaving-after-a-press-gives-back-nothing-it-never-took", leavingGivesBackNothing(frame));
}

} // namespace notch::selfcheck
