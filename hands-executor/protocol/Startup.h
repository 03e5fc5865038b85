#pragma once

#include "hands-executor/protocol/VeskOrigin.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace hands {

// What the entry learns once, before the first request is read, and never changes.
struct Startup {
    pid_t veskParentPid = 0;
    std::string veskHelperExecutable;          // this program, symbolic links resolved
    std::optional<std::string> veskShippedApp; // the nearest enclosing ".app" folder
    std::vector<std::string> veskOwnFolders;   // each ending in "/"
    std::vector<VeskOrigin> veskOrigins;
    bool cursorOn = false; // an argument exactly "--cursor=on"
};

// `arguments` are the whole command line, the program's own path first.
Startup readStartup(const std::vector<std::string>& arguments, const std::function<void(const std::string&)>& diagnostic);

// The nearest ancestor folder of `executable` whose name ends in ".app"; the
// executable itself is never taken.
std::optional<std::string> shippedAppOf(std::string_view executable);

} // namespace hands
