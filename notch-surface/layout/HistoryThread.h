#pragma once

#include "notch-surface/layout/HistoryMemo.h"
#include "notch-surface/wire/Tokens.h"
#include "notch-surface/wire/Typography.h"
#include "platform/core/Json.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace notch::LayoutEngine {

// The built history rows and their document height, from the memo when the
// window, column, presence and typography are unchanged. With the stamp ids of
// the window rows (`histWindow` of a stamped history) the unchanged rows are
// known from the ids alone, and only the rows after them are built again.
struct HistThread {
    std::vector<SharedRows> rows;
    double docH = 0;
};
HistThread historyThread(const std::vector<const platform::Json*>& window, double contentX, double contentW, int presence,
                         const TypoSpec& typo, const Tokens& tokens,
                         std::shared_ptr<const std::vector<std::uint64_t>> ids = nullptr);

// Adopts the screen's backing scale (as `setSurfaceBackingScale`); a change also
// empties the history memo, whose heights were measured at the old scale.
void adoptBackingScale(double scale);

} // namespace notch::LayoutEngine
