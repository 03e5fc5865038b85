// Notification rows: stable row keys, the lead phrase, the two-font row text
// and the relative time of an item.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/wire/DecimalText.h"
#include "notch-surface/wire/LooseDictionary.h"
#include "notch-surface/wire/RunMode.h"
#include "platform/core/Text.h"

#include <unicode/ureldatefmt.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>

#include <array>
#include <cmath>
#include <map>

namespace notch {

namespace {

// Gives each notification row a key that can be found again, and turns a row's text and time into
// what is drawn. notifRowKeys numbers the rows of a list and notifRowIndex turns such a key back
// into a position, so both must agree on one key format: "id" and the host id, or message, "at"
// and "#" with an occurrence number, joined by keySeparator. notifLeadEnd picks where the lead
// phrase ends and notifRowAttributed styles the two parts on either side of it. relativeTime works
// apart from the keys, reading only "at" and a current time in seconds.
constexpr char keySeparator = '\x01';
// Numbers above this count milliseconds, not seconds.
constexpr double millisecondsAbove = 3'000'000'000;
// The range of dates a calendar can hold (± 100,000,000 days, in seconds).
constexpr double representableSeconds = 8.64e12;

// Stored without the closing dot, because notifLeadEnd compares the word that stands before it.
// The match is exact, so case counts.
const std::array<std::string_view, 21> abbreviations{"vs",  "eg",  "ie", "cf", "al",  "etc", "Mr", "Mrs", "Ms",     "Dr", "Prof",
                                                     "Inc", "Ltd", "Co", "No", "Fig", "Jr",  "Sr", "St",  "approx", "est"};

// The plain text form of "at": text as it is, a number in its decimal form.
std::string atText(const platform::Json* at) {
    if (!at) return {};
    if (at->is_string()) return at->get<std::string>();
    if (at->is_number_integer()) return std::to_string(at->get<std::int64_t>());
    if (at->is_number_unsigned()) return std::to_string(at->get<std::uint64_t>());
    if (at->is_number_float()) return decimalText(at->get<double>());
    // A null, boolean, array or object reads like a missing "at", so rows that differ only in such
    // values share a key head and are told apart by their number.
    return {};
}

// The three members a row key is made of, found in one pass over the row
// (the first of a repeated name, as a lookup finds it).
struct RowFields {
    // These point into the row itself and copy nothing, so they hold only while the row stays
    // alive and unchanged.
    const platform::Json* id = nullptr;
    const platform::Json* message = nullptr;
    const platform::Json* at = nullptr;
};

RowFields rowFields(const platform::Json& item) {
    RowFields fields;
    if (!item.is_object()) return fields;
    using namespace std::string_view_literals;
    for (const auto& [name, value] : item.get_ref<const platform::Json::object_t&>()) {
        const std::string_view n = name;
        if (n == "id"sv && !fields.id)
            fields.id = &value;
        else if (n == "message"sv && !fields.message)
            fields.message = &value;
        else if (n == "at"sv && !fields.at)
            fields.at = &value;
    }
    return fields;
}

bool isAbbreviation(std::string_view word) {
    return std::find(abbreviations.begin(), abbreviations.end(), word) != abbreviations.end();
}

} // namespace

std::string Surface::notifRowKey(const platform::Json& item, int occurrence) {
    auto id = stringOf(item, "id");
    // An empty id counts as no id. The occurrence is left out of an id key, so two rows with the
    // same id get the same key.
    if (id && !id->empty()) return std::string("id") + keySeparator + *id;
    return textIn(item, "message") + keySeparator + atText(memberOf(item, "at")) + keySeparator + "#" +
           std::to_string(occurrence);
}

std::vector<std::string> Surface::notifRowKeys(const platform::Json& items) {
    std::vector<std::string> keys;
    if (!items.is_array()) return keys;
    std::map<std::string, int> counts;
    for (const auto& item : items) {
        // The key with occurrence 1 serves as the group name. Three rows without ids that share
        // message "Done" and "at" 5 all count under the "#1" form and come out ending in "#1",
        // "#2" and "#3".
        int n = ++counts[notifRowKey(item, 1)];
        keys.push_back(notifRowKey(item, n));
    }
    return keys;
}

std::optional<std::size_t> Surface::notifRowIndex(const platform::Json& items, std::string_view key) {
    if (!items.is_array()) return std::nullopt;
    // A key without a host id is "message", "at", then "#" and the row's
    // occurrence among rows with the same two: only those rows are counted.
    const std::size_t hash = key.rfind('#');
    // The last "#" is used because the message may hold others. It must follow a separator and be
    // followed by digits alone; any other key can match only by id.
    const bool counted = hash != std::string_view::npos && hash > 0 && key[hash - 1] == keySeparator && hash + 1 < key.size() &&
                         key.find_first_not_of("0123456789", hash + 1) == std::string_view::npos;
    const std::string_view head = counted ? key.substr(0, hash) : std::string_view{};
    const std::string_view occurrence = counted ? key.substr(hash + 1) : std::string_view{};
    // The message is matched first: a row whose message differs needs no "at" text.
    auto isHead = [&head](std::string_view message, const platform::Json* at) {
        // The head is message, separator, "at" text, separator. For message "Done" and "at" 5 that
        // is 4 + 1 + 1 + 1 = 7 characters, which equals the two texts plus 2. The closing
        // separator was already checked when counted was worked out.
        if (head.size() < message.size() + 2 || !head.starts_with(message) || head[message.size()] != keySeparator) return false;
        const std::string atString = atText(at);
        return head.size() == message.size() + atString.size() + 2 &&
               head.substr(message.size() + 1, atString.size()) == atString;
    };
    auto isIdKey = [](std::string_view id, std::string_view k) {
        return k.size() == id.size() + 3 && k.starts_with("id") && k[2] == keySeparator && k.substr(3) == id;
    };
    // A host id can read like the first key of the counted rows, and counts with them.
    const std::string firstCounted = counted ? std::string(head) + "#1" : std::string();
    int seen = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto fields = rowFields(items[i]);
        const auto* id = fields.id;
        if (id && id->is_string() && !id->get_ref<const std::string&>().empty()) {
            const auto& text = id->get_ref<const std::string&>();
            if (isIdKey(text, key)) return i;
            // No return here, as the id was compared with the wanted key just above. The row only
            // moves the count on, as it does in notifRowKeys.
            if (counted && isIdKey(text, firstCounted)) ++seen;
            continue;
        }
        if (!counted) continue;
        std::string_view messageText;
        if (fields.message && fields.message->is_string()) messageText = fields.message->get_ref<const std::string&>();
        if (!isHead(messageText, fields.at)) continue;
        // Compared as text, so a number too long for an int needs no parsing and "#01" does not
        // match the first row.
        if (std::to_string(++seen) == occurrence) return i;
    }
    return std::nullopt;
}

std::string Surface::notifRowKeyAt(int index) const {
    // The row as it is shown: rows that pending answers took away are gone already.
    const platform::Json& pressed = paintedPayload();
    const auto* items = objectListOf(memberOf(pressed, "items"));
    if (!items || index < 0 || static_cast<std::size_t>(index) >= items->size()) return {};
    // The whole list is keyed because a row's number depends on the rows before it.
    return notifRowKeys(*items)[static_cast<std::size_t>(index)];
}

std::optional<std::size_t> Surface::notifLeadEnd(const std::string& text) {
    // Characters as the user sees them.
    std::vector<std::string_view> chars;
    std::size_t start = 0;
    for (std::size_t end : platform::graphemeEnds(text)) {
        chars.push_back(std::string_view(text).substr(start, end - start));
        start = end;
    }
    const std::size_t n = chars.size();
    if (n <= 16) return std::nullopt;
    // The cap of n - 1 leaves at least one character for the rest, whatever the fraction gives.
    const std::size_t limit = std::min(n - 1, static_cast<std::size_t>(std::floor(static_cast<double>(n) * notifLeadMaxFrac)));
    const auto quotes = std::count(chars.begin(), chars.end(), "\"");
    // With an odd number of straight quotes one has no partner, for example an inch mark, and
    // tracking it would leave inQuote set to the end of the text. Such text is split as if it had
    // no quotes.
    const bool trackQuotes = quotes >= 2 && quotes % 2 == 0;
    bool inQuote = false;
    int depth = 0;
    auto followedBySpace = [&](std::size_t i) { return i + 1 < n && chars[i + 1] == " "; };
    for (std::size_t i = 0; i < limit; ++i) {
        const std::string_view c = chars[i];
        if (trackQuotes && c == "\"") inQuote = !inQuote;
        if (c == "(" || c == "[" || c == "\u201C" || c == "\u2018") ++depth;
        // The right single quote is also the typographic apostrophe, so "don’t" closes something
        // never opened. The floor of 0 keeps depth from going negative, which would block every
        // later split.
        if (c == ")" || c == "]" || c == "\u201D" || c == "\u2019") depth = std::max(0, depth - 1);
        if (i < static_cast<std::size_t>(notifLeadMinChars) || inQuote || depth != 0) continue;
        // A dash splits with or without a space after it, while the marks below need one, so
        // "10:30" stays whole.
        if (c == "\u2014" || c == "\u2013") return i + 1;
        if ((c == ";" || c == ":" || c == "!" || c == "?") && followedBySpace(i)) return i + 1;
        if (c == "." && followedBySpace(i)) {
            std::size_t from = i;
            while (from > 0 && chars[from - 1] != " ") --from;
            std::string word;
            for (std::size_t k = from; k < i; ++k) word += chars[k];
            // The word runs back to the previous space. In "e.g. " it is "e.g", whose inner dot
            // rules out a split; "Dr" is ruled out by the list; "done" ends the lead just after
            // its dot.
            if (word.find('.') == std::string::npos && !isAbbreviation(word)) return i + 1;
        }
    }
    return std::nullopt;
}

platform::AttributedString Surface::notifRowAttributed(const std::string& text, const platform::Font& lead,
                                                       const platform::Font& rest, const platform::Color& ink) {
    platform::ParagraphStyle wrapping;
    wrapping.lineBreakMode = platform::LineBreakMode::wordWrapping;
    auto attributes = [&](const platform::Font& font, const platform::Color& color) {
        platform::TextAttributes a;
        a.font = font;
        a.foreground = color;
        a.paragraphStyle = wrapping;
        return a;
    };
    auto end = notifLeadEnd(text);
    if (!end) return platform::AttributedString(text, attributes(lead, ink));
    // notifLeadEnd counts user-visible characters, while substr needs bytes, so the end of the
    // last lead character is looked up. The count is at least 1, which keeps the index valid.
    const std::size_t split = platform::graphemeEnds(text)[*end - 1];
    platform::AttributedString out(text.substr(0, split), attributes(lead, ink));
    out.append(std::string_view(text).substr(split), attributes(rest, ink.withAlpha(notifRestInk)));
    return out;
}

std::string Surface::relativeTime(const platform::Json* at, double now) {
    if (!at) return {};
    if (at->is_string()) return at->get<std::string>();
    auto x = numberValue(*at);
    if (!x) return {};
    // 1,700,000,000,000 is taken as milliseconds and becomes 1,700,000,000 seconds. Negative
    // numbers are never above the bound and stay seconds.
    double seconds = *x > millisecondsAbove ? *x / 1000 : *x;
    // A number that gives no date a calendar can hold reads as absent.
    if (!std::isfinite(seconds) || std::fabs(seconds) > representableSeconds || !std::isfinite(now)) return {};
    const double delta = seconds - now;
    const double magnitude = std::fabs(delta);
    struct Step {
        double seconds;
        URelativeDateTimeUnit unit;
    };
    static constexpr std::array<Step, 7> steps{{{365 * 86400.0, UDAT_REL_UNIT_YEAR},
                                                {30 * 86400.0, UDAT_REL_UNIT_MONTH},
                                                {7 * 86400.0, UDAT_REL_UNIT_WEEK},
                                                {86400.0, UDAT_REL_UNIT_DAY},
                                                {3600.0, UDAT_REL_UNIT_HOUR},
                                                {60.0, UDAT_REL_UNIT_MINUTE},
                                                {1.0, UDAT_REL_UNIT_SECOND}}};
    Step chosen = steps.back();
    // Steps run from largest to smallest and the first that fits wins, so their order matters.
    // Under one second none fits and seconds, set beforehand, remain.
    for (const auto& step : steps) {
        if (magnitude >= step.seconds) {
            chosen = step;
            break;
        }
    }
    // Rounds toward zero: 5400 seconds ago gives -1.5 hours and reads as 1 hour ago. A delta of
    // -0.4 gives negative zero, which ICU would word as past, so the call below passes plain 0.
    const double value = std::trunc(delta / chosen.seconds);
    UErrorCode status = U_ZERO_ERROR;
    URelativeDateTimeFormatter* formatter =
        ureldatefmt_open(uloc_getDefault(), nullptr, UDAT_STYLE_SHORT, UDISPCTX_CAPITALIZATION_NONE, &status);
    if (U_FAILURE(status) || !formatter) return {};
    std::array<UChar, 128> buffer{};
    int32_t length =
        ureldatefmt_formatNumeric(formatter, value == 0 ? 0.0 : value, chosen.unit, buffer.data(), buffer.size(), &status);
    // Closed before the status is looked at, so a failed format, such as a text longer than the
    // buffer, does not leak the formatter.
    ureldatefmt_close(formatter);
    if (U_FAILURE(status) || length <= 0) return {};
    // 128 UTF-16 units take at most 384 bytes in UTF-8, so this buffer holds any text that fitted
    // the first.
    std::array<char, 512> utf8{};
    int32_t written = 0;
    u_strToUTF8(utf8.data(), static_cast<int32_t>(utf8.size()), &written, buffer.data(), length, &status);
    if (U_FAILURE(status)) return {};
    return std::string(utf8.data(), static_cast<std::size_t>(written));
}

std::string Surface::relativeTime(const platform::Json* at) const {
    // Both sources must give seconds, hence the division of labNowMs, which is in milliseconds.
    return relativeTime(at, runMode == RunMode::normal ? loop_.clock().now() : labNowMs / 1000);
}

} // namespace notch
