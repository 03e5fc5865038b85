/*
 * Holds the process-wide crash-test hook, null until a test sets it.
 */
#include "hands-executor/files/ReservationSeam.h"

namespace hands {

HandsReservationSeam& handsReservationSeam() {
    static HandsReservationSeam seam = nullptr;
    return seam;
}

} // namespace hands
