#include "notch-surface/layout/ThreadRows.h"

#include <algorithm>

namespace notch {

ThreadRows::ThreadRows(std::vector<SharedRows> history, std::vector<ThreadRow> live)
    : history_(std::move(history)), live_(std::move(live)) {
    for (const SharedRows& run : history_) shared_ += run.count;
}

bool ThreadRows::operator==(const ThreadRows& other) const {
    if (size() != other.size()) return false;
    // Layouts of one history share its rows: only the live ones need comparing.
    if (history_ == other.history_) return live_ == other.live_;
    return std::equal(begin(), end(), other.begin());
}

} // namespace notch
