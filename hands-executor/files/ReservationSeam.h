#pragma once

namespace hands {

// The boundaries between the steps of a reservation rename, where a crash leaves
// a different state on disk.
enum class HandsReservationStep {
    recordCreated,   // the intent record exists and is locked, still empty
    recordWritten,   // the record is written and flushed; nothing else changed
    placeholderMade, // an empty placeholder holds the destination name
    renamed,         // the item has its new name; the record is still there
    ended,           // the record is gone
};

// A seam for crash tests: when set, called at every boundary (a test helper
// pauses there and is killed). Unset in the program.
using HandsReservationSeam = void (*)(HandsReservationStep);
HandsReservationSeam& handsReservationSeam();

inline void handsReachedStep(HandsReservationStep step) {
    if (auto seam = handsReservationSeam()) seam(step);
}

} // namespace hands
