#include "notch-surface/layout/HistoryStamp.h"

#include "notch-surface/layout/HistoryMemo.h"
#include "notch-surface/layout/HistoryWindow.h"

#include <algorithm>
#include <string_view>

namespace notch::LayoutEngine {

namespace {

using platform::Json;

// The fields of a history row that the surface reads: its layout (the window and
// the thread rows) and its reaction row (the message ids and the marks). Rows
// equal in these lay out alike and carry the same reactions, whatever else they carry.
constexpr std::string_view readFields[] = {"who", "text", "via", "meta", "join", "assistantReactions", "messageIds", "id"};

bool isRead(std::string_view key) { return std::find(std::begin(readFields), std::end(readFields), key) != std::end(readFields); }

bool sameByLookup(const Json& a, const Json& b) {
    for (std::string_view key : readFields) {
        auto x = a.find(key);
        auto y = b.find(key);
        bool inA = x != a.end();
        if (inA != (y != b.end()) || (inA && *x != *y)) return false;
    }
    return true;
}

// Whether two rows are alike in every field the surface reads. Rows from one host
// list their fields in one order: walked side by side, each field is looked at
// once and only the read ones are compared; rows in another order are compared
// by looking fields up.
bool sameWhereRead(const Json& a, const Json& b) {
    if (!a.is_object() || !b.is_object()) return a == b;
    auto x = a.begin();
    auto y = b.begin();
    for (; x != a.end() && y != b.end() && x.key() == y.key(); ++x, ++y)
        if (isRead(x.key()) && *x != *y) return false;
    if (x == a.end() && y == b.end()) return true;
    return sameByLookup(a, b);
}

} // namespace

bool HistoryStamp::fits(const platform::Json& history) const {
    return rows && history.is_array() && rows->ids.size() == history.size();
}

HistoryStamp stampHistory(const platform::Json& history, const platform::Json& before, const HistoryStamp& stampBefore) {
    if (!history.is_array()) return {};
    std::size_t kept = stampBefore.fits(before) ? std::min(before.size(), history.size()) : 0;
    auto rows = std::make_shared<HistoryStamp::Rows>();
    rows->ids.reserve(history.size());
    rows->texted.reserve(history.size());
    std::uint64_t& nextId = historyMemo().nextRowId;
    for (std::size_t i = 0; i < history.size(); ++i) {
        const platform::Json& row = history[i];
        bool same = i < kept && sameWhereRead(row, before[i]);
        rows->ids.push_back(same ? stampBefore.rows->ids[i] : nextId++);
        rows->texted.push_back(histRowHasText(row));
    }
    return {std::move(rows)};
}

} // namespace notch::LayoutEngine
