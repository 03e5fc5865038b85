#pragma once

#include "hands-executor/ax/OwnWindowGuard.h"
#include "hands-executor/protocol/Failure.h"
#include "platform/desktop/Workspace.h"

#include <cstdint>
#include <optional>
#include <string>

// The one identity test of the assistant's own processes and the two refusals that
// every guard throws.
namespace hands {

// True for this process, the parent, an application whose bundle identifier is an
// own one or extends it after a ".", and an executable inside an own folder.
bool veskOwnApp(const OwnWindowGuard& guard, std::int32_t pid, const std::optional<std::string>& bundleId);

Failure veskWindowFailure();
Failure veskTabFailure();

// The process's executable as the machine's process table has it, or none.
std::optional<std::string> executablePath(const OwnWindowGuard& guard, std::int32_t pid);
// The bundle identifier of the running application with this pid, or none.
std::optional<std::string> runningBundleId(const OwnWindowGuard& guard, std::int32_t pid);
// The frontmost application, asked on the main thread (at once when already there).
std::optional<platform::desktop::RunningApp> frontmostApplication(OwnWindowGuard& guard);

// The CFBundleIdentifier of an application bundle's Info.plist, or none.
std::optional<std::string> bundleIdentifierAt(const std::string& bundlePath);

} // namespace hands
