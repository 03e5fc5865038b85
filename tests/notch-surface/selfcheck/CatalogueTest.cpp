/*
 * Tests the two halves of the catalogue check: parsing the text list into names and left-out
 * entries, then judging a run's JSON lines against it. A small three-name catalogue is parsed once
 * per test that needs it, and made-up runs built from the line helpers are held to it, with the
 * exact problem texts expected back. The last test reads the real catalogue from the source tree
 * and ties the list of timing checks to it.
 */
#include "tests/notch-surface/selfcheck/Catalogue.h"
#include "tests/notch-surface/selfcheck/SelftestOutput.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using platform::Json;
using vesk::test::Catalogue;
using vesk::test::holdRunToCatalogue;
using vesk::test::parseCatalogue;

Json checkLine(const std::string& name, bool pass = true) { return {{"t", "selftest"}, {"check", name}, {"pass", pass}}; }
Json summary(int passed, int failed) { return {{"t", "selftest"}, {"summary", true}, {"passed", passed}, {"failed", failed}}; }
// Ends a complete run; the judge expects it as the last line, after the summary.
const Json done{{"t", "selftest"}, {"done", true}};

// Comment, section and blank lines yield no names, so this text gives three ordered names and one
// left-out entry. The parse must be free of problems, or the cases built on it would prove
// nothing.
Catalogue abc() {
    std::vector<std::string> problems;
    auto catalogue = parseCatalogue(
        "# comment\nsection one\na.x\nb.y\n\nsection two\nc.z\nleft-out d.w -- only when its fixture is missing\n", problems);
    EXPECT_TRUE(problems.empty());
    return catalogue;
}

TEST(SelfcheckCatalogue, ReadsNamesInOrderAndTheLeftOutWithTheirReasons) {
    const Catalogue catalogue = abc();
    EXPECT_EQ(catalogue.names, (std::vector<std::string>{"a.x", "b.y", "c.z"}));
    ASSERT_EQ(catalogue.leftOut.size(), 1u);
    EXPECT_EQ(catalogue.leftOut[0].name, "d.w");
    EXPECT_EQ(catalogue.leftOut[0].reason, "only when its fixture is missing");

    std::vector<std::string> problems;
    parseCatalogue("a.x\nleft-out b.y\na.x\n", problems);
    EXPECT_EQ(problems, (std::vector<std::string>{"line 2: a left-out name without its reason", "line 3: a.x is listed twice"}));
}

TEST(SelfcheckCatalogue, HoldsEachWayARunCanBreakIt) {
    // A line with neither a check, a summary nor a done mark; it leaves the verdict of a whole run
    // untouched.
    const Json note{{"t", "selftest"}, {"note", "a.note"}};
    struct Case {
        const char* what;
        std::vector<Json> lines;
        int status;
        std::vector<std::string> problems;
        // The empty default lets the cases without a rerun leave this field out.
        std::set<std::string> passedOnARerun = {};
    };
    // Apart from the case about disagreeing counts, each summary matches its own check lines, so a
    // case breaks one rule and reports one problem. With b.y, a.x, c.z only a.x is out of order,
    // because c.z still follows both.
    const std::vector<Case> cases = {
        {"a whole run", {note, checkLine("a.x"), checkLine("b.y"), checkLine("c.z"), summary(3, 0), done}, 0, {}},
        {"a failed check",
         {checkLine("a.x"), checkLine("b.y", false), checkLine("c.z"), summary(2, 1), done},
         0,
         {"failed: b.y"}},
        {"a failed timing check that passed on a rerun",
         {checkLine("a.x"), checkLine("b.y", false), checkLine("c.z"), summary(2, 1), done},
         0,
         {},
         {"b.y"}},
        {"a failed check beside one that passed on a rerun",
         {checkLine("a.x", false), checkLine("b.y", false), checkLine("c.z"), summary(1, 2), done},
         0,
         {"failed: a.x"},
         {"b.y"}},
        {"a missing name", {checkLine("a.x"), checkLine("c.z"), summary(2, 0), done}, 0, {"missing from the run: b.y"}},
        {"a name the list does not hold",
         {checkLine("a.x"), checkLine("b.y"), checkLine("e.v"), checkLine("c.z"), summary(4, 0), done},
         0,
         {"not in the catalogue: e.v"}},
        {"a name written twice",
         {checkLine("a.x"), checkLine("b.y"), checkLine("b.y"), checkLine("c.z"), summary(4, 0), done},
         0,
         {"written twice: b.y"}},
        {"order broken",
         {checkLine("b.y"), checkLine("a.x"), checkLine("c.z"), summary(3, 0), done},
         0,
         {"out of order: a.x comes after b.y"}},
        {"a left-out name written",
         {checkLine("a.x"), checkLine("b.y"), checkLine("d.w"), checkLine("c.z"), summary(4, 0), done},
         0,
         {"written though the catalogue leaves it out: d.w"}},
        {"summary counts that disagree",
         {checkLine("a.x"), checkLine("b.y"), checkLine("c.z"), summary(4, 0), done},
         0,
         {"the summary says 4 passed and 0 failed; the check lines say 3 and 0"}},
        {"no done line",
         {checkLine("a.x"), checkLine("b.y"), checkLine("c.z"), summary(3, 0)},
         0,
         {"the done line is not the last line"}},
        {"a failing status", {checkLine("a.x"), checkLine("b.y"), checkLine("c.z"), summary(3, 0), done}, 1, {"exit status 1"}},
    };
    const Catalogue catalogue = abc();
    for (const auto& c : cases) {
        auto verdict = holdRunToCatalogue(catalogue, c.lines, c.status, c.passedOnARerun);
        // The whole list is compared, so a second, unexpected problem fails the case as surely as
        // a missing one.
        EXPECT_EQ(verdict.problems, c.problems) << c.what;
    }
}

// Every timing check listed is one the run writes: a renamed check would
// otherwise be judged at once again, load or no load.
TEST(SelfcheckCatalogue, EveryTimingCheckIsACataloguedName) {
    std::vector<std::string> problems;
    const Catalogue catalogue = parseCatalogue(
        vesk::test::readFile(std::string(VESK_SOURCE_DIR) + "/tests/notch-surface/selfcheck/catalogue.txt"), problems);
    EXPECT_TRUE(problems.empty());
    const std::set<std::string> names(catalogue.names.begin(), catalogue.names.end());
    // An empty list would let the loop below pass without comparing a single name.
    ASSERT_FALSE(vesk::test::timingChecks().empty());
    for (const auto& name : vesk::test::timingChecks()) EXPECT_TRUE(names.contains(name)) << name;
}

} // namespace
