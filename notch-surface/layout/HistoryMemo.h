#pragma once

#include "notch-surface/layout/Layout.h"
#include "platform/core/StringTable.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace notch::LayoutEngine {

// The inputs of the last thread-row layout, compared field by field.
struct HistKey {
    std::vector<std::string> who, text, via, meta;
    std::vector<bool> join;
    std::vector<int> reactions;
    double contentX = 0, contentW = 0;
    int presence = 0;
    std::string typo;
    bool operator==(const HistKey&) const = default;
};

// The engine's memo of the history: the measured row heights and the thread rows
// of the last history layout. One for the process, owned by the engine and
// touched on the main thread only.
struct HistoryMemo {
    platform::StringTable<double> rowHeights;
    std::optional<HistKey> key;
    // The history's thread rows, one a frame, in the thread document's coordinates
    // when it has no lift; shared with the layouts made from them.
    std::shared_ptr<const std::vector<ThreadRow>> rows;
    double docH = 0;
    int measurePasses = 0;

    void reset();
};

HistoryMemo& historyMemo();

} // namespace notch::LayoutEngine
