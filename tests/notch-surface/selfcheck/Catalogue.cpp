/*
 * Parses the list of expected check names and compares the output of a self-check run with it.
 * Both functions collect problems as text and carry on, so one pass reports everything that is
 * wrong. The parsed order of the names matters, because the comparison turns it into positions to
 * detect lines written out of order.
 */
#include "tests/notch-surface/selfcheck/Catalogue.h"

#include "tests/notch-surface/selfcheck/SelftestOutput.h"

#include <map>
#include <set>
#include <sstream>

namespace vesk::test {

namespace {

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    // Text of nothing but blanks has to return here, since `substr` throws when it is given npos
    // as its start.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

} // namespace

Catalogue parseCatalogue(const std::string& text, std::vector<std::string>& problems) {
    Catalogue catalogue;
    // Shared by listed and left-out names, so a name that appears in both groups is reported as
    // well.
    std::set<std::string> seen;
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    while (std::getline(lines, raw)) {
        // Counted before any line is skipped, so that reported numbers match the lines of the
        // text.
        ++number;
        const std::string line = trimmed(raw);
        if (line.empty() || line.front() == '#' || line.starts_with("section ")) continue;
        std::string name = line;
        if (line.starts_with("left-out ")) {
            const auto dash = line.find(" -- ");
            if (dash == std::string::npos || trimmed(line.substr(dash + 4)).empty()) {
                problems.push_back("line " + std::to_string(number) + ": a left-out name without its reason");
                continue;
            }
            // The prefix is 9 characters long. For "left-out a b -- slow" the separator is at 12,
            // so the name is the 3 characters from 9, "a b", and the reason starts at 16.
            name = trimmed(line.substr(9, dash - 9));
            catalogue.leftOut.push_back({name, trimmed(line.substr(dash + 4))});
        } else {
            catalogue.names.push_back(name);
        }
        if (!seen.insert(name).second) problems.push_back("line " + std::to_string(number) + ": " + name + " is listed twice");
    }
    return catalogue;
}

RunVerdict holdRunToCatalogue(const Catalogue& catalogue, const std::vector<platform::Json>& lines, int status,
                              const std::set<std::string>& passedOnARerun) {
    RunVerdict verdict;
    auto& problems = verdict.problems;
    std::map<std::string, std::size_t> position;
    for (std::size_t i = 0; i < catalogue.names.size(); ++i) position.emplace(catalogue.names[i], i);
    std::set<std::string> leftOut;
    for (const auto& entry : catalogue.leftOut) leftOut.insert(entry.name);

    std::set<std::string> written;
    std::size_t lastPosition = 0;
    bool anyPlaced = false;
    int checkLines = 0;
    int writtenPassed = 0;
    const platform::Json* summary = nullptr;
    for (const auto& line : lines) {
        if (line.is_object() && line.value("summary", false)) summary = &line;
        if (!isCheckLine(line)) continue;
        ++checkLines;
        // A name that is not a string is turned into its JSON text, so it can still be reported.
        const std::string name = line["check"].is_string() ? line["check"].get<std::string>() : line["check"].dump();
        const bool passWritten = line.value("pass", false);
        // Counts passes as written, without reruns, because the summary is held to the run's own
        // lines. With 5 checks, 4 passes and 1 later rerun pass, the verdict says 5 and 0 while
        // the summary must say 4 and 1.
        writtenPassed += passWritten;
        const bool pass = passWritten || passedOnARerun.contains(name);
        (pass ? verdict.passed : verdict.failed) += 1;
        if (!pass) problems.push_back("failed: " + name);
        if (!written.insert(name).second) problems.push_back("written twice: " + name);
        if (leftOut.contains(name)) {
            problems.push_back("written though the catalogue leaves it out: " + name);
            continue;
        }
        auto at = position.find(name);
        if (at == position.end()) {
            problems.push_back("not in the catalogue: " + name);
            continue;
        }
        // Compares with the last placed name, not the furthest one. For a catalogue a, b, c
        // written as c, a, b, only a is reported, since b correctly follows a.
        if (anyPlaced && at->second < lastPosition)
            problems.push_back("out of order: " + name + " comes after " + catalogue.names[lastPosition]);
        lastPosition = at->second;
        anyPlaced = true;
    }
    for (const auto& name : catalogue.names)
        if (!written.contains(name)) problems.push_back("missing from the run: " + name);

    if (!summary) {
        problems.push_back("no summary line");
    } else {
        // A missing count becomes -1, which can never equal a real count and so is reported as a
        // mismatch.
        const int passed = summary->value("passed", -1), failed = summary->value("failed", -1);
        if (passed != writtenPassed || failed != checkLines - writtenPassed)
            problems.push_back("the summary says " + std::to_string(passed) + " passed and " + std::to_string(failed) +
                               " failed; the check lines say " + std::to_string(writtenPassed) + " and " +
                               std::to_string(checkLines - writtenPassed));
    }
    if (lines.empty() || lines.back() != platform::Json{{"t", "selftest"}, {"done", true}})
        problems.push_back("the done line is not the last line");
    if (status != 0) problems.push_back("exit status " + std::to_string(status));
    return verdict;
}

} // namespace vesk::test
