#include "hands-executor/protocol/PathText.h"
#include "platform/core/Json.h"
#include "platform/core/Text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using hands::pathBytes;
using hands::pathText;
using hands::textWithPathBytes;

// Names that are easily confused once written as text: bytes that are no UTF-8,
// the replacement character itself, and characters of the escape range.
const std::string names[] = {
    "plain.txt",
    "caf\xC3\xA9",           // é
    "caf\xE9",               // Latin-1 é
    "a\xFF",                 // a stray byte
    "a\xFE",                 // another
    "a\xEF\xBF\xBD",         // a real U+FFFD
    "a\xEF\x9F\xBF",         // a real U+F7FF, the form of the byte 0xFF
    "a\xEF\x9F",             // a cut character
    "\xED\xA0\x80",          // an encoded surrogate
    "\xC0\xAF",              // an overlong "/"
    "\xF4\x90\x80\x80",      // past the last code point
    "\xF0\x9F\x8E\x89 done", // 🎉
    "",
};

TEST(PathText, EveryNameIsValidTextThatReadsBackAsItsOwnBytes) {
    std::set<std::string> seen;
    for (const auto& name : names) {
        std::string text = pathText(name);
        EXPECT_TRUE(platform::isValidUtf8(text)) << text;
        EXPECT_NO_THROW((void)platform::Json(text).dump()) << text;
        EXPECT_EQ(pathBytes(text), name) << text;
        EXPECT_TRUE(seen.insert(text).second) << "two names written alike: " << text;
    }
}

TEST(PathText, UTF8TextWithoutTheEscapeRangeIsWrittenAsItIs) {
    for (const char* name : {"plain.txt", "caf\xC3\xA9", "a\xEF\xBF\xBD", "\xF0\x9F\x8E\x89 done", "/a/b c"}) {
        EXPECT_EQ(pathText(name), name);
        EXPECT_EQ(pathBytes(name), name);
    }
    EXPECT_EQ(pathText("a\xFF"), "a\xEF\x9F\xBF");
    EXPECT_EQ(pathText("a\xEF\x9F\xBF"), "a\xEF\x9F\xAF\xEF\x9E\x9F\xEF\x9E\xBF");
}

TEST(PathText, MessagesKeepTheirTextAndEscapeOnlyStrayBytes) {
    EXPECT_EQ(textWithPathBytes("at /d/a\xFF; keep both"), "at /d/a\xEF\x9F\xBF; keep both");
    EXPECT_EQ(textWithPathBytes("at /d/a\xEF\x9F\xBF"), "at /d/a\xEF\x9F\xBF");
    EXPECT_EQ(textWithPathBytes("caf\xC3\xA9"), "caf\xC3\xA9");
}

} // namespace
