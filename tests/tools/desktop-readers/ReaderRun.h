#pragma once

#include "platform/core/Json.h"
#include "tests/support/TempDir.h"

#include <string>
#include <vector>

namespace vesk::test {

// One run of a desktop reader: its one answer line, parsed, its exit status and what
// it wrote on standard error.
struct ReaderAnswer {
    platform::Json answer;
    std::string line;
    int status = -1;
    std::size_t lineCount = 0;
    std::string stderrText;
    // The most memory the program and the processes it waited for held at once.
    long peakMemoryKb = 0;
};

// The answer line of a failure: {"ok":false,"reason":…}.
std::string failureLine(const std::string& reason);

ReaderAnswer runReader(const std::string& program, const std::vector<std::string>& args,
                       const std::vector<std::string>& env = {});

// A desktop description written into a private folder, with the state file that the
// readers write their changes to.
class DesktopFixture {
public:
    explicit DesktopFixture(const platform::Json& description);

    // The environment that points a reader at this desktop.
    std::vector<std::string> env() const;
    // The state after a run, or null when nothing was written.
    platform::Json state() const;
    const TempDir& dir() const { return dir_; }

    ReaderAnswer run(const std::string& program, const std::vector<std::string>& args = {},
                     std::vector<std::string> extraEnv = {}) const;

private:
    TempDir dir_;
};

} // namespace vesk::test
