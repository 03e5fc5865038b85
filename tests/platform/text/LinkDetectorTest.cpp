#include "platform/text/LinkDetector.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(LinkDetector, FindsAddressesWithTheirSchemes)
{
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
        ASSERT_EQ(found.size(), c.links.size()) << c.text;
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(c.text.substr(found[i].byteStart, found[i].byteEnd - found[i].byteStart), c.links[i].first);
            EXPECT_EQ(found[i].url, c.links[i].second);
        }
    }
}

TEST(LinkDetector, RangesCountUtf16Units)
{
    auto found = detectLinks("\xF0\x9F\x98\x80 a https://x.com b https://y.com");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].range, (TextRange{5, 13}));
    EXPECT_EQ(found[1].range, (TextRange{21, 13}));
    EXPECT_EQ(found[1].scheme, "https");
}
