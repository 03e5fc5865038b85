// The shared run reader's rule for the timing checks: a run that fails one is
// made again, up to three whole runs, and the check counts as failed only when it
// failed in all of them; any other failure is believed at once.
#include "tests/notch-surface/selfcheck/SelftestOutput.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

using vesk::test::TempDir;

const std::string timingCheck = "delta.one-delta-scales-linearly-with-the-reply-length";

// A stand-in for the program that counts its runs and writes the timing check as
// failed in its first `timingFailures` runs; `otherPasses` is the verdict of a
// check that reads no clock.
class FakeSelftest {
public:
    FakeSelftest(int timingFailures, bool otherPasses) {
        const std::string runs = dir / "runs";
        std::string script = "#!/bin/sh\n";
        script += "n=$(( $(cat '" + runs + "' 2>/dev/null || echo 0) + 1 ))\necho $n > '" + runs + "'\n";
        script += "if [ $n -le " + std::to_string(timingFailures) + " ]; then t=false; else t=true; fi\n";
        script += "echo '{\"t\":\"selftest\",\"check\":\"" + timingCheck + "\",\"pass\":'$t'}'\n";
        script += std::string("echo '{\"t\":\"selftest\",\"check\":\"other.check\",\"pass\":") +
                  (otherPasses ? "true" : "false") + "}'\n";
        script += "echo '{\"t\":\"selftest\",\"done\":true}'\n";
        vesk::test::writeFile(dir / "notch-surface", script);
        ::chmod((dir / "notch-surface").c_str(), 0755);
        ::setenv("VESK_BIN_DIR", dir.path().c_str(), 1);
    }
    int runs() const { return std::stoi(vesk::test::readFile(dir / "runs")); }

private:
    TempDir dir;
};

bool verdictOf(const vesk::test::SelftestOutput& run, const std::string& name) {
    for (const auto& [check, pass] : run.checks())
        if (check == name) return pass;
    ADD_FAILURE() << name << " was not written";
    return false;
}

TEST(SelftestRerun, ATimingCheckCountsAsFailedOnlyWhenItFailsInThreeWholeRuns) {
    struct Case {
        int timingFailures;
        int runs;
        bool passes;
        const char* says;
    } cases[] = {
        {0, 1, true, ""},
        {1, 2, true, "failed in run 1 of 3, running again"},
        {2, 3, true, "failed in run 2 of 3, running again"},
        {3, 3, false, "failed in run 3 of 3: counted as failed"},
    };
    for (const auto& c : cases) {
        FakeSelftest fake(c.timingFailures, true);
        testing::internal::CaptureStdout();
        const auto run = vesk::test::runSelftest();
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_EQ(fake.runs(), c.runs) << c.timingFailures;
        EXPECT_EQ(verdictOf(run, timingCheck), c.passes) << c.timingFailures;
        EXPECT_EQ(run.passedOnARerun.contains(timingCheck), c.passes && c.timingFailures > 0) << c.timingFailures;
        if (*c.says)
            EXPECT_NE(said.find("timing check " + timingCheck + " " + c.says), std::string::npos) << said;
        else
            EXPECT_EQ(said, "");
        // The lines are the first run's as it wrote them.
        EXPECT_EQ(run.lines.front()["pass"], c.timingFailures == 0);
    }
}

TEST(SelftestRerun, AFailureOfAnyOtherCheckIsBelievedAtOnce) {
    FakeSelftest fake(0, false);
    const auto run = vesk::test::runSelftest();
    EXPECT_EQ(fake.runs(), 1);
    EXPECT_FALSE(verdictOf(run, "other.check"));
    EXPECT_TRUE(run.passedOnARerun.empty());
}

} // namespace
