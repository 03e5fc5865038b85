#include "platform/core/NamedFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

OpenedNamedFile openNamedFile(const std::string& path, std::size_t cap) {
    OpenedNamedFile opened;
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        opened.fault = NamedFileFault::cannotOpen;
        opened.error = errno;
        return opened;
    }
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) {
        opened.fault = NamedFileFault::cannotRead;
        opened.error = errno;
    } else if (!S_ISREG(info.st_mode)) {
        opened.fault = NamedFileFault::notRegular;
    } else if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > cap) {
        opened.fault = NamedFileFault::tooLarge;
    }
    if (opened.fault != NamedFileFault::none) {
        ::close(descriptor);
        return opened;
    }
    // A regular file never blocks, but its later reads are plainer without the flag.
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    opened.descriptor = descriptor;
    opened.size = static_cast<std::size_t>(info.st_size);
    return opened;
}

NamedFileText readNamedFile(const std::string& path, std::size_t cap) {
    NamedFileText text;
    OpenedNamedFile opened = openNamedFile(path, cap);
    if (opened.fault != NamedFileFault::none) {
        text.fault = opened.fault;
        text.error = opened.error;
        return text;
    }
    text.bytes.reserve(opened.size);
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(opened.descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            text.fault = NamedFileFault::cannotRead;
            text.error = errno;
            break;
        }
        if (got == 0) break;
        if (text.bytes.size() + static_cast<std::size_t>(got) > cap) {
            text.fault = NamedFileFault::tooLarge;
            break;
        }
        text.bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(opened.descriptor);
    if (!text.ok()) text.bytes.clear();
    return text;
}

std::string descriptorPath(int descriptor) { return "/proc/self/fd/" + std::to_string(descriptor); }

std::string namedFileFaultText(NamedFileFault fault, int error, std::size_t cap) {
    switch (fault) {
    case NamedFileFault::none: return "was read";
    case NamedFileFault::cannotOpen: return std::string("cannot be opened: ") + std::strerror(error);
    case NamedFileFault::notRegular: return "is not a regular file";
    case NamedFileFault::tooLarge: return "is larger than " + std::to_string(cap) + " bytes";
    case NamedFileFault::cannotRead: return std::string("cannot be read: ") + std::strerror(error);
    }
    return "cannot be read";
}

} // namespace platform
