/*
 * Learns at start-up which processes belong to the assistant and gives each request a fresh
 * tab-wait record. The identity joins what the start-up state says with what the desktop reports
 * about the parent application, and veskOwnApp later compares processes with it.
 */
#include "hands-executor/ax/OwnWindowGuard.h"

#include "hands-executor/ax/VeskIdentity.h"
#include "platform/core/Process.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace hands {

namespace {

std::string realFolder(const std::string& path) {
    char resolved[PATH_MAX];
    // A path that cannot be resolved is kept as given. The closing slash makes a later prefix test
    // match whole folder names: "/A/B.app/" does not cover "/A/B.app2/x".
    std::string folder = ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
    if (folder.empty() || folder.back() != '/') folder.push_back('/');
    return folder;
}

bool endsWithApp(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    auto name = trimmed.substr(trimmed.find_last_of('/') + 1);
    // The length test turns down a folder named just ".app".
    return name.size() > 4 && name.ends_with(".app");
}

} // namespace

VeskIdentity identityAtStartup(const Startup& startup, platform::desktop::Desktop& desktop) {
    VeskIdentity identity;
    identity.ownPid = platform::ownPid();
    identity.veskParentPid = startup.veskParentPid;
    identity.veskOwnFolders = startup.veskOwnFolders;
    if (startup.veskShippedApp)
        if (auto id = bundleIdentifierAt(*startup.veskShippedApp)) identity.veskOwnBundleIds.push_back(*id);
    if (auto parent = desktop.workspace().application(startup.veskParentPid)) {
        auto& ids = identity.veskOwnBundleIds;
        // The parent is often the enclosing bundle itself, so its identifier is added once.
        if (parent->bundleId && std::find(ids.begin(), ids.end(), *parent->bundleId) == ids.end())
            ids.push_back(*parent->bundleId);
        if (parent->bundlePath && endsWithApp(*parent->bundlePath))
            identity.veskOwnFolders.push_back(realFolder(*parent->bundlePath));
    }
    return identity;
}

void resetVeskTabWait(OwnWindowGuard& guard, std::int64_t generation) {
    guard.veskTabWait = VeskTabWait{};
    guard.veskTabWait.generation = generation;
}

} // namespace hands
