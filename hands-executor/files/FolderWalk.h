#pragma once

#include <optional>
#include <string>
#include <vector>

namespace hands {

// The names in a folder in the file system's order, "." and ".." left out; none
// when the folder cannot be opened or read to its end. Names are the bytes the
// file system holds, so every listed name can be reached again.
std::optional<std::vector<std::string>> handsEntries(const std::string& folder);

// Every item beneath the folder (not the folder itself), without recursion: the
// children of one folder together in listing order, folders entered last-pushed
// first. Symbolic links are listed and never entered; an unlistable folder counts
// as empty. With a volume root, the volume's metadata folders directly inside it
// are neither listed nor entered.
std::vector<std::string> handsWalk(const std::string& folder, const std::optional<std::string>& volumeRoot);

} // namespace hands
