#include "platform/core/ReadAll.h"

#include <cerrno>
#include <unistd.h>

namespace platform {

int readAll(int descriptor, std::string& bytes) {
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return errno;
        if (count == 0) return 0;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

} // namespace platform
