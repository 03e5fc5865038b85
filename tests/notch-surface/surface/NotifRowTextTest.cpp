// Notification rows: keys, the lead phrase, the two-font text and relative times.
#include "notch-surface/surface/Surface.h"
#include "platform/core/Json.h"

#include <gtest/gtest.h>

#include <unicode/uloc.h>

#include <optional>
#include <string>
#include <vector>

namespace notch {
namespace {

using platform::Json;

// `n` characters of filler with `mark` placed at `index`, and a space after it when asked.
std::string textWith(std::size_t n, std::size_t index, const std::string& mark, bool spaceAfter = false) {
    // `index` and `n` count characters, not bytes: a dash given as `mark` takes several bytes in
    // UTF-8 but fills one place.
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        // The mark is tested first, so it wins over a filler space. At index 9, where 9 % 5 is 4,
        // it replaces the space and is followed directly by a letter unless `spaceAfter` is set.
        if (i == index)
            s += mark;
        else if (i % 5 == 4 || (spaceAfter && i == index + 1))
            s += ' ';
        else
            s += 'a';
    }
    return s;
}

// A key from its parts, joined by the key separator.
std::string key(std::initializer_list<const char*> parts) {
    std::string out;
    bool first = true;
    for (const char* part : parts) {
        // The separator goes before every part but the first, even when parts are empty, so two
        // empty parts and "#1" still hold two separators.
        if (!first) out.push_back('\x01');
        first = false;
        out.append(part);
    }
    return out;
}

TEST(NotifRowText, KeysNumberTwinRowsAndKeepIds) {
    const Json list = Json::parse(R"([{"message":"hi","at":5},{"id":"x","message":"hi"},{"message":"hi","at":5},
                                      {"id":"x"},{"message":"hi","at":"5"},{"message":"hi","at":5.5}])");
    auto keys = Surface::notifRowKeys(list);
    // The number 5 and the text "5" make the same key, so the fifth row is the third twin, while
    // 5.5 starts a count of its own. Rows with an id are not numbered: both "x" rows share one
    // key.
    EXPECT_EQ(keys, (std::vector<std::string>{key({"hi", "5", "#1"}), key({"id", "x"}), key({"hi", "5", "#2"}), key({"id", "x"}),
                                              key({"hi", "5", "#3"}), key({"hi", "5.5", "#1"})}));
    // Once the first twin is gone, the other is "#1" in the next list.
    Json shorter = list;
    // With the first row gone, index 1 holds the row that used to be "#2".
    shorter.erase(0);
    EXPECT_EQ(Surface::notifRowKeys(shorter)[1], key({"hi", "5", "#1"}));
    // A row with neither message nor time still gets a key, made of two empty parts and its
    // number.
    EXPECT_EQ(Surface::notifRowKey(Json::object(), 1), key({"", "", "#1"}));
}

TEST(NotifRowText, TheLeadEndsAtItsFirstBreakInRange) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::size_t> end;
    };
    // The end is one past the mark, so a semicolon at 14 gives 15 and the lead includes it. A mark
    // in parentheses or in paired quotes is passed over. With three straight quotes the pairing is
    // given up, and the colon after "wait" ends the lead at 14. A mark as the last character
    // leaves no rest to set off, and one too near the start or the end of the range gives no lead.
    const std::vector<Case> cases{
        {"semicolon at 14 of 43", textWith(43, 14, ";", true), 15},
        {"em dash at 9", textWith(30, 9, "\u2014"), 10},
        {"en dash at 9", textWith(30, 9, "\u2013"), 10},
        {"a hyphen never", textWith(30, 9, "-"), std::nullopt},
        {"colon inside parentheses", "Notice (from: Sam) ok: the rest of it", 22},
        {"period after etc", "Apples, pears etc. and more: plus the rest", 28},
        {"period after a dotted word", "Version v1.2. is out: get the update now", 21},
        {"period after a plain word", "Meeting moved. See the new time and room now", 14},
        {"colon before index 8", "Re: hi there, this is long enough text", std::nullopt},
        {"a final question mark", "Are you coming to the party later?", std::nullopt},
        {"colon at 35 of 40", textWith(40, 35, ":", true), std::nullopt},
        {"colon at 27 of 40", textWith(40, 27, ":", true), 28},
        {"16 characters", "Hello: it's here", std::nullopt},
        {"two quotes hide the colon", "He said \"wait: now\" and left the room quietly", std::nullopt},
        {"three quotes are ignored", "He said \"wait: now\" and \"left the room quietly", 14},
        {"curly quotes nest", "He said \u201Cwait: now\u201D then: left the room", 25},
        {"no ending character", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Surface::notifLeadEnd(c.text), c.end) << c.name << ": " << c.text;
}

TEST(NotifRowText, TheLeadIsSetOffInItsOwnFontAndTheRestFades) {
    const auto lead = platform::Font::system(12.5, platform::FontWeight::medium);
    const auto rest = platform::Font::system(12.5);
    const auto ink = platform::Color::grey(1, 0.92);
    auto split = Surface::notifRowAttributed("Meeting moved. See the new time and room now", lead, rest, ink);
    ASSERT_EQ(split.runs().size(), 2u);
    // "Meeting moved." is 14 characters long with its period, so the first run ends right after
    // it.
    EXPECT_EQ(split.runs()[0].range.length, 14u);
    EXPECT_EQ(split.runs()[0].attributes.font, lead);
    EXPECT_EQ(split.runs()[1].attributes.font, rest);
    // The ink comes in with alpha 0.92 and the rest is drawn at 0.78, so the lead stands out by
    // strength as well as by weight.
    EXPECT_NEAR(split.runs()[1].attributes.foreground->alpha, 0.78, 1e-9);
    EXPECT_EQ(split.runs()[0].attributes.paragraphStyle->lineBreakMode, platform::LineBreakMode::wordWrapping);
    // The colon at index 5 comes too early to end a lead. The text then stays one run in the lead
    // font and in full ink, not in the faded one.
    auto whole = Surface::notifRowAttributed("Short: one", lead, rest, ink);
    ASSERT_EQ(whole.runs().size(), 1u);
    EXPECT_EQ(whole.runs()[0].attributes.font, lead);
    EXPECT_EQ(whole.runs()[0].attributes.foreground, ink);
}

TEST(NotifRowText, RelativeTimesReadSecondsAndMillisecondsAlike) {
    UErrorCode status = U_ZERO_ERROR;
    // The wording follows the default locale, and the checks below look for English words, so the
    // locale is fixed first.
    uloc_setDefault("en_US", &status);
    const double now = 1'790'000'000;
    const Json seconds = now - 300, milliseconds = (now - 300) * 1000, text = "yesterday", flag = true, huge = 1e300;
    // The same moment given in seconds and in milliseconds must read alike, so the unit is told
    // from the value itself.
    EXPECT_EQ(Surface::relativeTime(&seconds, now), Surface::relativeTime(&milliseconds, now));
    // 300 seconds are 5 minutes, hence the digit looked for. The 7200 seconds ahead are 2 hours,
    // hence "in 2".
    EXPECT_NE(Surface::relativeTime(&seconds, now).find('5'), std::string::npos);
    EXPECT_NE(Surface::relativeTime(&seconds, now).find("ago"), std::string::npos);
    const Json soon = now + 7200;
    EXPECT_NE(Surface::relativeTime(&soon, now).find("in 2"), std::string::npos);
    // Text is taken as a ready time and returned unchanged, while a missing value or a boolean
    // gives an empty string.
    EXPECT_EQ(Surface::relativeTime(&text, now), "yesterday");
    EXPECT_EQ(Surface::relativeTime(nullptr, now), "");
    EXPECT_EQ(Surface::relativeTime(&flag, now), "");
    // A number that gives no date reads as absent.
    EXPECT_EQ(Surface::relativeTime(&huge, now), "");
    // The range must hold on both sides, so a huge negative number is tried too.
    const Json negativeHuge = -1e300;
    EXPECT_EQ(Surface::relativeTime(&negativeHuge, now), "");
}

} // namespace
} // namespace notch
