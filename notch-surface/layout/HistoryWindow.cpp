/*
 * Selects the tail of the history that is laid out and prepares the strings and keys that go with
 * it. The plain path reads each row's text, while the stamped path trusts the flags and ids in the
 * stamp and keeps its result in the shared history memo. Both apply the cap before the text
 * filter, so a window can hold fewer rows than the cap even when older rows have text.
 */
#include "notch-surface/layout/HistoryWindow.h"

#include "notch-surface/layout/LayoutEngine.h"

#include "platform/core/Decimal.h"
#include "platform/core/Text.h"

#include <algorithm>

namespace notch::LayoutEngine {
namespace {

std::string trimmedCut(const platform::Json& value, std::size_t maxChars) {
    if (!value.is_string()) return {};
    std::string_view trimmed = platform::trimWhitespaceAndNewlines(value.get_ref<const std::string&>());
    // Every character takes at least one byte: a short label needs no breaking.
    return std::string(trimmed.size() <= maxChars ? trimmed : platform::graphemePrefix(trimmed, maxChars));
}

} // namespace

std::vector<const platform::Json*> histWindow(const platform::Json& rows, long long cap) {
    std::vector<const platform::Json*> window;
    if (!rows.is_array()) return window;
    long long count = static_cast<long long>(rows.size());
    // With 10 rows and a cap of 4 this is 6, so rows 6 to 9 are looked at. A negative cap counts
    // as 0 and gives an empty window; a cap above the row count starts at 0.
    long long first = std::max(count - std::max(cap, 0LL), 0LL);
    window.reserve(static_cast<std::size_t>(count - first));
    for (auto it = rows.begin() + first; it != rows.end(); ++it)
        if (histRowHasText(*it)) window.push_back(&*it);
    return window;
}

std::vector<std::size_t> histWindowPlaces(const platform::Json& rows, long long cap) {
    const auto window = histWindow(rows, cap);
    std::vector<std::size_t> places;
    places.reserve(window.size());
    // Array elements lie side by side, so the distance from the first row is the place.
    for (const auto* row : window) places.push_back(static_cast<std::size_t>(row - &rows[0]));
    return places;
}

bool histRowHasText(const platform::Json& row) {
    if (!row.is_object()) return false;
    auto it = row.find("text");
    return it != row.end() && it->is_string() && !it->get_ref<const std::string&>().empty();
}

const StampedWindow& histWindow(const platform::Json& rows, long long cap, const HistoryStamp& stamp) {
    // The answer is a reference into the memo, so a later call with other input overwrites it.
    StampedWindow& last = historyMemo().window;
    std::size_t count = rows.size();
    const platform::Json* array = count ? &rows[0] : nullptr;
    if (last.stamp == stamp.rows && last.array == array && last.size == count && last.cap == cap) return last;
    std::size_t first = count - std::min(count, static_cast<std::size_t>(std::max(cap, 0LL)));
    const std::vector<bool>& texted = stamp.rows->texted;
    std::vector<const platform::Json*> window;
    // Each rebuild makes new shared lists, so a holder of the previous ones keeps them unchanged.
    auto ids = std::make_shared<std::vector<std::uint64_t>>();
    auto places = std::make_shared<std::vector<std::size_t>>();
    window.reserve(count - first);
    ids->reserve(count - first);
    places->reserve(count - first);
    for (std::size_t i = first; i < count; ++i) {
        // The flags and ids are indexed by place in the whole array, not in the window.
        if (!texted[i]) continue;
        window.push_back(&rows[i]);
        ids->push_back(stamp.rows->ids[i]);
        places->push_back(i);
    }
    last = {stamp.rows, array, count, cap, std::move(window), std::move(ids), std::move(places)};
    return last;
}

std::optional<std::string> viaLabel(const platform::Json& value) {
    std::string label = trimmedCut(value, viaMaxChars);
    if (label.empty()) return std::nullopt;
    return label;
}

std::string threadMetaLabel(const platform::Json& value) { return trimmedCut(value, threadMetaMaxChars); }

std::optional<long long> threadRowIndex(const std::string& key) {
    std::vector<std::string_view> pieces;
    std::string_view rest = key;
    while (!rest.empty()) {
        std::size_t dot = rest.find('.');
        std::string_view piece = rest.substr(0, dot);
        if (!piece.empty()) pieces.push_back(piece);
        // Without this stop, npos + 1 would wrap to 0, nothing would be removed and the loop would
        // not end.
        if (dot == std::string_view::npos) break;
        rest.remove_prefix(dot + 1);
    }
    // "hist.12.text" gives 12, while "hist.12" has too few pieces and gives none. Empty pieces
    // were dropped above, so "hist..12.text" also gives 12.
    if (pieces.size() <= 2 || pieces[0] != "hist") return std::nullopt;
    auto index = platform::parseDecimal<long long>(pieces[1]);
    if (!index || *index < 0) return std::nullopt;
    return index;
}

} // namespace notch::LayoutEngine
