#pragma once

namespace notch {

// The fade of a queued line's ink.
struct QueuedInkFade {
    double from = 0;
    double to = 0;
    double p = 0;

    double alpha() const;
    bool operator==(const QueuedInkFade&) const = default;
};

} // namespace notch
