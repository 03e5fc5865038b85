#pragma once

#include "notch-surface/layout/CardStates.h"
#include "notch-surface/layout/CompanionLayout.h"
#include "notch-surface/layout/CompanionSizing.h"
#include "notch-surface/layout/HistoryMemo.h"
#include "notch-surface/layout/HistoryStamp.h"
#include "notch-surface/layout/HistoryThread.h"
#include "notch-surface/layout/HistoryWindow.h"
#include "notch-surface/layout/Layout.h"
#include "notch-surface/layout/LayoutMetrics.h"
#include "notch-surface/layout/RowMeasure.h"
#include "notch-surface/layout/SharedFrames.h"
#include "notch-surface/wire/Geometry.h"
#include "notch-surface/wire/SurfaceState.h"
#include "notch-surface/wire/Tokens.h"
#include "platform/core/Json.h"

#include <optional>
#include <string>

// The pure layout computation of the surface. Its parts have headers of their
// own (metrics, companion sizing and layout, shared frames, the history thread and
// its memo, the card states); this one gathers them and gives the whole layout.
namespace notch::LayoutEngine {

// The whole layout of one state. Main thread only (it uses the memo caches).
// `historyStamp`, when given, is the stamp of the payload's "history" as it is
// (taken when it was read from the host, unchanged since): it lets the history
// rows be reused without reading them.
Layout compute(const Geometry& geo, SurfaceState state, const platform::Json& payload, const std::string& replyText,
               bool editingDraft, const Tokens& tokens, std::optional<double> menuReach, bool menuReachUnknown,
               const HistoryStamp* historyStamp = nullptr);

// The island hides at rest: a dormant payload whose "hidden" is true.
bool restHiddenFrom(SurfaceState state, const platform::Json& payload);

} // namespace notch::LayoutEngine
