/*
 * Empties the history memo field by field, so a field added to HistoryMemo needs its own line in
 * reset.
 */
#include "notch-surface/layout/HistoryMemo.h"

namespace notch::LayoutEngine {

void HistoryMemo::reset() {
    key.reset();
    rows.clear();
    docH = 0;
    frameEnds.clear();
    rowEnds.clear();
    rowIds.reset();
    window = {};
    measurePasses = 0;
    rowHeights.clear();
}

HistoryMemo& historyMemo() {
    static HistoryMemo memo;
    return memo;
}

} // namespace notch::LayoutEngine
