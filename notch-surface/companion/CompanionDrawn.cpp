/*
 * Decides which companion shape stands for the surface right now. companionDrawnOf settles the
 * states that need no model, then the hidden rest, then a missing model, then a call, and leaves
 * what remains to byMode. Its checks run in order of precedence, so moving one changes the result.
 * No state is kept between calls.
 */
#include "notch-surface/companion/CompanionDrawn.h"

#include "notch-surface/companion/CompanionView.h"
#include "notch-surface/wire/LooseDictionary.h"
#include "notch-surface/wire/RawValues.h"

namespace notch {
namespace {

constexpr RawNames<CompanionDrawn, 7> drawnNames{{
    {CompanionDrawn::rest, "rest"},
    {CompanionDrawn::hover, "hover"},
    {CompanionDrawn::status, "status"},
    {CompanionDrawn::hidden, "hidden"},
    {CompanionDrawn::ptt, "ptt"},
    {CompanionDrawn::panel, "panel"},
    {CompanionDrawn::live, "live"},
}};

bool draftSliver(const platform::Json& payload) { return flagIn(payload, "draftSliver"); }

// Without a model the surface state alone picks the shape. States not listed give no value, which
// means the classic drawing.
std::optional<CompanionDrawn> withoutModel(SurfaceState state) {
    switch (state) {
    case SurfaceState::dormant: return CompanionDrawn::rest;
    case SurfaceState::hint: return CompanionDrawn::hover;
    case SurfaceState::listening: return CompanionDrawn::ptt;
    case SurfaceState::thinking:
    case SurfaceState::reply: return CompanionDrawn::panel;
    default: return std::nullopt;
    }
}

CompanionDrawn byMode(SurfaceState state, const CompanionView& view) {
    using Mode = CompanionView::Mode;
    switch (view.mode) {
    case Mode::rest: return CompanionDrawn::rest;
    case Mode::hover: return CompanionDrawn::hover;
    // The reader of the view sets statusKind only together with a non-empty text, so without a
    // kind there is nothing to show and the shape falls back to rest.
    case Mode::status: return view.statusKind ? CompanionDrawn::status : CompanionDrawn::rest;
    case Mode::ptt: return CompanionDrawn::ptt;
    case Mode::panel:
        // The panel mode still follows the surface state: listening gives ptt, thinking and reply
        // give the panel, and another state such as hint gives rest.
        if (state == SurfaceState::listening) return CompanionDrawn::ptt;
        if (state == SurfaceState::thinking || state == SurfaceState::reply) return CompanionDrawn::panel;
        return CompanionDrawn::rest;
    case Mode::hidden: return state == SurfaceState::dormant ? CompanionDrawn::hidden : CompanionDrawn::rest;
    case Mode::live: return CompanionDrawn::live;
    }
    return CompanionDrawn::rest;
}

} // namespace

std::string_view rawValue(CompanionDrawn drawn) { return rawNameOf(drawnNames, drawn); }

std::optional<CompanionDrawn> companionDrawnFromRaw(std::string_view raw) { return fromRawName(drawnNames, raw); }

bool isEar(CompanionDrawn drawn) {
    return drawn == CompanionDrawn::rest || drawn == CompanionDrawn::hover || drawn == CompanionDrawn::status;
}

std::optional<CompanionDrawn> companionDrawnOf(SurfaceState state, const std::optional<CompanionView>& view,
                                               const platform::Json& payload, bool restHidden) {
    if (state == SurfaceState::error) return view && view->inCall() ? CompanionDrawn::live : CompanionDrawn::panel;
    if (state == SurfaceState::notice) return std::nullopt;
    if (state == SurfaceState::notif) return draftSliver(payload) ? std::optional(CompanionDrawn::status) : std::nullopt;
    // Tested before the model, so a dormant surface with this flag is hidden whatever mode the
    // view names.
    if (state == SurfaceState::dormant && restHidden) return CompanionDrawn::hidden;
    if (!view) return withoutModel(state);
    // A live phase wins over the mode: a view in mode panel with phase "speaking" is drawn as
    // live.
    if (view->inCall() || view->mode == CompanionView::Mode::live) return CompanionDrawn::live;
    return byMode(state, *view);
}

} // namespace notch
