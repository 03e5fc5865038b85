#include "notch-surface/selfcheck/SelfcheckFrame.h"

#include "notch-surface/wire/Emit.h"

#include <cmath>

namespace notch::selfcheck {

Geometry Frame::fixture() {
    Geometry geo;
    geo.displayId = 0;
    geo.notchX = 656;
    geo.notchWidth = 200;
    geo.notchHeight = 32;
    geo.screen = {0, 0, 1512, 982};
    geo.isVirtual = false;
    return geo;
}

void Frame::check(std::string_view name, bool verdict) const {
    ++*(verdict ? passed : failed);
    platform::Json line = platform::Json::object();
    line["t"] = "selftest";
    line["check"] = std::string(name);
    line["pass"] = verdict;
    emit(line);
}

void Frame::note(std::string_view label, const platform::Json& fields) const {
    platform::Json line = platform::Json::object();
    line["t"] = "selftest";
    line["note"] = std::string(label);
    for (const auto& [key, value] : fields.items()) line[key] = value;
    emit(line);
}

void Frame::deriveNeoTokens() {
    neoTokens = *tokens;
    neoTokens.design = SurfaceDesign::neo;
}

double rounded(double value, int places) {
    const double scale = std::pow(10.0, places);
    return std::round(value * scale) / scale;
}

} // namespace notch::selfcheck
