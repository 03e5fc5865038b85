/*
 * Measures the compose row's frames and fills and returns plain answers for callers to record.
 * Absent rectangles travel as empty optionals, which the comparisons turn into false and
 * rectOrNull into null. railLayout supplies a reply layout with the row in it.
 */
#include "notch-surface/selfcheck/FieldProbes.h"

#include "notch-surface/selfcheck/ColourProbes.h"
#include "notch-surface/selfcheck/Near.h"
#include "notch-surface/selfcheck/Probes.h"
#include "notch-surface/selfcheck/WithLabKeysDisabled.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/view/ComposeFieldView.h"
#include "notch-surface/wire/RectJson.h"

namespace notch::selfcheck {
namespace {

constexpr double railInset = 6;
constexpr double restFillAlpha = 0.07;
constexpr double liftedFillAlpha = 0.11;

} // namespace

bool encloses(const platform::Rect& outer, const platform::Rect& inner) {
    return inner.minX() >= outer.minX() && inner.minY() >= outer.minY() && inner.maxX() <= outer.maxX() &&
           inner.maxY() <= outer.maxY();
}

// The surface's reference to the field view is weak, so it is locked for the read; a view already
// gone gives nullopt.
std::optional<platform::Rect> composeFieldFrame(const Surface& surface) {
    if (auto field = surface.compose().composeFieldView.lock()) return field->frame();
    return std::nullopt;
}

bool fieldFollowsRail(const std::optional<platform::Rect>& field, const Layout& layout) {
    const auto rail = layout.control("typeField");
    return field && rail && near(field->minX(), rail->minX()) && near(field->width, rail->width);
}

// The row stands 6 inside the body on both sides: a body from 10 to 100 wants a row from 16 to 94.
bool sharesAnswersRail(const std::optional<platform::Rect>& row, const std::optional<platform::Rect>& body) {
    return row && body && near(row->minX(), body->minX() + railInset) && near(row->maxX(), body->maxX() - railInset);
}

platform::Json rectOrNull(const std::optional<platform::Rect>& rect) { return rect ? rectJSON(*rect) : platform::Json(); }

bool chromeStaysGrey() {
    for (const NotchMaterial material : {NotchMaterial::darkGlass, NotchMaterial::paper}) {
        Tokens tokens;
        tokens.material = material;
        const platform::Color rest = tokens.chrome(restFillAlpha);
        const platform::Color lifted = tokens.chrome(liftedFillAlpha);
        // Either fault in either material ends the test: a tint in one of the fills, or two fills
        // that cannot be told apart.
        if (!(saturation(rest) < 0.01 && saturation(lifted) < 0.01) || sameInk(rest, lifted)) return false;
    }
    return true;
}

bool shortDisplayKeepsRow(const Layout& layout) {
    const auto field = layout.control("typeField");
    const auto slot = layout.control("typeSubmit");
    // The height range is half open: 34 passes, 54 does not.
    return field && slot && field->height >= 34 && field->height < 54 && encloses(*field, *slot) &&
           near(layout.bar.maxY() - field->maxY(), 12);
}

Layout railLayout(const Frame& frame) {
    const platform::Json payload = {
        {"transcript", "What time is my meeting?"},
        {"replyText", "Here's today in short:\n\n- One invoice notice.\n- One newsletter.\n- One PR waiting on you."},
        {"typeRow", true}};
    return withLabKeysDisabled([&] { return layoutFor(frame, SurfaceState::reply, payload); });
}

} // namespace notch::selfcheck
