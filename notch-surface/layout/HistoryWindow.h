#pragma once

#include "notch-surface/layout/HistoryMemo.h"
#include "notch-surface/layout/LayoutMetrics.h"
#include "platform/core/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace notch::LayoutEngine {

// The window of the history: the last `cap` rows, then only those whose "text"
// is a non-empty string, in order (pointers into `rows`).
std::vector<const platform::Json*> histWindow(const platform::Json& rows, long long cap = historyDrawCap);
// The place in `rows` of each row of that window, in order.
std::vector<std::size_t> histWindowPlaces(const platform::Json& rows, long long cap = historyDrawCap);
// Whether a history row enters the window: an object with a non-empty "text" string.
bool histRowHasText(const platform::Json& row);
// The same window of a stamped history (`stamp` fits `rows`), read from the
// stamp, with the stamp id and the place of each window row; the same stamp of
// the same array answers the window read last time.
const StampedWindow& histWindow(const platform::Json& rows, long long cap, const HistoryStamp& stamp);
// A string trimmed of white space and line ends and cut to 16 characters; none
// for anything else or an empty result.
std::optional<std::string> viaLabel(const platform::Json& value);
// The same cut to 64 characters; empty for none.
std::string threadMetaLabel(const platform::Json& value);
// The history row number of a thread row key ("hist.<i>.<part>"), else none.
std::optional<long long> threadRowIndex(const std::string& key);

} // namespace notch::LayoutEngine
