/*
 * Supplies the self-check's fixed geometry, its check and note lines, and small number and text
 * helpers. The counters and the tokens sit behind shared pointers, so a const frame can still
 * count and every copy of a frame adds to the same totals.
 */
#include "notch-surface/selfcheck/SelfcheckFrame.h"

#include "notch-surface/wire/DecimalText.h"
#include "notch-surface/wire/Emit.h"
#include "notch-surface/wire/RectJson.h"

#include <algorithm>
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
    // Fields are written after the label, so one named "t" or "note" would replace the line's own
    // value.
    for (const auto& [key, value] : fields.items()) line[key] = value;
    emit(line);
}

void Frame::deriveNeoTokens() {
    // A copy by value: later changes to the shared tokens do not reach it.
    neoTokens = *tokens;
    neoTokens.design = SurfaceDesign::neo;
}

double rounded(double value, int places) {
    const double scale = std::pow(10.0, places);
    return std::round(value * scale) / scale;
}

std::string tenths(double value) { return decimalText(round1(value)); }

std::string repeated(const std::string& piece, int times) {
    std::string text;
    // A negative count reserves nothing and gives an empty string; cast directly, it would become
    // a huge size.
    text.reserve(piece.size() * static_cast<std::size_t>(std::max(times, 0)));
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

} // namespace notch::selfcheck
