#pragma once

#include <cmath>

namespace notch::selfcheck {

// Two measurements agree: by default to the hundredth of a point every
// rectangle comparison of the script allows.
inline bool near(double a, double b, double within = 0.01) { return std::fabs(a - b) <= within; }
// Two measurements differ by less than `limit`, the limit itself refused.
inline bool closerThan(double a, double b, double limit) { return std::fabs(a - b) < limit; }

} // namespace notch::selfcheck
