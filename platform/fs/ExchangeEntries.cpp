/*
 * Swaps two names through renameat2; the path form passes AT_FDCWD, so relative paths start at the
 * working directory, and both forms share one planned-fault check.
 */
#include "platform/fs/ExchangeEntries.h"

#include "platform/fs/FaultInjection.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

namespace platform {

int exchangeEntries(const std::string& a, const std::string& b) { return exchangeEntriesIn(AT_FDCWD, a, b); }

int exchangeEntriesIn(int folder, const std::string& a, const std::string& b) {
    if (int planned = plannedFsFault(FsCall::rename)) return planned;
    return ::renameat2(folder, a.c_str(), folder, b.c_str(), RENAME_EXCHANGE) == 0 ? 0 : errno;
}

} // namespace platform
