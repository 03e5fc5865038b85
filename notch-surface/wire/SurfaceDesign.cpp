#include "notch-surface/wire/SurfaceDesign.h"

#include "notch-surface/wire/RawValues.h"

namespace notch {

namespace {
constexpr RawNames<SurfaceDesign, 3> names{{
    {SurfaceDesign::classic, "classic"},
    {SurfaceDesign::neo, "neo"},
    {SurfaceDesign::companion, "companion"},
}};
} // namespace

std::optional<SurfaceDesign> surfaceDesign::fromRaw(std::string_view raw) { return fromRawName(names, raw); }
std::string_view surfaceDesign::raw(SurfaceDesign design) { return rawNameOf(names, design); }

} // namespace notch
