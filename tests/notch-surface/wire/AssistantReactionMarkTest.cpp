/*
 * Pins down how a reaction mark is read from a JSON object, written back and collected from a
 * list. Most cases start from one valid object built by markObject and spoil a single field, so a
 * failed read points to that field. Reading yields an empty optional on bad input, and the list
 * reader simply leaves such entries out.
 */
#include "notch-surface/wire/AssistantReactionMark.h"

#include <gtest/gtest.h>

#include <string>

using namespace notch;
using platform::Json;

namespace {

// The revision is taken as Json and not as a string so that cases can also pass a number or null.
Json markObject(const std::string& id, const Json& revision = "1") {
    return Json{{"messageId", id}, {"emoji", "👍"}, {"revision", revision}, {"occurredAt", "2026-01-01T00:00:00Z"}};
}

} // namespace

TEST(AssistantReactionMark, RevisionTextsReadOnlyAsPositiveDecimals) {
    struct Case {
        Json revision;
        std::optional<std::int64_t> read;
    };
    // The limits lie at 1 and 2^63 - 1. One above the upper limit is refused, not clamped, and a
    // single leading plus is the one extra character accepted.
    const Case cases[] = {
        {"1", 1},
        {"+3", 3},
        {"9223372036854775807", 9223372036854775807LL},
        {"0", std::nullopt},
        {"-1", std::nullopt},
        {"9223372036854775808", std::nullopt}, // overflow
        {"", std::nullopt},
        {"+", std::nullopt},
        {" 3", std::nullopt},
        {"3 ", std::nullopt},
        {"+-3", std::nullopt},
        {"3.0", std::nullopt},
        {"0x10", std::nullopt},
        {3, std::nullopt}, // a JSON number is not the wire form
        {Json(), std::nullopt},
    };
    for (const auto& c : cases) {
        auto mark = AssistantReactionMark::from(markObject("m", c.revision));
        // ASSERT ends the whole test at the first mismatch, so the comparison below runs only when
        // both sides agree on success.
        ASSERT_EQ(mark.has_value(), c.read.has_value()) << c.revision.dump();
        if (mark) {
            EXPECT_EQ(mark->revision, *c.read) << c.revision.dump();
        }
    }
    // Called directly, readRevision returns this negative number, so the positive-only rule seen
    // above is not its own.
    EXPECT_EQ(readRevision("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
}

TEST(AssistantReactionMark, IdsCountCharactersAndTheOuterIdWins) {
    EXPECT_TRUE(AssistantReactionMark::from(markObject(std::string(128, 'a'))));
    EXPECT_FALSE(AssistantReactionMark::from(markObject(std::string(129, 'a'))));
    // 128 emoji are 128 characters though they take far more bytes.
    std::string wide;
    // Each round adds a thumb plus a skin tone, two code points and eight bytes. The 128 accepted
    // characters are thus 256 code points or 1024 bytes, which rules out counting either of those.
    for (int i = 0; i < 128; ++i) wide += "👍🏽";
    EXPECT_TRUE(AssistantReactionMark::from(markObject(wide)));
    EXPECT_FALSE(AssistantReactionMark::from(markObject(wide + "x")));

    EXPECT_EQ(AssistantReactionMark::from(markObject("inner"), std::string("outer"))->messageId, "outer");
    // An outer id that is present but empty fails the read; it does not fall back to "inner".
    EXPECT_FALSE(AssistantReactionMark::from(markObject("inner"), std::string()));
    Json noId = markObject("x");
    noId.erase("messageId");
    EXPECT_FALSE(AssistantReactionMark::from(noId));
    EXPECT_TRUE(AssistantReactionMark::from(noId, std::string("given")));
}

TEST(AssistantReactionMark, EmptyOrMissingFieldsFail) {
    for (const char* key : {"emoji", "occurredAt"}) {
        Json empty = markObject("m");
        empty[key] = "";
        EXPECT_FALSE(AssistantReactionMark::from(empty)) << key;
        Json missing = markObject("m");
        missing.erase(key);
        EXPECT_FALSE(AssistantReactionMark::from(missing)) << key;
        Json number = markObject("m");
        number[key] = 1;
        EXPECT_FALSE(AssistantReactionMark::from(number)) << key;
    }
    EXPECT_FALSE(AssistantReactionMark::from(Json::array()));
}

TEST(AssistantReactionMark, WireFormRoundTripsAsFourStrings) {
    // The plus sign is lost because the revision is held as an integer, so "+7" goes back out as
    // "7".
    auto mark = AssistantReactionMark::from(markObject("m", "+7"));
    ASSERT_TRUE(mark);
    Json wire = mark->wire();
    EXPECT_EQ(wire, (Json{{"messageId", "m"}, {"emoji", "👍"}, {"revision", "7"}, {"occurredAt", "2026-01-01T00:00:00Z"}}));
    EXPECT_EQ(AssistantReactionMark::from(wire), mark);
}

TEST(AssistantReactionMark, ListsKeepTheMarksThatReadInOrder) {
    // Three entries drop out: the 3, the "x", and "b", whose revision is a number.
    Json list = Json::array({markObject("a"), 3, markObject("b", 2), markObject("a"), "x", markObject("c")});
    auto marks = AssistantReactionMark::list(list);
    ASSERT_EQ(marks.size(), 3u); // no de-duplication
    EXPECT_EQ(marks[0].messageId, "a");
    EXPECT_EQ(marks[1].messageId, "a");
    EXPECT_EQ(marks[2].messageId, "c");
    // An object is not taken for a list, even with an index-like key.
    EXPECT_TRUE(AssistantReactionMark::list(Json::object({{"0", markObject("a")}})).empty());
    EXPECT_TRUE(AssistantReactionMark::list(nullptr).empty());
}
