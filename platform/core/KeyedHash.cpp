#include "platform/core/KeyedHash.h"

#include <cerrno>
#include <chrono>
#include <sys/random.h>
#include <unistd.h>

namespace platform {
namespace {

ProcessHashKey drawKey() {
    ProcessHashKey key;
    unsigned char bytes[16];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            break;
        }
    }
    if (got == sizeof bytes) {
        std::memcpy(&key.k0, bytes, 8);
        std::memcpy(&key.k1, bytes + 8, 8);
        return key;
    }
    // No random source (a kernel without getrandom): still a key no sender can know
    // ahead, from the moment and this process's place in memory.
    auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    auto place = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&key));
    key.k0 = sipHash<2, 4>(now, place, "k0") ^ static_cast<std::uint64_t>(getpid());
    key.k1 = sipHash<2, 4>(place, now, "k1");
    return key;
}

} // namespace

const ProcessHashKey& processHashKey() {
    static const ProcessHashKey key = drawKey();
    return key;
}

} // namespace platform
