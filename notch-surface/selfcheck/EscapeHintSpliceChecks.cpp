// The "esc" family (the escape hint's copy and its keycap) and the "splice"
// family (an older page of history attached above the rows already held, and
// the selection keys that move with it).
#include "notch-surface/selfcheck/Sections.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/wire/EscHint.h"
#include "notch-surface/wire/EscKeycap.h"

#include <optional>
#include <string>
#include <vector>

namespace notch::selfcheck {

namespace {

using platform::Json;
using Merge = std::optional<Surface::MergedHistory>;

// Replaces the whole string table of a copy instead of merging into it, so strings the frame
// carried are gone. An empty map therefore brings out the built-in copy.
Tokens withStrings(const Tokens& base, std::map<std::string, std::string> strings) {
    Tokens tokens = base;
    tokens.strings = std::move(strings);
    return tokens;
}

const std::vector<Json>& olderPage() {
    static const std::vector<Json> rows{{{"who", "user"}, {"text", "old-1"}}, {{"who", "vesk"}, {"text", "old-2"}}};
    return rows;
}

const Json& headRows() {
    static const Json rows = Json::array({{{"who", "meeting"}, {"text", "Standup"}, {"meta", "9:00 AM"}},
                                          {{"who", "user"}, {"text", "seam row"}, {"via", "Web"}},
                                          {{"who", "vesk"}, {"text", "newest"}}});
    return rows;
}

// Gives an empty string for a non-array, an index past the end or an absent key, so a merge that
// came out short fails its comparison instead of reading out of range.
std::string field(const Json& rows, std::size_t index, const char* key) {
    if (!rows.is_array() || index >= rows.size()) return {};
    return rows[index].value(key, std::string());
}

// The seam is head row 1, yet the meeting row above it is kept, so 2 older and 3 head rows make 5.
// joinMap leads from merged index to head index: 2 to 0, 3 to 1, 4 to 2. joinOffset is the 2 rows
// gained.
bool attachesAboveTheSeam() {
    Merge merged = Surface::mergedHistory(olderPage(), Json{{"who", "user"}, {"text", "seam row"}, {"via", "Web"}}, headRows());
    if (!merged) return false;
    const Json& rows = merged->rows;
    const Surface::JoinMap expected{{2, 0}, {3, 1}, {4, 2}};
    return rows.size() == 5 && field(rows, 0, "text") == "old-1" && field(rows, 2, "who") == "meeting" &&
           field(rows, 3, "text") == "seam row" && field(rows, 4, "text") == "newest" && merged->joinOffset == 2 &&
           merged->joinMap == expected;
}

// Four refusals: a seam found in no head row, no seam, no older rows, and a seam that differs from
// head row 1 only by lacking "via". The last shows that matching who and text is not enough.
bool refusesAHeadThatMissesTheSeam() {
    const Json noSuchRow{{"who", "user"}, {"text", "no such row"}};
    const Json withoutVia{{"who", "user"}, {"text", "seam row"}};
    return !Surface::mergedHistory(olderPage(), noSuchRow, headRows()) &&
           !Surface::mergedHistory(olderPage(), std::nullopt, headRows()) &&
           !Surface::mergedHistory({}, Json{{"who", "user"}, {"text", "seam row"}, {"via", "Web"}}, headRows()) &&
           !Surface::mergedHistory(olderPage(), withoutVia, headRows());
}

// The older row takes the place of the stale duplicate above the seam, so 1 older row and 1 head
// row make 2, as many as the head had. Row counts cannot reveal such a merge; the filled optional
// does, with a joinOffset of 0.
bool recognisesAnEqualSizedMerge() {
    const std::vector<Json> older{{{"who", "vesk"}, {"text", "the real oldest"}}};
    const Json seam{{"who", "user"}, {"text", "seam row"}, {"id", "m-seam"}};
    const Json head = Json::array({{{"who", "user"}, {"text", "stale dup"}}, seam});
    Merge merged = Surface::mergedHistory(older, seam, head);
    return merged && merged->rows.size() == 2 && field(merged->rows, 0, "text") == "the real oldest" && merged->joinOffset == 0;
}

// "yes" stands in the head twice. The id m-new attaches at index 2, giving 2 older and 2 head
// rows. The id m-gone is refused although its text matches. A seam without an id takes the first
// "yes" at index 0, giving 2 + 4 = 6 rows.
bool attachesAtTheSeamsIdentity() {
    const Json head = Json::array({{{"who", "user"}, {"text", "yes"}, {"id", "m-old"}},
                                   {{"who", "vesk"}, {"text", "noted"}, {"id", "m-mid"}},
                                   {{"who", "user"}, {"text", "yes"}, {"id", "m-new"}},
                                   {{"who", "vesk"}, {"text", "newest"}, {"id", "m-tail"}}});
    Merge byId = Surface::mergedHistory(olderPage(), Json{{"who", "user"}, {"text", "yes"}, {"id", "m-new"}}, head);
    Merge gone = Surface::mergedHistory(olderPage(), Json{{"who", "user"}, {"text", "yes"}, {"id", "m-gone"}}, head);
    Merge byText = Surface::mergedHistory(olderPage(), Json{{"who", "user"}, {"text", "yes"}}, head);
    return byId && byId->rows.size() == 4 && field(byId->rows, 2, "id") == "m-new" && byId->joinOffset == 0 && !gone && byText &&
           byText->rows.size() == 6;
}

// Only the number in a "hist." key moves; the other keys come back as they were. Shifting 3 by -9
// would give -6, so that key is left alone too.
bool selectionKeysShift() {
    return Surface::shiftedHistKey("hist.3.vesk", 60) == "hist.63.vesk" &&
           Surface::shiftedHistKey("hist.63.vesk", -60) == "hist.3.vesk" &&
           Surface::shiftedHistKey("replyBody", 60) == "replyBody" && Surface::shiftedHistKey("live.user", 60) == "live.user" &&
           Surface::shiftedHistKey("hist.3.vesk", -9) == "hist.3.vesk";
}

} // namespace

void escapeHintChecks(Frame& frame) {
    const Tokens plain = withStrings(*frame.tokens, {});
    const std::string full = EscHint::full(plain);
    frame.check("esc.copy-says-close", full == "esc to close" && EscHint::tail(plain) == "to close" &&
                                           EscHint::key(plain) == "esc" && full.find("clear") == std::string::npos);

    const Tokens pushed = withStrings(*frame.tokens, {{"escKey", "échap"}, {"escTail", "pour fermer"}});
    frame.check("esc.copy-is-pushed", EscHint::key(pushed) == "échap" && EscHint::tail(pushed) == "pour fermer" &&
                                          EscHint::full(pushed) == "échap pour fermer");

    // A pushed escHint wins over the key and tail pushed beside it. The pushed tokens have no
    // escHint, so there a11y returns the fallback it was handed.
    const Tokens phrase =
        withStrings(*frame.tokens, {{"escKey", "échap"}, {"escTail", "pour fermer"}, {"escHint", "échap ferme le panneau"}});
    frame.check("esc.pushed-phrase-wins", EscHint::full(phrase) == "échap ferme le panneau" &&
                                              pushed.a11y("escHint", EscHint::full(pushed)) == "échap pour fermer");

    // The same 8 is added on both sides, so the outcome rests on the glyph widths: the longer
    // legend must measure wider in the same font.
    const platform::Font legend = frame.tokens->uiFont(EscKeycap::font, platform::FontWeight::medium);
    frame.check("esc.keycap-is-sized-off-the-pushed-legend",
                EscKeycap::glyphWidth(legend, "échap") + 8 > EscKeycap::glyphWidth(legend, "esc") + 8);
}

void historySpliceChecks(Frame& frame) {
    frame.check("splice.accumulation-attaches-above-the-seam-and-keeps-the-meeting", attachesAboveTheSeam());
    frame.check("splice.a-head-that-does-not-reach-the-seam-refuses-the-merge", refusesAHeadThatMissesTheSeam());
    frame.check("splice.an-equal-sized-merge-is-recognized-as-a-merge", recognisesAnEqualSizedMerge());
    frame.check("splice.an-id-seam-attaches-at-identity-not-at-the-first-lookalike", attachesAtTheSeamsIdentity());
    frame.check("splice.a-selection-key-shifts-with-the-rows-above-it", selectionKeysShift());
}

} // namespace notch::selfcheck
