/*
 * Keeps two process-wide settings in function-local statics, returned by reference for tests to
 * change.
 */
#include "hands-executor/files/ReplaceSeam.h"

namespace hands {

HandsReplaceSeam& handsReplaceSeam() {
    static HandsReplaceSeam seam = nullptr;
    return seam;
}

bool& handsReplaceSwaps() {
    static bool swaps = true;
    return swaps;
}

} // namespace hands
