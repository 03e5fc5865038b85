#include "notch-surface/layout/HistoryMemo.h"

namespace notch::LayoutEngine {

void HistoryMemo::reset()
{
    key.reset();
    rows.reset();
    docH = 0;
    measurePasses = 0;
    rowHeights.clear();
}

HistoryMemo& historyMemo()
{
    static HistoryMemo memo;
    return memo;
}

} // namespace notch::LayoutEngine
