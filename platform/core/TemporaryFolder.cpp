/*
 * Reads TMPDIR at each call, treats an empty value as unset, and keeps a lone slash whole.
 */
#include "platform/core/TemporaryFolder.h"

#include <cstdlib>

namespace platform {

std::string temporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    std::string path = folder != nullptr && *folder != '\0' ? folder : "/tmp";
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

} // namespace platform
