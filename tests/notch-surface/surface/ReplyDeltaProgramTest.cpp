// A streamed reply as the host sees it: each delta lays the reply out again
// and the surface reports its new height once at rest.
#include "tests/support/ChildProcess.h"

#include <platform/core/Json.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using vesk::test::ChildProcess;
using vesk::test::programPath;

// The "h" of the next "heightSettled" within `seconds`.
std::optional<double> settledHeight(ChildProcess& child, double seconds) {
    while (auto line = child.readLine(seconds)) {
        auto object = platform::Json::parse(*line);
        if (object.value("t", "") == "heightSettled") return object.at("h").get<double>();
    }
    return std::nullopt;
}

TEST(ReplyDeltaProgram, AStreamedReplyGrowsTheSurface) {
    ChildProcess child(programPath("notch-surface"));
    EXPECT_EQ(child.readLine(10), R"({"t":"ready","proto":1})");
    child.writeLine(R"({"t":"geometry","notchHeight":37})");
    child.writeLine(R"({"t":"view","epoch":3,"turnId":"t1","seq":1,"state":"reply","payload":{}})");
    EXPECT_EQ(settledHeight(child, 3), 162);

    std::string words;
    for (int i = 0; i < 400; ++i) words += "word ";
    child.writeLine(R"({"t":"replyDelta","epoch":3,"turnId":"t1","seq":2,"text":")" + words + R"("})");
    auto grown = settledHeight(child, 3);
    ASSERT_TRUE(grown.has_value());
    EXPECT_GT(*grown, 162);
    EXPECT_LE(*grown, 360);

    // A stale delta is refused and logged; nothing moves.
    child.writeLine(R"({"t":"replyDelta","epoch":3,"turnId":"t1","seq":2,"text":"late"})");
    auto line = child.readLine(2);
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->rfind(R"({"t":"log","msg":"drop delta )", 0), 0u) << *line;
    EXPECT_EQ(settledHeight(child, 0.5), std::nullopt);
}

} // namespace
