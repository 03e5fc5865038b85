#pragma once

#include <string>

namespace platform {

// Swaps two existing entries in one atomic step, so neither name is ever free:
// 0, or the error number (EINVAL or ENOTSUP where the file system cannot, ENOENT
// when either is missing).
[[nodiscard]] int exchangeEntries(const std::string& a, const std::string& b);
// exchangeEntries for two names in the open folder `folder` (see openFolderForNames).
[[nodiscard]] int exchangeEntriesIn(int folder, const std::string& a, const std::string& b);

} // namespace platform
