#include "notch-surface/layout/HistoryStamp.h"

#include "notch-surface/layout/HistoryMemo.h"
#include "notch-surface/layout/HistoryWindow.h"

namespace notch::LayoutEngine {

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
        bool same = i < kept && row == before[i];
        rows->ids.push_back(same ? stampBefore.rows->ids[i] : nextId++);
        rows->texted.push_back(histRowHasText(row));
    }
    return {std::move(rows)};
}

} // namespace notch::LayoutEngine
