#pragma once

#include "notch-surface/surface/Surface.h"
#include "platform/core/Json.h"

namespace notch {

// Whether the companion's first-run face keeps the logo clock with the face
// view hidden, and whether moving the clock repaints it. Taking it hides the
// face view, clears both display flags and moves the logo time to `probeTime`;
// the caller puts the face view back.
struct FirstRunProof {
    static constexpr double probeTime = 2.2;

    bool keepsClock = false;
    bool repainted = false;

    static FirstRunProof take(Surface& surface);
    bool holds() const { return keepsClock && repainted; }
    // The "snapshot-proof" line.
    platform::Json line() const;
};

} // namespace notch
