/*
 * Runs detectLinks over short texts with known answers, comparing matched text by byte offsets,
 * ranges in UTF-16 units, and the resulting url. The trimming of trailing punctuation and
 * unmatched closers is tested on its own too: trimLinkCandidate must give what a slow, plainly
 * written reference gives for thousands of generated tokens. The last test returns to detectLinks
 * with bracket runs long enough that recounting at each closer would be quadratic.
 */
#include "platform/text/LinkDetector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

using namespace platform;

TEST(LinkDetector, FindsAddressesWithTheirSchemes) {
    struct Case {
        std::string text;
        std::vector<std::pair<std::string, std::string>> links; // matched text, url
    };
    const Case cases[] = {
        {"see https://example.com/a?b=1.", {{"https://example.com/a?b=1", "https://example.com/a?b=1"}}},
        {"go to example.com/docs now", {{"example.com/docs", "http://example.com/docs"}}},
        {"www.test.org", {{"www.test.org", "http://www.test.org"}}},
        {"mail me@example.com", {{"me@example.com", "mailto:me@example.com"}}},
        {"(see http://x.io/a_(b))", {{"http://x.io/a_(b)", "http://x.io/a_(b)"}}},
        {"file:///etc/passwd", {{"file:///etc/passwd", "file:///etc/passwd"}}},
        {"version 1.2 and e.g. nothing", {}},
        {"localhost:8080 and a.b", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        auto found = detectLinks(c.text);
        // The sizes must match before the loop indexes both lists, so a mismatch ends the test
        // here.
        ASSERT_EQ(found.size(), c.links.size()) << c.text;
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(c.text.substr(found[i].byteStart, found[i].byteEnd - found[i].byteStart), c.links[i].first);
            EXPECT_EQ(found[i].url, c.links[i].second);
        }
    }
}

TEST(LinkDetector, RangesCountUtf16Units) {
    auto found = detectLinks("\xF0\x9F\x98\x80 a https://x.com b https://y.com");
    // The emoji is four bytes but two UTF-16 units, so with " a " the first link starts at 2 + 3 =
    // 5. It is 13 units long and " b " adds 3, which puts the second at 21.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].range, (TextRange{5, 13}));
    EXPECT_EQ(found[1].range, (TextRange{21, 13}));
    EXPECT_EQ(found[1].scheme, "https");
}

namespace {

// The plain statement of the trimming rule, recounting the token at every
// closer: what the one-pass trimming must agree with.
std::string_view trimByRecounting(std::string_view token) {
    auto trailing = [](char c) {
        return c == '.' || c == ',' || c == ';' || c == ':' || c == '!' || c == '?' || c == '\'' || c == '*' || c == '_';
    };
    while (!token.empty()) {
        char last = token.back();
        if (trailing(last)) {
            token.remove_suffix(1);
            continue;
        }
        if (last == ')' || last == ']') {
            char open = last == ')' ? '(' : '[';
            // Only a surplus closer goes: "x.io/a_(b))" has two against one and loses the last,
            // then one against one stops the loop.
            if (std::count(token.begin(), token.end(), last) > std::count(token.begin(), token.end(), open)) {
                token.remove_suffix(1);
                continue;
            }
        }
        break;
    }
    return token;
}

} // namespace

TEST(LinkDetector, TrimmingAgreesWithRecountingOnGeneratedTokens) {
    // Brackets of both kinds and sentence punctuation, in every mix, so each
    // kind of cut follows each other and counts cross over.
    const std::string alphabet = "()[].,;:!?'*_a/";
    std::uint32_t seed = 12345;
    auto next = [&] {
        // Unsigned arithmetic wraps, and the fixed start makes each run test the same tokens.
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat soonest, so they are dropped.
        return seed >> 8;
    };
    for (int n = 0; n < 20'000; ++n) {
        std::string token;
        // Lengths run from 0 to 23, so the empty token is covered.
        std::size_t length = next() % 24;
        for (std::size_t k = 0; k < length; ++k) token.push_back(alphabet[next() % alphabet.size()]);
        EXPECT_EQ(trimLinkCandidate(token), trimByRecounting(token)) << token;
    }
}

TEST(LinkDetector, LongRunsOfClosersAreCutToWhatTheLinkOpens) {
    const std::size_t n = 20'000;
    struct Case {
        std::string text;
        std::string link; // matched text, empty for none
    };
    // In the last case the full stop, the unopened ']' and one ')' go, leaving n of each
    // parenthesis.
    const Case cases[] = {
        {std::string(n, '[') + "a" + std::string(n, ']'), ""},
        {std::string(n, '[') + "x.com" + std::string(n, ']'), "x.com"},
        {"x.com/" + std::string(n, ')'), "x.com/"},
        {"https://x.com/(a)" + std::string(n, ')') + ".", "https://x.com/(a)"},
        {"x.com/" + std::string(n, '(') + std::string(n, ')') + ")].", "x.com/" + std::string(n, '(') + std::string(n, ')')},
    };
    for (const auto& c : cases) {
        auto found = detectLinks(c.text);
        if (c.link.empty()) {
            EXPECT_TRUE(found.empty());
            continue;
        }
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(c.text.substr(found[0].byteStart, found[0].byteEnd - found[0].byteStart), c.link);
    }
}
