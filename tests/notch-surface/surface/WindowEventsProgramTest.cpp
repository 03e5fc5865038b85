// The window's visibility as the host hears it over the program's pipes: the
// start, "hide" and "show" each report a change once.
#include "tests/support/ChildProcess.h"

#include "platform/core/Json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vesk::test::ChildProcess;
using vesk::test::programPath;

// Six lines go in and four notices come out: the start's, then one for each real change. The
// start's carries no epoch or turn because no view has arrived by then; the later ones carry those
// of the view.
TEST(WindowEvents, HideAndShowReportEachChangeOfVisibilityOnceStampedByTheGate) {
    ChildProcess child(programPath("notch-surface"));
    ASSERT_EQ(child.readLine(10), R"({"t":"ready","proto":1})");
    for (const char* line : {R"({"t":"view","epoch":2,"turnId":"t","seq":1,"state":"reply","payload":{"replyText":"Hi."}})",
                             R"({"t":"hide"})", R"({"t":"hide"})", R"({"t":"show"})", R"({"t":"show"})", R"({"t":"hide"})"}) {
        ASSERT_TRUE(child.writeLine(line));
    }
    // The end of input is what ends the program, so this must come before reading all its output
    // and waiting for its exit.
    child.closeStdin();
    std::vector<std::string> occlusions;
    for (const auto& line : child.readAllLines(30)) {
        auto object = platform::Json::parse(line, nullptr, false);
        ASSERT_TRUE(object.is_object()) << line;
        // The raw line is kept, so the comparison below also covers the order of the keys and the
        // absence of extra ones.
        if (object.value("t", "") == "occlusion") occlusions.push_back(line);
    }
    EXPECT_EQ(child.wait(30), 0);
    EXPECT_EQ(occlusions, (std::vector<std::string>{
                              R"({"t":"occlusion","visible":true})",
                              R"({"t":"occlusion","epoch":2,"turnId":"t","visible":false})",
                              R"({"t":"occlusion","epoch":2,"turnId":"t","visible":true})",
                              R"({"t":"occlusion","epoch":2,"turnId":"t","visible":false})",
                          }));
}

} // namespace
