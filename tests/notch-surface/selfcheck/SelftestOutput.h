#pragma once

#include "platform/core/Json.h"
#include "tests/support/ChildProcess.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace vesk::test {

// The checks of the run that compare the wall-clock times of two pieces of work:
// a loaded machine can sway them, so a run's failure of one is only believed when
// it fails in three whole runs.
const std::set<std::string>& timingChecks();

// What one run of the self-check wrote: its lines that parse as JSON, the
// lines that did not, and its exit status.
struct SelftestOutput {
    std::vector<platform::Json> lines;
    std::vector<std::string> unparsed;
    int status = -1;
    // The timing checks this run failed that passed in a later whole run.
    std::set<std::string> passedOnARerun;

    // The last note with each label.
    std::map<std::string, platform::Json> notes() const;
    // The check lines' names and verdicts, in the order written; a timing check
    // that passed on a rerun counts as passed.
    std::vector<std::pair<std::string, bool>> checks() const;
};

// A line that gives one check's verdict.
bool isCheckLine(const platform::Json& line);

// Runs `notch-surface` as the host would, with `input` on its standard input
// (none by default) and `args` on its command line. A run is slow on a loaded
// machine or under the sanitizers: it is waited for, never timed. While some
// timing check has failed in every run so far, the whole run is made again, up to
// three runs, saying so on the output; the lines are the first run's.
SelftestOutput runSelftest(const std::vector<std::string>& input = {}, const std::vector<std::string>& args = {"--selftest"},
                           const ChildProcess::Options& options = {});

} // namespace vesk::test
