#pragma once

#include "platform/core/Json.h"

#include <cmath>

namespace notch {

// Rounds to one decimal place, halves away from zero.
double round1(double value);
// Rounds to three decimal places, halves away from zero.
double round3(double value);

// A rectangle as JSON: {"x","y","w","h"}, each rounded to one decimal, measured on
// the standardised rectangle (a negative size turned positive, the origin moved).
template <class Rect>
platform::Json rectJSON(const Rect& rect) {
    double x = rect.width < 0 ? rect.x + rect.width : rect.x;
    double y = rect.height < 0 ? rect.y + rect.height : rect.y;
    platform::Json object = platform::Json::object();
    object["x"] = round1(x);
    object["y"] = round1(y);
    object["w"] = round1(std::fabs(rect.width));
    object["h"] = round1(std::fabs(rect.height));
    return object;
}

} // namespace notch
