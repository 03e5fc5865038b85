#pragma once

#include "notch-surface/layout/HistoryMemo.h"
#include "notch-surface/wire/Tokens.h"
#include "notch-surface/wire/Typography.h"
#include "platform/core/Json.h"

#include <memory>
#include <vector>

namespace notch::LayoutEngine {

// The built history rows and their document height, from the memo when the
// window, column, presence and typography are unchanged.
struct HistThread {
    std::shared_ptr<const std::vector<ThreadRow>> rows;
    double docH = 0;
};
HistThread historyThread(const std::vector<const platform::Json*>& window, double contentX, double contentW,
    int presence, const TypoSpec& typo, const Tokens& tokens);

// Adopts the screen's backing scale (as `setSurfaceBackingScale`); a change also
// empties the history memo, whose heights were measured at the old scale.
void adoptBackingScale(double scale);

} // namespace notch::LayoutEngine
