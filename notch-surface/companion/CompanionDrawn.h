#pragma once

#include "notch-surface/wire/SurfaceState.h"
#include "platform/core/Json.h"

#include <optional>
#include <string_view>

namespace notch {

struct CompanionView;

// Which companion shape is drawn; no value means the classic drawing.
enum class CompanionDrawn { rest, hover, status, hidden, ptt, panel, live };

std::string_view rawValue(CompanionDrawn drawn);
std::optional<CompanionDrawn> companionDrawnFromRaw(std::string_view raw);
// The shapes that hang from the notch as an ear rather than as a panel.
bool isEar(CompanionDrawn drawn);

// The one decision of the shape to draw for a state, model, payload and rest-hidden flag.
std::optional<CompanionDrawn> companionDrawnOf(SurfaceState state, const std::optional<CompanionView>& view,
                                               const platform::Json& payload, bool restHidden);

} // namespace notch
