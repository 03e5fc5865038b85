#include "tests/hands-executor/files/FileEngineFixture.h"

#include "platform/fs/FileOperations.h"

#include <algorithm>

namespace hands::test {

std::vector<std::string> sortedEntries(const std::string& folder) {
    auto names = platform::folderEntries(folder);
    EXPECT_TRUE(names.ok()) << folder;
    if (!names.ok()) return {};
    std::sort(names->begin(), names->end());
    return names.value();
}

Failure failureOf(const std::function<void()>& body) {
    try {
        body();
    } catch (const Failure& failure) {
        return failure;
    }
    ADD_FAILURE() << "no failure was thrown";
    return Failure("none", "");
}

} // namespace hands::test
