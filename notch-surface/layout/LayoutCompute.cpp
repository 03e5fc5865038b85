/*
 * Turns one state and its payload into the complete set of frames for the surface. The shared
 * measures go into a LayoutContext first, the layout function of the state reads them and fills
 * the Layout, and the companion is added on top when one is drawn. The last steps check the
 * finished frames and fall back to the bare notch if one is unusable, so they must stay after
 * everything that writes frames.
 */
#include "notch-surface/layout/LayoutContext.h"
#include "notch-surface/wire/LabKeys.h"

#include <algorithm>
#include <cmath>

namespace notch::LayoutEngine {
namespace {

using platform::Json;
using platform::Rect;

bool bad(const Rect& r) { return !r.isFinite() || r.width < 0 || r.height < 0; }

// Window size, position and notch rectangle shared by every state.
void frameTheWindow(Layout& layout, LayoutContext& c) {
    const Geometry& geo = c.geo;
    // Example: a 1440 wide screen, a 200 wide notch at x 620 and a 520 wide panel give a wing of
    // 160. The side room is then 190, the window 668 wide at x 386, and the notch sits at x 234
    // inside it.
    c.wing = std::max((c.panelW - geo.notchWidth) / 2, 0.0);
    c.sideRoom =
        std::max(std::min({std::max(c.wing + 8, 190.0), geo.notchX - 6, c.screenW - (geo.notchX + geo.notchWidth) - 6}), 0.0);
    double windowW = std::min((c.sideRoom + 44) * 2 + geo.notchWidth, c.screenW);
    double windowH = std::min(maxWindowH, c.screenH);
    double notchMid = geo.notchX + geo.notchWidth / 2;
    layout.windowSize = {windowW, windowH};
    // Centres the window on the notch, then keeps it on the screen.
    layout.windowRelX = std::min(std::max(c.screenW - windowW, 0.0), std::max(notchMid - windowW / 2, 0.0));
    c.windowW = windowW;
    // From here on the notch is in window coordinates, which the state layouts work in.
    c.notch = {geo.notchX - layout.windowRelX, 0, geo.notchWidth, geo.notchHeight};
    c.nW = geo.notchWidth;
    c.nH = geo.notchHeight;
    layout.notch = c.notch;
    layout.controls["notch"] = c.notch;
    c.hardCap = std::min(windowH - 8, maxBarH);
}

void dispatch(Layout& layout, const LayoutContext& c, const std::string& replyText, bool editingDraft) {
    switch (c.state) {
    // Dormant and reply return at once, so the notification context is laid out only for the other
    // states.
    case SurfaceState::dormant: c.restAtTheNotch(layout); return;
    case SurfaceState::hint: layoutHint(layout, c); break;
    case SurfaceState::listening: layoutListening(layout, c); break;
    case SurfaceState::thinking: layoutThinking(layout, c); break;
    case SurfaceState::reply: layoutReply(layout, c, replyText, editingDraft); return;
    case SurfaceState::error: layoutError(layout, c); break;
    case SurfaceState::notice: layoutNotice(layout, c); break;
    case SurfaceState::notif: layoutNotif(layout, c); break;
    }
    layoutNotifContext(layout, c);
}

// A layout whose bar or any control is not a usable rectangle shows only the notch.
void fallBackWhenBad(Layout& layout) {
    bool anyBad = bad(layout.bar) ||
                  std::any_of(layout.controls.begin(), layout.controls.end(), [](const auto& kv) { return bad(kv.second); });
    if (!anyBad) return;
    layout.bar = layout.notch;
    // The notch entry is put back because the whole map is replaced.
    layout.controls = {{"notch", layout.notch}};
    layout.replyNeedsScroll = false;
    layout.threadRows.clear();
    layout.threadDocH = 0;
    layout.threadLift = 0;
    layout.notifContextRows.clear();
    layout.notifContextDocH = 0;
    layout.notifContextNeedsScroll = false;
}

} // namespace

// With the notch at 234 to 434 in a 668 wide window and a side room of 190, a need of 300 gives
// 190. The result never drops below 0.
double LayoutContext::symExt(double need) const {
    return std::max(std::min({need, sideRoom, notch.minX() - 14, windowW - notch.maxX() - 14}), 0.0);
}

void LayoutContext::restAtTheNotch(Layout& layout) const {
    if (geo.isVirtual) {
        layout.bar = notch;
        layout.flareR = 6;
        layout.bottomR = 10;
        return;
    }
    // The bar is half a point smaller than the notch at the left, right and bottom, so it stays
    // within the notch outline.
    layout.bar = {notch.minX() + 0.5, 0, std::max(nW - 1, 0.0), std::max(nH - 0.5, 0.0)};
    layout.flareR = 0;
    layout.bottomR = 12;
}

Layout compute(const Geometry& geo, SurfaceState state, const Json& payload, const std::string& replyText, bool editingDraft,
               const Tokens& tokens, std::optional<double> menuReach, bool menuReachUnknown, const HistoryStamp* historyStamp) {
    Layout layout;
    // The stored extension outlives a call, so any other state clears it and the next thinking
    // layout starts from 0.
    if (state != SurfaceState::thinking) workingIslandExt() = 0;
    // The context holds references to the arguments and must not outlive this call.
    LayoutContext c{geo, state, payload, tokens, std::nullopt, std::nullopt};
    c.historyStamp = historyStamp;
    c.screenW = geo.screen.width;
    c.screenH = geo.screen.height;
    std::optional<double> override = labNumber(payload, "_w");
    // Zero, negative, infinite and NaN widths are dropped, and the normal panel width applies.
    if (override && !(*override > 0 && std::isfinite(*override))) override.reset();
    if (tokens.isCompanion()) {
        c.view = CompanionView::from(payload);
        c.drawn = companionDrawnOf(state, c.view, payload, restHiddenFrom(state, payload));
    }
    c.panelW = override ? *override : std::min(panelWidth(c.screenW), c.drawn ? cmpPanelW : replyPanelW);
    // This must come before the state layout, which reads the notch, side room and height cap set
    // here.
    frameTheWindow(layout, c);
    dispatch(layout, c, replyText, editingDraft);

    if (c.drawn) {
        std::optional<double> reach;
        // The reach arrives in screen coordinates and is moved into the window's.
        if (menuReach) reach = *menuReach - layout.windowRelX;
        companion(layout, *c.drawn, c.view, state, payload, tokens, geo.isVirtual, reach, menuReachUnknown);
    }
    fallBackWhenBad(layout);
    // The flare may not reach past the window edges: a bar starting at x 4 allows at most 4. This
    // runs after the fallback because the bar may have been replaced.
    layout.flareR = std::max(std::min({layout.flareR, layout.bar.minX(), layout.windowSize.width - layout.bar.maxX()}), 0.0);
    // A NaN flare passes through the min and max above, so it is caught here.
    if (!std::isfinite(layout.flareR)) layout.flareR = 0;
    return layout;
}

std::optional<double> labNumber(const Json& payload, const char* key) {
    auto value = labKey(payload, key);
    return value ? numberValue(*value) : std::nullopt;
}

std::optional<std::int64_t> labInteger(const Json& payload, const char* key) {
    auto value = labKey(payload, key);
    return value ? integerValue(*value) : std::nullopt;
}

bool restHiddenFrom(SurfaceState state, const Json& payload) {
    return state == SurfaceState::dormant && flagIn(payload, "hidden");
}

} // namespace notch::LayoutEngine
