#pragma once

#include "notch-surface/layout/Layout.h"
#include "notch-surface/selfcheck/SelfcheckFrame.h"
#include "platform/core/Json.h"
#include "platform/gfx/Rect.h"

#include <optional>

namespace notch {
class Surface;
}

// Questions the field and compose checks ask of the compose row's geometry.
// Pure; none records a check.
namespace notch::selfcheck {

// `inner` lies wholly inside `outer`, edges included.
bool encloses(const platform::Rect& outer, const platform::Rect& inner);
// The compose field view's frame, when the surface has one.
std::optional<platform::Rect> composeFieldFrame(const Surface& surface);
// The field view stands on the layout's "typeField" rail: same minimum x and width within 0.01.
bool fieldFollowsRail(const std::optional<platform::Rect>& field, const Layout& layout);
// A rectangle for a note, or null when it is absent.
platform::Json rectOrNull(const std::optional<platform::Rect>& rect);
// The field's rest and lifted fills are grey and distinct on dark glass and on paper.
bool chromeStaysGrey();
// A too-short display keeps the whole row: field and slot, the field 34 to 54
// high around the slot, and 12 points of bar under it.
bool shortDisplayKeepsRow(const Layout& layout);
// The reply with a three-item summary and the compose row, laid out as the normal run does.
Layout railLayout(const Frame& frame);

} // namespace notch::selfcheck
