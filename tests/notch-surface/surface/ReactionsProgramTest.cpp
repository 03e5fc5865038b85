// Reactions as the host sends them, over the program's pipes: a reaction the
// surface cannot read is dropped without a word.
#include "platform/core/Json.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vesk::test::ChildProcess;
using vesk::test::programPath;

const std::string ready = R"({"t":"ready","proto":1})";

TEST(ReactionsProgram, MalformedReactionsAndResetsWriteNothing) {
    const std::vector<std::string> lines{
        R"({"t":"view","state":"reply","epoch":1,"turnId":"a","seq":1,"payload":{"transcript":"hi","transcriptMessageIds":["m"],)"
        R"("replyText":"Hello."}})",
        R"({"t":"reaction"})",
        R"({"t":"reaction","assistantReaction":"👍"})",
        R"({"t":"reaction","assistantReaction":{"messageId":"m","emoji":"👍","revision":1,"occurredAt":"t"}})",
        R"({"t":"reaction","assistantReaction":{"messageId":"m","emoji":"👍","revision":"0","occurredAt":"t"}})",
        R"({"t":"reaction","messageId":"","assistantReaction":{"messageId":"m","emoji":"👍","revision":"1","occurredAt":"t"}})",
        R"({"t":"reaction","assistantReaction":{"messageId":"m","emoji":"","revision":"1","occurredAt":"t"}})",
        R"({"t":"reaction","assistantReaction":{"messageId":"m","emoji":"👍","revision":"99999999999999999999","occurredAt":"t"}})",
        R"({"t":"reaction","projectThread":true,"assistantReaction":{"messageId":"m","emoji":"👍","revision":"1","occurredAt":"t"}})",
        R"({"t":"reaction","assistantReaction":{"messageId":"m","emoji":"👍","revision":"+2","occurredAt":"t"}})",
        R"({"t":"reactionReset"})",
        R"({"t":"reactionReset","extra":[1,2]})",
    };
    ChildProcess child(programPath("notch-surface"));
    for (const auto& line : lines) child.writeLine(line);
    child.closeStdin();
    auto output = child.readAllLines(30);
    EXPECT_EQ(child.wait(30), 0);
    ASSERT_FALSE(output.empty());
    EXPECT_EQ(output.front(), ready);
    // The window's first visibility, the view's settled height and its draft's first
    // dirtiness; the reactions add nothing.
    for (std::size_t i = 1; i < output.size(); ++i) {
        auto object = platform::Json::parse(output[i], nullptr, false);
        const auto type = object.value("t", "");
        EXPECT_TRUE(type == "heightSettled" || type == "occlusion" || type == "draftEditDirty") << output[i];
    }
}

} // namespace
