#pragma once

#include "notch-surface/layout/LayoutEngine.h"
#include "notch-surface/wire/LooseDictionary.h"

#include <cstdint>
#include <optional>
#include <string>

namespace notch::LayoutEngine {

// The values one computation shares between its state layouts.
struct LayoutContext {
    const Geometry& geo;
    SurfaceState state;
    const platform::Json& payload;
    const Tokens& tokens;
    std::optional<CompanionView> view;
    std::optional<CompanionDrawn> drawn;
    // The stamp of the payload's "history", when the caller has one.
    const HistoryStamp* historyStamp = nullptr;
    double screenW = 0, screenH = 0;
    double panelW = 0, wing = 0, sideRoom = 0, hardCap = 0;
    double windowW = 0;
    platform::Rect notch;
    double nW = 0, nH = 0;

    // How far a bar centred on the notch may extend on each side for a wanted
    // extension: never past the side room, always 14 points from the window edges.
    double symExt(double need) const;
    // The bar that rests at the notch: the island itself, or hidden just behind
    // the camera housing.
    void restAtTheNotch(Layout& layout) const;
    // A bar of width w centred on the notch.
    platform::Rect centredBar(double w, double h) const { return {notch.midX() - w / 2, 0, w, h}; }
};

// Lab overrides read by the payload rule (LooseDictionary.h); nothing outside the lab modes.
std::optional<double> labNumber(const platform::Json& payload, const char* key);
std::optional<std::int64_t> labInteger(const platform::Json& payload, const char* key);

void layoutHint(Layout& layout, const LayoutContext& c);
void layoutListening(Layout& layout, const LayoutContext& c);
void layoutThinking(Layout& layout, const LayoutContext& c);
void layoutError(Layout& layout, const LayoutContext& c);
void layoutNotice(Layout& layout, const LayoutContext& c);
void layoutNotif(Layout& layout, const LayoutContext& c);
void layoutNotifContext(Layout& layout, const LayoutContext& c);
// The reply state and its history thread are laid out by their own module.
void layoutReply(Layout& layout, const LayoutContext& c, const std::string& replyText, bool editingDraft);

} // namespace notch::LayoutEngine
