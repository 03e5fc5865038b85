#pragma once

#include "platform/core/Json.h"
#include "tests/support/ChildProcess.h"

#include <map>
#include <string>
#include <vector>

namespace vesk::test {

// What one run of the self-check wrote: its lines that parse as JSON, the
// lines that did not, and its exit status.
struct SelftestOutput {
    std::vector<platform::Json> lines;
    std::vector<std::string> unparsed;
    int status = -1;

    // The last note with each label.
    std::map<std::string, platform::Json> notes() const;
    // The check lines' names and verdicts, in the order written.
    std::vector<std::pair<std::string, bool>> checks() const;
};

// A line that gives one check's verdict.
bool isCheckLine(const platform::Json& line);

// Runs `notch-surface` as the host would, with `input` on its standard input
// (none by default) and `args` on its command line. A run is slow on a loaded
// machine or under the sanitizers: it is waited for, never timed.
SelftestOutput runSelftest(const std::vector<std::string>& input = {},
                           const std::vector<std::string>& args = {"--selftest"},
                           const ChildProcess::Options& options = {});

} // namespace vesk::test
