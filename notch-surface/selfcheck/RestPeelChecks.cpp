// The "rest" and "peel" checks: the resting whisper's close, pulling the island
// off the notch, and a dormant payload that hides the island, what it paints
// and whether it takes the click.
#include "notch-surface/layout/LayoutEngine.h"
#include "notch-surface/selfcheck/LiveFixtures.h"
#include "notch-surface/selfcheck/MotionPressSections.h"
#include "notch-surface/selfcheck/Near.h"
#include "notch-surface/selfcheck/PressFixtures.h"
#include "notch-surface/selfcheck/Probes.h"
#include "notch-surface/selfcheck/ThreadProbes.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/FirstMouseButton.h"
#include "notch-surface/view/MaterialView.h"
#include "notch-surface/view/NotchView.h"
#include "notch-surface/wire/RunMode.h"

#include <memory>
#include <optional>
#include <vector>

namespace notch::selfcheck {

namespace {

using platform::Json;
using platform::Rect;

// The computed hint layouts and the live hint view share this payload, so both kinds of check
// speak of the same whisper.
const Json whisper = {{"hotkeyGlyph", "⌥Space"}};
// The loops over hidden and pointer rules walk this list, so a state left out of it goes unchecked
// there.
constexpr SurfaceState allStates[] = {SurfaceState::dormant, SurfaceState::hint,  SurfaceState::listening, SurfaceState::thinking,
                                      SurfaceState::reply,   SurfaceState::error, SurfaceState::notice,    SurfaceState::notif};

// Each check tests the optional control before reading it, so a control the layout did not place
// fails the check instead of being dereferenced.
void whisperCloseChecks(Frame& frame, const Layout& h) {
    const auto c = h.control("hintClose");
    const auto k = h.control("hintHotkey");
    const auto n = h.control("hintName");
    // The close has to end within 12 points of the bar's right edge: in a bar ending at x = 900
    // its own right edge lies at 888 or beyond.
    frame.check("rest.the-close-is-a-22pt-target-at-the-right-shoulder",
                c && c->width >= 22 && c->height >= 22 && rectContained(h.bar, *c) && c->maxX() >= h.bar.maxX() - 12);
    // Left to right the whisper reads name, hotkey glyph, close.
    frame.check("rest.the-close-clears-the-hotkey-glyph-and-the-name",
                c && k && n && rectsClear(*c, *k) && rectsClear(*c, *n) && c->minX() >= k->maxX() && k->minX() >= n->maxX());
    frame.check("rest.the-close-sits-outside-the-notch-footprint", c && rectsClear(*c, h.notch));
    // A copy is turned into a virtual island 24 points high, so the frame's own geometry stays as
    // it was for the checks that follow.
    Geometry island = frame.fixtureGeometry;
    island.notchHeight = 24;
    island.isVirtual = true;
    // The layoutFor calls here take no geometry, so the engine is called directly to lay the hint
    // out on the island.
    const Layout islandHint =
        LayoutEngine::compute(island, SurfaceState::hint, whisper, "", false, *frame.tokens, std::nullopt, false);
    const auto islandClose = islandHint.control("hintClose");
    frame.check("rest.the-island-hint-still-holds-the-close",
                islandClose && rectContained(islandHint.bar, *islandClose) && islandClose->height >= 22);
    // Four other states are laid out with a payload of their own, and none may place a control
    // under the close's key.
    frame.check("rest.only-the-hover-whisper-carries-the-close",
                !layoutFor(frame, SurfaceState::dormant, Json::object()).control("hintClose") &&
                    !layoutFor(frame, SurfaceState::notif, {{"count", 2}}).control("hintClose") &&
                    !layoutFor(frame, SurfaceState::notice, {{"message", "hi"}}).control("hintClose") &&
                    !layoutFor(frame, SurfaceState::listening, Json::object()).control("hintClose"));
}

// These rules are static functions of Surface fed with plain numbers, so no surface is built and
// no spring has to run.
void peelChecks(Frame& frame) {
    // The travel counts as a straight distance of 6 points in any direction: (4.3, 4.3) is about
    // 6.08 and drags although neither axis reaches 6, while (3, 4) is 5 and stays a press.
    frame.check("peel.threshold", !Surface::pressBecameDrag(5.9, 0) && Surface::pressBecameDrag(6, 0) &&
                                      Surface::pressBecameDrag(0, -6) && Surface::pressBecameDrag(4.3, 4.3) &&
                                      !Surface::pressBecameDrag(3, 4));
    // The first flag matters for dormant, which needs it true, while hint peels with it false. A
    // second press, a false second flag or the reply state refuses the peel.
    frame.check("peel.only-a-single-press-on-the-resting-talk-region",
                Surface::pressCanPeel(SurfaceState::hint, false, true, 1) &&
                    Surface::pressCanPeel(SurfaceState::dormant, true, true, 1) &&
                    !Surface::pressCanPeel(SurfaceState::dormant, false, true, 1) &&
                    !Surface::pressCanPeel(SurfaceState::hint, false, true, 2) &&
                    !Surface::pressCanPeel(SurfaceState::hint, false, false, 1) &&
                    !Surface::pressCanPeel(SurfaceState::reply, true, true, 1));
    // Of the four combinations tried only true, false, false clicks; raising either of the last
    // two flags cancels the click even when the first is set.
    frame.check("peel.only-a-heard-release-of-an-unmoved-press-clicks",
                Surface::pressEndClicks(true, false, false) && !Surface::pressEndClicks(false, false, false) &&
                    !Surface::pressEndClicks(true, true, false) && !Surface::pressEndClicks(true, false, true));
    // With the first flag false even a wait of 60 does not fire. With it true 0.1 is too early,
    // and the grace value itself already fires, so the bound is inclusive.
    frame.check("peel.the-watchdog-never-ends-a-press-its-release-can-still-reach",
                !Surface::pressWatchdogFires(false, 60) && !Surface::pressWatchdogFires(true, 0.1) &&
                    Surface::pressWatchdogFires(true, Surface::pressWatchdogGrace));
    frame.check("peel.files-still-drop-while-vesk-is-out", Surface::restTakesDrops(true, true) &&
                                                               Surface::restTakesDrops(false, false) &&
                                                               !Surface::restTakesDrops(true, false));
    // The y axis flips against the screen height while x stays: 982 - 900 = 82.
    const platform::Point topLeft = Surface::topLeftScreenPoint({10, 900}, 982);
    frame.check("peel.points-leave-in-top-left-coordinates", topLeft.x == 10 && topLeft.y == 82);
    // The footprint runs from x = 600 to 790 with its middle at 695. Both shapes list x, width and
    // height first: the magnet is 226 wide from 582 to 808 and 42 high, the grip 24 wide from 683
    // to 707.
    const Rect f{600, 0, 190, 32};
    const auto magnet = Surface::magnetShape(f);
    const auto grip = Surface::bodyOutNub(f);
    const double magnetMid = magnet[0] + magnet[1] / 2;
    frame.check("peel.the-magnet-opens-around-the-footprint",
                magnet[0] < f.minX() && magnet[0] + magnet[1] > f.maxX() && magnet[2] > f.height && near(magnetMid, f.midX()) &&
                    near(magnet[1], f.width + 36) && near(magnet[2], f.height + 10) && magnet[3] == 8 && magnet[4] == 14 &&
                    f.width > grip[1] && f.height > grip[2] && near(grip[0] + grip[1] / 2, f.midX()) && grip[1] == 24 &&
                    grip[2] == 4 && grip[3] == 0 && grip[4] == 2);
}

// Declared ahead because the hidden rest checks below use them before their bodies appear.
bool takesClick(Surface& surface);
std::unique_ptr<Surface> liveIsland(Frame& frame);

// A hidden virtual island at rest against a physical notch's dormant surface:
// neither paints an island nor takes the click, and the glass goes with it.
void hiddenRestChecks(Frame& frame) {
    auto island = liveIsland(frame);
    restView(*island, 1, {{"hidden", true}});
    auto physical = liveFixtures(frame).machine.makeSurface();
    physical->handle({{"t", "geometry"},
                      {"displayId", 0},
                      {"notchX", 663.0},
                      {"notchWidth", 185.0},
                      {"notchHeight", 32.0},
                      {"screen", {{"x", 0}, {"y", 0}, {"w", 1512}, {"h", 982}}}});
    restView(*physical, 1, Json::object());
    // Equality alone would also pass with both islands showing, so the last term pins the island,
    // and with it the physical notch, to not visible. The click is only compared here;
    // liveIslandChecks asserts that a hidden island passes it on.
    frame.check("rest.a-hidden-island-rests-like-the-physical-notch",
                island->view().islandRestVisible() == physical->view().islandRestVisible() &&
                    takesClick(*island) == takesClick(*physical) && !island->view().islandRestVisible());
    // Asking about ancestors too counts the glass as gone when a parent view is what hides it.
    const auto glassGone = [](const Surface& surface) { return surface.materialView().isHiddenOrHasHiddenAncestor(); };
    // The glass is a normal run's; the island runs as one in a glass material
    // for these two rests, and the run's own mode comes back after.
    const RunMode mode = runMode;
    // Mode and material are both set before the next rest view is sent, because the glass is read
    // right after that view.
    runMode = RunMode::normal;
    SurfaceLabAccess::tokens(*island).material = NotchMaterial::darkGlass;
    restView(*island, 2, {{"hidden", true}});
    const bool hiddenGlass = glassGone(*island);
    // The plain dormant view is the counter-case: without it, glass that stayed hidden throughout
    // would pass the check.
    restView(*island, 3, Json::object());
    const bool shownGlass = !glassGone(*island);
    runMode = mode;
    frame.check("rest.the-glass-goes-with-the-hidden-island", hiddenGlass && shownGlass);
}

// Tries the flag reader on payloads first, then runs the live surfaces that act on it.
void hiddenRuleChecks(Frame& frame) {
    // Only a JSON true hides the rest. A missing key, the string "yes" and the number 1 all read
    // as not hidden.
    bool readOff = LayoutEngine::restHiddenFrom(SurfaceState::dormant, {{"hidden", true}}) &&
                   !LayoutEngine::restHiddenFrom(SurfaceState::dormant, Json::object()) &&
                   !LayoutEngine::restHiddenFrom(SurfaceState::dormant, {{"hidden", "yes"}}) &&
                   !LayoutEngine::restHiddenFrom(SurfaceState::dormant, {{"hidden", 1}});
    // The other listed states get the same true flag and must ignore it, so a leftover "hidden" in
    // their payload has no effect.
    for (SurfaceState state : allStates)
        if (state != SurfaceState::dormant) readOff = readOff && !LayoutEngine::restHiddenFrom(state, {{"hidden", true}});
    frame.check("rest.hidden-is-read-off-the-dormant-payload-only", readOff);
    hiddenRestChecks(frame);
}

// Folds the per-state answers into three flags, so one state that breaks a rule fails that rule's
// single check.
void hiddenPointerChecks(Frame& frame, const Layout& h) {
    bool quiet = true;
    bool escapes = true;
    bool regions = true;
    for (SurfaceState state : allStates) {
        if (state == SurfaceState::dormant || state == SurfaceState::hint) quiet = quiet && !Surface::hoverReveals(state, true);
        // The expected answer is true for hint alone. Comparing with == catches both a hint that
        // does not hide and another state that does.
        const bool hides = Surface::restEscapeHides(state, Surface::escapeKeyCode, true);
        escapes = escapes && hides == (state == SurfaceState::hint);
        // Hint is left out because its region is the whole bar, which is asserted after the loop;
        // the other states must fall back to the notch, given the same two rectangles.
        if (state != SurfaceState::hint) regions = regions && Surface::hoverRegion(state, h.bar, h.notch) == h.notch;
    }
    frame.check("rest.hover-reveals-nothing-while-hidden", quiet);
    frame.check("rest.escape-hides-only-on-the-hovered-rest", escapes);
    const auto c = h.control("hintClose");
    const auto k = h.control("hintHotkey");
    const auto n = h.control("hintName");
    frame.check("rest.the-hover-region-is-the-whole-whisper",
                c && rectContained(h.bar, *c) && Surface::hoverRegion(SurfaceState::hint, h.bar, h.notch) == h.bar && regions);
    // The talk area ends somewhere between the glyph's centre and one point left of the close.
    // From there to the bar's right edge a press is a miss, so a slightly misplaced press on the
    // close does not start talking.
    frame.check("rest.a-miss-beside-the-close-does-not-open-the-mic",
                c && k && n && !Surface::hintPressIsTalk(c->midX(), c) && !Surface::hintPressIsTalk(c->minX() - 1, c) &&
                    !Surface::hintPressIsTalk(h.bar.maxX() - 1, c) && Surface::hintPressIsTalk(k->midX(), c) &&
                    Surface::hintPressIsTalk(n->midX(), c) && Surface::hintPressIsTalk(h.notch.midX(), c));
}

// Hit-tests the centre of the bar in the current layout without sending a press; null means the
// click passes through. The view under test has to be applied first, since the bar comes from the
// snapshot.
bool takesClick(Surface& surface) {
    const Rect bar = surface.snapshot().layout.bar;
    return SurfaceLabAccess::view(surface).hitTest(bar.center()) != nullptr;
}

// The notch position is relative to its screen, not the desktop: 1625 + 190 / 2 = 1720 is the
// middle of a 3440-wide screen, although that screen starts at x = 2000. The caller owns the
// surface and still has to send it a view.
std::unique_ptr<Surface> liveIsland(Frame& frame) {
    auto surface = liveFixtures(frame).machine.makeSurface();
    surface->handle({{"t", "geometry"},
                     {"displayId", 7},
                     {"notchX", 1625},
                     {"notchWidth", 190},
                     {"notchHeight", 24},
                     {"screen", {{"x", 2000}, {"y", 0}, {"w", 3440}, {"h", 1440}}},
                     {"virtual", true}});
    return surface;
}

// One surface goes through visible, hidden, visible and hint in turn, so each step also proves
// that the one before left nothing behind.
void liveIslandChecks(Frame& frame) {
    auto surface = liveIsland(frame);
    // A reference, so every check below reads the view's values as they are after the latest
    // message.
    const NotchView& view = surface->view();
    restView(*surface, 1, Json::object());
    frame.check("rest.a-visible-island-paints-and-takes-the-click", takesClick(*surface) && view.surfaceAlpha > 0.95);
    restView(*surface, 2, {{"hidden", true}});
    // The presence and the view each hold a hidden flag, and both have to agree with what is
    // painted and with the hit test.
    frame.check("rest.a-hidden-island-paints-nothing-and-passes-the-click", !takesClick(*surface) && view.surfaceAlpha < 0.05 &&
                                                                                surface->presence().restHidden &&
                                                                                view.restHidden && !view.islandRestVisible());
    // Hiding is not sticky: a dormant payload without the key clears both flags and brings the
    // alpha back.
    restView(*surface, 3, Json::object());
    frame.check("rest.a-plain-dormant-brings-the-island-back",
                view.surfaceAlpha > 0.95 && !surface->presence().restHidden && !view.restHidden);

    // Seq 4 goes on from the numbers 1 to 3 given to the rest views above.
    surface->handle({{"t", "view"}, {"epoch", 1}, {"turnId", "0"}, {"seq", 4}, {"state", "hint"}, {"payload", whisper}});
    // The layout is renewed before the controls are built, so the close's rectangle and the button
    // frames compared below belong to the same pass.
    surface->relayout(false, false, std::nullopt, false, false);
    surface->rebuildControls();
    const auto close = surface->snapshot().layout.control("hintClose");
    std::vector<FirstMouseButton*> buttons;
    allPressButtons(surface->content(), buttons);
    const FirstMouseButton* built = nullptr;
    // Title and exact frame must both match, so a "✕" button elsewhere does not count. Without a
    // close in the layout nothing matches and the check fails.
    for (auto* button : buttons)
        if (!built && button->attributedTitle().string() == "✕" && close && button->frame() == *close) built = button;
    frame.check("rest.the-whisper-builds-the-close-as-a-control",
                !surface->presence().restHidden && built && built->accessibilityLabel() == "Hide Vesk's notch for now");
    // This counts on a run mode other than normal, which is why hiddenRestChecks has to put the
    // mode back before this runs.
    frame.check("rest.no-escape-monitor-outside-the-normal-run-mode", !surface->pointerTrack().restEscapeMonitor);
}

} // namespace

// The hint layout is computed once and shared by the close checks and the pointer checks; the live
// checks build their own surfaces.
void restPeelChecks(Frame& frame) {
    const Layout h = layoutFor(frame, SurfaceState::hint, whisper);
    whisperCloseChecks(frame, h);
    peelChecks(frame);
    hiddenRuleChecks(frame);
    hiddenPointerChecks(frame, h);
    liveIslandChecks(frame);
}

} // namespace notch::selfcheck
