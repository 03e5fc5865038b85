#pragma once

#include "notch-surface/layout/HistoryStamp.h"
#include "notch-surface/layout/Layout.h"
#include "platform/core/StringTable.h"

#include <cstdint>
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

// The window of a stamped history: the rows that enter it, their stamp ids and
// their places in the history. Kept with the stamp and the array it was read
// from, so that the same history laid out again is not walked again.
struct StampedWindow {
    std::shared_ptr<const HistoryStamp::Rows> stamp;
    const platform::Json* array = nullptr;
    std::size_t size = 0;
    long long cap = 0;
    std::vector<const platform::Json*> rows;
    std::shared_ptr<const std::vector<std::uint64_t>> ids;
    std::shared_ptr<const std::vector<std::size_t>> places;
};

// The engine's memo of the history: the measured row heights and the thread rows
// of the last history layout. One for the process, owned by the engine and
// touched on the main thread only.
struct HistoryMemo {
    platform::StringTable<double> rowHeights;
    std::optional<HistKey> key;
    // The history's thread rows, one a frame, in the thread document's coordinates
    // when it has no lift, in a few runs shared with the layouts made from them.
    std::vector<SharedRows> rows;
    double docH = 0;
    int measurePasses = 0;
    // For each window row: how many frames the rows up to it made, and where
    // the next row starts; a history that keeps its first rows builds only the rest.
    std::vector<std::size_t> frameEnds;
    std::vector<double> rowEnds;
    // The stamp ids of the window rows (see HistoryStamp), when the memo was built
    // from a stamped history: equal ids are equal rows, known without reading them.
    std::shared_ptr<const std::vector<std::uint64_t>> rowIds;
    StampedWindow window;
    // The next id a stamp gives a row it has not seen. Never reset: a stamp
    // outlives any reset of the memo.
    std::uint64_t nextRowId = 1;

    void reset();
};

HistoryMemo& historyMemo();

} // namespace notch::LayoutEngine
