/*
 * Holds the one process-wide copy hook, empty until something assigns it.
 */
#include "hands-executor/files/HandsCopySeam.h"

namespace hands {

HandsCopySeam& handsCopySeam() {
    static HandsCopySeam seam;
    return seam;
}

} // namespace hands
