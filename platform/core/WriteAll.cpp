/*
 * Both functions share one loop, which writes from the first byte not yet taken until none is left
 * or a call fails.
 */
#include "platform/core/WriteAll.h"

#include <cerrno>
#include <unistd.h>

namespace platform {

int writeAll(int descriptor, std::string_view bytes) { return writeAllCounting(descriptor, bytes).error; }

WriteOutcome writeAllCounting(int descriptor, std::string_view bytes) {
    WriteOutcome outcome;
    while (outcome.taken < bytes.size()) {
        ssize_t count = ::write(descriptor, bytes.data() + outcome.taken, bytes.size() - outcome.taken);
        if (count < 0 && errno == EINTR) continue;
        // A zero count sets no errno, so EIO stands in and the loop cannot spin.
        if (count <= 0) {
            outcome.error = count < 0 ? errno : EIO;
            return outcome;
        }
        outcome.taken += static_cast<std::size_t>(count);
    }
    return outcome;
}

} // namespace platform
