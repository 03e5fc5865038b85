#include "hands-executor/files/MoveSeam.h"

namespace hands {

HandsMoveSeam& handsMoveSeam() {
    static HandsMoveSeam seam;
    return seam;
}

} // namespace hands
