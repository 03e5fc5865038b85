#include "platform/fs/SysResult.h"

#include <cstring>

namespace platform {

std::string errorText(int error) { return std::strerror(error); }

std::string errorName(int error) {
    // strerrorname_np is a GNU extension that knows every symbolic name.
    const char* name = strerrorname_np(error);
    if (name) return name;
    std::string unnamed = "E";
    unnamed.append(std::to_string(error));
    return unnamed;
}

} // namespace platform
