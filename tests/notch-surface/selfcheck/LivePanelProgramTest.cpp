// The live-panel sections of the self-check over the program's pipes: the walks
// report what they saw and the companion's clicks reach the output.
#include "platform/core/Json.h"
#include "tests/notch-surface/selfcheck/SelftestOutput.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Runs the self-check program once for the whole suite and searches the JSON lines it printed.
// SetUpTestSuite stores the lines and the exit status in function-local statics, and the tests
// only read them, so they can run in any order or alone. A report is found by its label through
// note, which gives the first line that carries it; an event is found through emitted, which
// compares only the keys it is asked about.
class LivePanelProgram : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        vesk::test::SelftestOutput run = vesk::test::runSelftest();
        lines() = std::move(run.lines);
        status() = run.status;
    }

    static std::vector<platform::Json>& lines() {
        static std::vector<platform::Json> all;
        return all;
    }
    static int& status() {
        // Starts at -1, so a status that was never set cannot pass the check for exit status 0.
        static int value = -1;
        return value;
    }

    static std::optional<platform::Json> note(const std::string& label) {
        for (const auto& line : lines())
            if (line.value("note", "") == label) return line;
        return std::nullopt;
    }
    static bool emitted(const platform::Json& entries) {
        for (const auto& line : lines()) {
            // Report lines never count as events, even if they hold all the wanted keys.
            if (line.value("t", "") == "selftest") continue;
            // Cleared by the first key that is absent or differs. Extra keys on the line do not
            // matter: a click on "ear" still matches if the line also has an index.
            bool all = true;
            for (auto it = entries.begin(); all && it != entries.end(); ++it)
                all = line.contains(it.key()) && line.at(it.key()) == it.value();
            if (all) return true;
        }
        return false;
    }
};

TEST_F(LivePanelProgram, TheJunctionWalksReportTheirCorners) {
    ASSERT_EQ(status(), 0);
    auto radii = note("junction.radii");
    ASSERT_TRUE(radii);
    EXPECT_EQ(radii->at("flare"), 7);
    EXPECT_EQ(radii->at("left"), 7);
    EXPECT_EQ(radii->at("right"), 7);
    auto live = note("junction.live-surface");
    ASSERT_TRUE(live);
    // Pins the difference between the two counts, not the totals; the virtual counts must not
    // differ at all.
    EXPECT_EQ(live->at("physElements").get<int>(), live->at("physBare").get<int>() + 6);
    EXPECT_EQ(live->at("virtElements"), live->at("virtBare"));
}

TEST_F(LivePanelProgram, TheInkAndRadiusWalksFindNoOffenderAndTheFenceFindsLightInk) {
    struct Walk {
        const char* label;
        const char* list;
    } walks[] = {{"radius.expanded-panel", "offenders"},
                 {"radius.tree-walk", "offLadder"},
                 {"pearl.ink-walk", "offenders"},
                 {"paper.ink-walk", "offenders"}};
    for (const auto& walk : walks) {
        auto line = note(walk.label);
        ASSERT_TRUE(line) << walk.label;
        // The array test has to come first, because empty() is also true for a JSON null.
        EXPECT_TRUE(line->at(walk.list).is_array() && line->at(walk.list).empty()) << line->dump();
    }
    // A walk that read nothing would report no offenders either, so it must have read at least one
    // ink. The loop above has already asserted that this note exists.
    EXPECT_GT(note("pearl.ink-walk")->at("inksRead").get<int>(), 0);
    auto fence = note("pearl.ink-walk-fence");
    ASSERT_TRUE(fence);
    EXPECT_GE(fence->at("solidLightInks").get<int>(), 6);
}

TEST_F(LivePanelProgram, TheCompanionsClicksReachTheOutput) {
    const platform::Json expected[] = {
        {{"t", "click"}, {"target", "ear"}},
        {{"t", "click"}, {"target", "shareStop"}},
        {{"t", "contextMenu"}},
        {{"t", "modeKey"}, {"n", 2}},
        {{"t", "liveTyped"}, {"text", "https://example.com/abc"}},
        {{"t", "click"}, {"target", "liveCard"}, {"index", 1}},
    };
    // Each event is looked up on its own, so neither the order nor the number of clicks is
    // checked.
    for (const auto& event : expected) EXPECT_TRUE(emitted(event)) << event.dump();
}

} // namespace
