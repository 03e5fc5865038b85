/*
 * Blends two ink levels linearly; progress outside 0 to 1 holds the nearer end.
 */
#include "notch-surface/wire/QueuedInkFade.h"

#include <algorithm>

namespace notch {

double QueuedInkFade::alpha() const {
    double progress = std::clamp(p, 0.0, 1.0);
    return from + (to - from) * progress;
}

} // namespace notch
