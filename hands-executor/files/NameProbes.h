#pragma once

#include "platform/fs/SysResult.h"

#include <string>
#include <vector>

namespace hands {

// Probe folders (".vesk-probe-" and a fresh UUID, owner only) let the engine ask
// a volume itself whether it takes two names as one: by creating files in them
// exclusively. Nothing is ever created outside one, and each is removed after use.

// Makes a probe folder inside `folder`; its path, or the error number.
platform::SysResult<std::string> handsMakeProbeFolder(const std::string& folder);
// Creates an empty probe file exclusively and closes it: 0 or the error number.
int handsCreateProbeFile(const std::string& path);
// Removes the probe files `names` from the probe folder, then the folder (with
// whatever else appeared in it).
void handsRemoveProbe(const std::string& folder, const std::vector<std::string>& names);
// Whether the volume holding `folder` takes `other` as the same name as `name`.
bool handsTakesName(const std::string& name, const std::string& other, const std::string& folder);

// A name of the volume that holds the path, for messages: the last component of
// its mount point ("/" for the root volume), "that volume" when it cannot be found.
std::string handsVolumeName(const std::string& path);

} // namespace hands
