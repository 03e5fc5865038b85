/*
 * Checks the hash, Base64 and identifier helpers against fixed answers or a fixed form. The hash
 * is tried both in one call and fed in pieces, and Base64 is run in both directions over the same
 * table.
 */
#include "platform/core/Base64.h"
#include "platform/core/Sha256.h"
#include "platform/core/Uuid.h"

#include <gtest/gtest.h>

#include <regex>

using namespace platform;

TEST(Sha256, MatchesKnownDigests) {
    EXPECT_EQ(toHex(Sha256::of("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    Sha256 incremental;
    incremental.update("ab");
    incremental.update("c");
    EXPECT_EQ(toHex(incremental.finish()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Base64, EncodesAndDecodesWithPadding) {
    struct Case {
        std::string raw, encoded;
    };
    // The last raw value gives its length because it starts with a NUL; its bytes 00 FF split into
    // the six-bit groups 0, 15 and 60, giving AP8 and one pad.
    const Case cases[] = {{"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
                          {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\0\xff", 2), "AP8="}};
    for (const auto& c : cases) {
        EXPECT_EQ(base64Encode(c.raw), c.encoded);
        EXPECT_EQ(base64Decode(c.encoded), c.raw);
    }
    // Padding that is short, excessive, misplaced or followed by more data is refused.
    for (const char* bad : {"Zg=", "Z===", "Zm9v!A==", "=Zm9", "Zg==Zg=="}) EXPECT_FALSE(base64Decode(bad)) << bad;
}

TEST(Uuid, IsRandomUpperCaseVersionFour) {
    std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    auto a = makeUuid();
    EXPECT_TRUE(std::regex_match(a, form)) << a;
    EXPECT_NE(a, makeUuid());
}
