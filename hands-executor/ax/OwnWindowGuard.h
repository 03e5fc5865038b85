#pragma once

#include "hands-executor/protocol/Cancellation.h"
#include "hands-executor/protocol/Startup.h"
#include "hands-executor/protocol/VeskOrigin.h"
#include "platform/core/RunLoop.h"
#include "platform/desktop/Desktop.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace hands {

// Who the assistant is, learnt once at start-up.
struct VeskIdentity {
    pid_t ownPid = 0;
    pid_t veskParentPid = 0;
    std::vector<std::string> veskOwnBundleIds; // the enclosing bundle's, then the parent application's
    std::vector<std::string> veskOwnFolders;   // each ending in "/"
};

// The tab waits of the current "act" or "hands" request; reset before each.
struct VeskTabWait {
    double ends = 0; // uptime in ms at which every tab wait of the request stops; 0 until one starts
    std::int64_t generation = 0;
    bool settled = false; // the one Firefox settle of the request is used
    std::vector<std::pair<std::int32_t, std::optional<platform::desktop::Element>>> otherSettled;
    std::int64_t otherRereads = 0;
};

// The Firefox processes whose accessibility was woken, for the life of the executor.
struct FirefoxWakes {
    std::mutex lock;
    std::set<std::string> woken;
};

// Everything the own-window guard reads and keeps. One lives for the whole process;
// the tab wait is touched only on the work queue, the wake set under its own lock.
struct OwnWindowGuard {
    platform::desktop::Desktop& desktop;
    platform::RunLoop& mainLoop; // the window-server and workspace questions go there
    const Cancellation& cancellation;
    VeskIdentity identity;
    std::vector<VeskOrigin> veskOrigins;
    std::function<void(const std::string& line)> diagnostic; // one line of standard error
    VeskTabWait veskTabWait;
    FirefoxWakes firefoxWoken;
};

// The identity of a process started as `startup` says: its bundle's identifier
// from the bundle's Info.plist, and the parent's running application with its
// identifier and bundle folder.
VeskIdentity identityAtStartup(const Startup& startup, platform::desktop::Desktop& desktop);

// Starts the tab-wait record of a new request.
void resetVeskTabWait(OwnWindowGuard& guard, std::int64_t generation);

} // namespace hands
