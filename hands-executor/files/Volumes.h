#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace hands {

// A volume's answer to "can you do this?".
enum class HandsAnswer { yes, no, unknown };

// Folders a volume keeps at its root for the system; never moved or copied as the user's.
const std::set<std::string>& handsVolumeMetadataNames();

// The mount point when the path is itself the root folder of a volume, none
// otherwise (a symbolic link to one included). Throws the system-call failure
// when the path or its volume cannot be examined.
std::optional<std::string> handsVolumeRoot(const std::string& path);
// The folder's name when the path is one of the metadata folders directly inside
// the given volume root.
std::optional<std::string> handsVolumeMetadataDirectory(const std::string& path, const std::optional<std::string>& root);

// The volume's answer for one capability bit of the format set (format true) or
// the interfaces set, asked of the system once per volume, set and bit and kept
// for the life of the process. A volume that cannot be examined answers unknown
// (and that is not kept).
HandsAnswer handsVolumeCapability(const std::string& path, std::uint32_t bit, bool format);
// Whether renames on the path's volume can refuse to replace. Pass the destination's folder.
HandsAnswer handsRenamesExclusively(const std::string& path);
// Whether the volume keeps hidden flags; unknown counts as no.
bool handsKeepsHidden(const std::string& path);
// Forgets every kept answer. For tests that force answers on a volume.
void handsForgetVolumeCapabilities();

} // namespace hands
