/*
 * Translates design families to and from their raw names, falling back to classic when a message's
 * value cannot be read.
 */
#include "notch-surface/wire/SurfaceDesign.h"

namespace notch {

std::string_view rawValue(SurfaceDesign design) {
    switch (design) {
    case SurfaceDesign::classic: return "classic";
    case SurfaceDesign::neo: return "neo";
    case SurfaceDesign::companion: return "companion";
    }
    return "classic";
}

std::optional<SurfaceDesign> surfaceDesignFromRaw(std::string_view raw) {
    // Compares against rawValue, so each name is spelled in one function; a new design must also
    // join this list, or its name is not recognised.
    for (auto d : {SurfaceDesign::classic, SurfaceDesign::neo, SurfaceDesign::companion})
        if (rawValue(d) == raw) return d;
    return std::nullopt;
}

SurfaceDesign surfaceDesignFrom(const platform::Json& value) {
    if (!value.is_string()) return SurfaceDesign::classic;
    return surfaceDesignFromRaw(value.get_ref<const std::string&>()).value_or(SurfaceDesign::classic);
}

} // namespace notch
