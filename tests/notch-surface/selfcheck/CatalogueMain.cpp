// Runs the self-check headless and holds what it writes to the checked-in
// catalogue of names: the surface's acceptance test.
#include "tests/notch-surface/selfcheck/Catalogue.h"
#include "tests/notch-surface/selfcheck/SelftestOutput.h"

#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv) {
    // The path is an optional first argument; without one, the catalogue under the compiled-in
    // source directory is read.
    const std::string cataloguePath =
        argc > 1 ? argv[1] : std::string(VESK_SOURCE_DIR) + "/tests/notch-surface/selfcheck/catalogue.txt";
    std::ifstream file(cataloguePath);
    if (!file) {
        std::cerr << "cannot read " << cataloguePath << "\n";
        // Status 2 sets an unreadable catalogue apart from a run that broke it, which ends with 1.
        // Nothing has been run at this point.
        return 2;
    }
    std::stringstream text;
    text << file.rdbuf();
    // Parse complaints, unreadable output lines and the verdict's findings share this one list and
    // print in that order.
    std::vector<std::string> problems;
    const vesk::test::Catalogue catalogue = vesk::test::parseCatalogue(text.str(), problems);

    const vesk::test::SelftestOutput run = vesk::test::runSelftest();
    for (const auto& line : run.unparsed) problems.push_back("not a JSON line: " + line);
    auto verdict = vesk::test::holdRunToCatalogue(catalogue, run.lines, run.status, run.passedOnARerun);
    problems.insert(problems.end(), verdict.problems.begin(), verdict.problems.end());

    for (const auto& problem : problems) std::cout << problem << "\n";
    std::cout << verdict.passed << " passed, " << verdict.failed << " failed\n";
    // The status follows the problem list and not the failed count, so a malformed catalogue line
    // fails the test even when the checks passed.
    return problems.empty() ? 0 : 1;
}
