// The "press" checks written after the hover and card checks: the verdicts of
// the press sweep, and a layout that holds still while buttons are pressed, the
// appearance flips, the caret is taken, the thread opens and closes, and the
// reply scrolls.
#include "notch-surface/selfcheck/LiveFixtures.h"
#include "notch-surface/selfcheck/MotionPressSections.h"
#include "notch-surface/selfcheck/PressFixtures.h"
#include "notch-surface/selfcheck/Probes.h"
#include "notch-surface/selfcheck/ReaderSurfaces.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/EdgeRuleView.h"
#include "notch-surface/view/FirstMouseButton.h"
#include "notch-surface/view/NotchView.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace notch::selfcheck {

namespace {

using platform::Json;

// Takes its argument by value, so the shared lists keep their own order and only the copy in the
// note is sorted.
std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// Presses nothing itself. It reads the lists that sweepChecks filled on this frame, and an empty
// list is a pass, so the sweep must already have run.
void sweepVerdicts(Frame& frame) {
    const LiveFixtures& live = liveFixtures(frame);
    frame.note("press.button-sweep", {{"pressless", sorted(live.pressLess)}, {"unrestored", sorted(live.unrestored)}});
    frame.check("press.every-button-on-the-surface-answers-its-own-press", live.pressLess.empty());
    frame.check("press.and-puts-itself-back-when-the-finger-lifts", live.unrestored.empty());
}

// Puts the surface in the automatic material under a dark or light system, as a
// theme change would reach it.
void applyAppearance(Surface& surface, bool light) {
    Tokens& tokens = SurfaceLabAccess::tokens(surface);
    tokens.material = NotchMaterial::automatic;
    tokens.systemPrefersLight = light;
    NotchView& view = SurfaceLabAccess::view(surface);
    // The view keeps its own tokens, so the changed ones are handed over as well. The material is
    // worked out last because it depends on the system preference set above.
    view.tokens = tokens;
    view.material = tokens.effectiveMaterial();
}

std::vector<FirstMouseButton*> buttonsOf(const Surface& surface) {
    std::vector<FirstMouseButton*> buttons;
    allPressButtons(surface.content(), buttons);
    return buttons;
}

// Goes through each scene in dark and in light, and prints the geometry around every press. The
// set keeps the names sorted and free of repeats.
void pressGeometry(Frame& frame) {
    std::set<std::string> moved;
    for (bool light : {false, true}) {
        const std::string word = light ? "light" : "dark";
        for (const auto& scene : pressScenes()) {
            auto surface = pressSurface(frame, scene.state, scene.payload);
            applyAppearance(*surface, light);
            // The controls are rebuilt before the buttons are collected, so that the pointers
            // belong to the new appearance.
            surface->rebuildControls();
            const auto buttons = buttonsOf(*surface);
            for (std::size_t i = 0; i < buttons.size(); ++i) {
                FirstMouseButton& button = *buttons[i];
                if (!button.isEnabled() || button.alphaValue() <= 0.05) continue;
                const std::string name = word + "." + buttonName(scene.label, i, button);
                // Taken anew for each button, so a shift left behind by one is not blamed on the
                // next.
                const std::string before = geomPrint(*surface);
                button.setPressHeld(true);
                if (geomPrint(*surface) != before) moved.insert(name + " moved-on-press");
                button.setPressHeld(false);
                // Compared with the print from before the press, so a button that moves something
                // and fails to put it back is listed twice.
                if (geomPrint(*surface) != before) moved.insert(name + " moved-on-release");
            }
        }
    }
    const std::vector<std::string> list(moved.begin(), moved.end());
    frame.note("press.geometry", {{"moved", list}});
    frame.check("press.answering-a-press-never-moves-the-layout", list.empty());
}

// Dark, light and dark again: the first pair of prints catches a layout that differs in light, the
// second one that does not return. Only three scenes are used, chosen by label.
void appearanceFlip(Frame& frame) {
    std::vector<std::string> moved;
    for (const auto& scene : pressScenes()) {
        if (scene.label != "reply" && scene.label != "unread-list" && scene.label != "drop-card") continue;
        auto surface = pressSurface(frame, scene.state, scene.payload);
        std::vector<std::string> prints;
        for (bool light : {false, true, false}) {
            applyAppearance(*surface, light);
            // Layout and controls are both redone after each flip, so the print shows what the new
            // appearance really produces.
            surface->relayout(false, false, std::nullopt, true, false);
            surface->rebuildControls();
            prints.push_back(geomPrint(*surface));
        }
        if (prints[0] != prints[1] || prints[1] != prints[2])
            moved.push_back(scene.label + ": " + prints[0] + " / " + prints[1] + " / " + prints[2]);
    }
    frame.note("press.appearance-flip", {{"moved", moved}});
    frame.check("press.flipping-the-appearance-never-moves-the-layout", moved.empty());
}

// The label changes from "Send" to "Sending…", yet the button must keep its frame and the rest of
// the card its geometry.
bool sendHoldsStill(Frame& frame) {
    auto surface = pressSurface(frame, "reply", readOnlyDraftPayload());
    auto* send = buttonTitled(surface->content(), "Send");
    if (!send) return false;
    const std::string before = geomPrint(*surface);
    // Copied before the press, because the button itself may be replaced by it.
    const platform::Rect sendFrame = send->frame();
    surface->sendTapped();
    auto* sending = buttonTitled(surface->content(), "Sending…");
    return sending && geomPrint(*surface) == before && sending->frame() == sendFrame;
}

// Takes the caret, then lays out and builds again, so any room the focused state might claim would
// show in the print.
bool caretHoldsStill(Frame& frame) {
    auto surface = pressSurface(frame, "reply", {{"transcript", "Is Omar free?"}, {"replyText", "2pm."}, {"typeRow", true}});
    const std::string before = geomPrint(*surface);
    if (surface->composeView()) {
        surface->setComposeFocused(true);
        surface->relayout(false, false, std::nullopt, true, false);
        surface->rebuildControls();
    }
    return geomPrint(*surface) == before;
}

// Opens a thread of six alternating entries and closes it again. The height must grow by more than
// a fifth, for example from 200 to over 240, and the final print must match the first exactly.
bool threadPutsItBack(Frame& frame) {
    Json history = Json::array();
    for (int i = 0; i < 6; ++i)
        history.push_back(i % 2 == 0 ? Json{{"who", "user"}, {"text", "Where did we land on pricing?"}}
                                     : Json{{"who", "vesk"}, {"text", "Marketing has it — back Thursday."}});
    auto surface = pressSurface(frame, "reply",
                                {{"transcript", "what's on this afternoon?"},
                                 {"replyText", "Not yet — it's due Friday."},
                                 {"typeRow", true},
                                 {"history", history}});
    const std::string before = geomPrint(*surface);
    const double h0 = surface->snapshot().layout.bar.height;
    // Set before opening and erased before closing, so the payload ends as it began and cannot
    // itself account for a difference.
    SurfaceLabAccess::snapshot(*surface).payload["scrolled"] = true;
    surface->setThreadOpen(true);
    const double h1 = surface->snapshot().layout.bar.height;
    SurfaceLabAccess::snapshot(*surface).payload.erase("scrolled");
    surface->setThreadOpen(false);
    // Settles the closing movement before the last print is taken.
    surface->jumpToTarget();
    return h1 > 1.2 * h0 && geomPrint(*surface) == before;
}

std::string pair(bool a, bool b) { return std::string("(") + (a ? "true" : "false") + ", " + (b ? "true" : "false") + ")"; }

void scrollEdges(Frame& frame) {
    // Only the first 66 of its 68 characters are used, which leaves out the full stop and the
    // space. The 26 repeats make the reply long enough to scroll.
    const std::string sentence = "The quarterly numbers came in and the review moves to next Tuesday. ";
    auto surface = pressSurface(
        frame, "reply", {{"transcript", "Any news?"}, {"typeRow", true}, {"replyText", repeated(sentence.substr(0, 66), 26)}});
    auto scroll = SurfaceLabAccess::reader(*surface).replyScroll;
    if (!scroll || !scroll->documentView()) {
        // Both checks are recorded as failed before leaving, so neither disappears from the
        // report.
        frame.check("press.scrolling-to-an-edge-silences-that-edges-rule-and-not-the-other", false);
        frame.check("press.scrolling-never-moves-the-viewport", false);
        return;
    }
    std::vector<EdgeRuleView*> found;
    collectRules(SurfaceLabAccess::content(*surface), found);
    const std::string before = geomPrint(*surface);
    EdgeRuleView* top = nullptr;
    EdgeRuleView* bottom = nullptr;
    // The first rule found on each edge is the one judged; later ones are still synced.
    for (auto* rule : found) {
        if (!top && rule->edge == EdgeRuleView::Edge::top) top = rule;
        if (!bottom && rule->edge == EdgeRuleView::Edge::bottom) bottom = rule;
    }
    // The rules are synced after the scroll has been reflected, so each one judges its edge by the
    // new position.
    const auto settle = [&](double y) {
        scroll->scrollTo({0, y});
        scroll->reflectScrolledClipView(scroll->contentView());
        for (auto* rule : found) rule->syncHidden();
    };
    // A missing rule does not count as hidden, so the checks cannot pass without a rule to look
    // at.
    const auto hidden = [](const EdgeRuleView* rule) { return rule && !rule->speaks; };
    settle(0);
    const bool topAtTop = hidden(top);
    // Goes into the note only. The check uses the next value, which demands that the bottom rule
    // exists and still speaks at the top.
    const bool bottomAtTop = !bottom || hidden(bottom);
    const bool bottomShownAtTop = bottom && !hidden(bottom);
    const double documentH = scroll->documentView()->frame().height;
    // The furthest offset is the document height less the visible height: 900 and 300 give 600. A
    // document shorter than its viewport would give a negative number, so it stops at zero.
    settle(std::max(documentH - scroll->contentView().bounds().height, 0.0));
    const bool topAtBottom = !top || hidden(top);
    const bool bottomAtBottom = hidden(bottom);
    const bool topShownAtBottom = top && !hidden(top);
    const bool moved = geomPrint(*surface) != before;
    frame.note("press.scroll-edges", {{"rules", found.size()},
                                      {"atTop", pair(topAtTop, bottomAtTop)},
                                      {"atBottom", pair(topAtBottom, bottomAtBottom)},
                                      {"moved", moved}});
    // At each end, the rule on that edge must be silent and the opposite one must speak. Hiding
    // both rules everywhere would fail.
    frame.check("press.scrolling-to-an-edge-silences-that-edges-rule-and-not-the-other",
                found.size() >= 2 && topAtTop && bottomShownAtTop && topShownAtBottom && bottomAtBottom);
    frame.check("press.scrolling-never-moves-the-viewport", !moved);
}

} // namespace

// The verdicts come first and rest on the sweep from pressRowChecks. The other checks build
// surfaces of their own and depend on no earlier press.
void pressStabilityChecks(Frame& frame) {
    sweepVerdicts(frame);
    pressGeometry(frame);
    appearanceFlip(frame);
    frame.check("press.send-goes-inert-without-moving-the-card", sendHoldsStill(frame));
    frame.check("press.taking-the-caret-does-not-re-frame-the-row", caretHoldsStill(frame));
    frame.check("press.expanding-the-thread-grows-the-panel-and-collapsing-puts-it-back-exactly", threadPutsItBack(frame));
    scrollEdges(frame);
}

} // namespace notch::selfcheck
