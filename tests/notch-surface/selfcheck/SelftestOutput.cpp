/*
 * Runs the surface program as a child process, sorts what it writes into JSON lines and other
 * text, and reads verdicts and notes out of the result. runSelftest makes a first run and keeps
 * its lines; while a timing check has failed in each run so far, it makes further whole runs, used
 * only to learn which of those checks passed. The names cleared that way go into passedOnARerun,
 * which checks() consults to turn a written fail into a pass. The lines themselves stay as
 * written, so the settled verdicts must be read through checks().
 */
#include "tests/notch-surface/selfcheck/SelftestOutput.h"

#include "tests/support/TimingRuns.h"

#include <algorithm>
#include <iterator>

namespace vesk::test {

namespace {

constexpr double runSeconds = 600;

SelftestOutput runOnce(const std::vector<std::string>& input, const std::vector<std::string>& args,
                       const ChildProcess::Options& options) {
    ChildProcess child(programPath("notch-surface"), args, options);
    for (const auto& line : input) child.writeLine(line);
    // Closing the input gives the child its end of file; one that reads its input to the end would
    // otherwise keep waiting, and the read below with it.
    child.closeStdin();
    SelftestOutput run;
    for (const auto& text : child.readAllLines(runSeconds)) {
        if (auto line = platform::parseJsonLine(text))
            run.lines.push_back(std::move(*line));
        else
            run.unparsed.push_back(text);
    }
    // An empty result becomes -1, so a run with no exit status cannot be mistaken for one that
    // ended with 0.
    run.status = child.wait(runSeconds).value_or(-1);
    return run;
}

// The timing checks the run wrote with the verdict `pass`.
std::set<std::string> timingChecksWritten(const SelftestOutput& run, bool pass) {
    std::set<std::string> names;
    // A check line without `pass` reads as false here, so it is listed among the failures and not
    // among the passes.
    for (const auto& line : run.lines)
        if (isCheckLine(line) && line["check"].is_string() && line.value("pass", false) == pass &&
            timingChecks().contains(line["check"].get<std::string>()))
            names.insert(line["check"].get<std::string>());
    return names;
}

} // namespace

const std::set<std::string>& timingChecks() {
    static const std::set<std::string> names = {
        "md.unmatched-brackets-scale-linearly",
        "md.dangling-parens-scale-linearly",
        "delta.one-delta-scales-linearly-with-the-reply-length",
        "delta.the-whole-line-snap-does-not-dominate-a-stream",
        "delta.a-closed-thread-costs-nothing-per-delta",
        "delta.an-open-thread-measures-its-rows-once-not-once-per-delta",
    };
    return names;
}

std::map<std::string, platform::Json> SelftestOutput::notes() const {
    std::map<std::string, platform::Json> byLabel;
    for (const auto& line : lines)
        if (line.is_object() && line.contains("note") && line["note"].is_string())
            byLabel[line["note"].get<std::string>()] = line;
    return byLabel;
}

bool isCheckLine(const platform::Json& line) {
    // The object test comes first because value() throws on an array or a bare number.
    return line.is_object() && line.value("t", "") == "selftest" && line.contains("check");
}

std::vector<std::pair<std::string, bool>> SelftestOutput::checks() const {
    std::vector<std::pair<std::string, bool>> verdicts;
    for (const auto& line : lines) {
        if (!isCheckLine(line)) continue;
        const std::string name = line["check"].get<std::string>();
        verdicts.emplace_back(name, line["pass"].get<bool>() || passedOnARerun.contains(name));
    }
    return verdicts;
}

SelftestOutput runSelftest(const std::vector<std::string>& input, const std::vector<std::string>& args,
                           const ChildProcess::Options& options) {
    SelftestOutput first = runOnce(input, args, options);
    const std::set<std::string> failedFirst = timingChecksWritten(first, false);
    std::set<std::string> failedSoFar = failedFirst;
    // `run` is the number of runs already made, so it also names the run whose failures are
    // reported below.
    for (int run = 1; run < timingRuns && !failedSoFar.empty(); ++run) {
        for (const auto& name : failedSoFar) sayTimingFailed(name, run);
        const std::set<std::string> passedAgain = timingChecksWritten(runOnce(input, args, options), true);
        // Only a written pass clears a name; a rerun that lacks the check leaves it failed.
        std::erase_if(failedSoFar, [&](const std::string& name) { return passedAgain.contains(name); });
    }
    for (const auto& name : failedSoFar) sayTimingFailed(name, timingRuns);
    // Both sets iterate in sorted order, as set_difference requires. If A and B failed first and
    // only A passed later, {A, B} less {B} leaves {A}.
    std::set_difference(failedFirst.begin(), failedFirst.end(), failedSoFar.begin(), failedSoFar.end(),
                        std::inserter(first.passedOnARerun, first.passedOnARerun.end()));
    return first;
}

} // namespace vesk::test
