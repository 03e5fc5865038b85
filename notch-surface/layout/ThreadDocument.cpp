/*
 * Turns a reply plan into the thread's scroll viewport and its document of rows. The history's
 * rows come first, then the plan's live rows, then the reply, all in document coordinates, whose
 * left edge is the viewport's.
 */
#include "notch-surface/layout/ReplyPlan.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace notch::LayoutEngine {
namespace {

platform::Rect moved(const platform::Rect& r, double dx, double dy) { return {r.x + dx, r.y + dy, r.width, r.height}; }

} // namespace

void placeThread(Layout& layout, const ReplyPlan& p) {
    const ReplyStack& s = p.stack;
    double L = p.left, W = p.width, T = s.top, R = s.reply;
    platform::Rect viewport{L - threadGutter, p.threadTop, W + 2 * threadGutter, p.threadH + (T + R - p.liveTop)};
    layout.controls["threadScroll"] = viewport;
    double docH = p.history.docH;
    double full = docH + (T - p.liveTop) + p.hiddenTaken + s.fullReply;
    layout.threadDocH = std::max(full, viewport.height);
    // Exactly 0 once the content fills the viewport, so the test below may compare with 0. Content
    // of 120 in a viewport of 300 gives a lift of 180.
    layout.threadLift = layout.threadDocH - full;

    double dx = -(L - threadGutter);
    // The history's rows are shared as they are; only a short history, lifted
    // to the bottom of the viewport, is moved, on a copy of its few rows.
    std::vector<SharedRows> history = p.history.rows;
    if (!history.empty() && layout.threadLift != 0) {
        auto lifted = std::make_shared<std::vector<ThreadRow>>();
        for (const SharedRows& run : history)
            lifted->insert(lifted->end(), run.rows->begin(), run.rows->begin() + static_cast<std::ptrdiff_t>(run.count));
        for (ThreadRow& row : *lifted) row.rect.y += layout.threadLift;
        // Read before the move below, which leaves `lifted` null.
        std::size_t count = lifted->size();
        history = {SharedRows{std::move(lifted), count}};
    }

    std::vector<ThreadRow> live;
    live.reserve(p.liveRows.size() + 2);
    // Takes `liveTop` to the history's lower end, lift included.
    double dy = layout.threadLift + docH - p.liveTop;
    for (const auto& row : p.liveRows) live.push_back({row.key, moved(row.rect, dx, dy), row.who, row.text, row.via});
    // The reply's row thus ends at `threadDocH`: lift and `full` add up to it.
    double replyTop = T + dy + p.hiddenTaken;
    live.push_back({"live.vesk", {threadGutter, replyTop, W, s.fullReply}, "vesk", p.replyText, std::nullopt});
    // Lies over the top of the reply's row, which stays in the list with empty text.
    if (p.pending && p.replyText.empty())
        live.push_back({"live.pending", {threadGutter, replyTop, W, std::min(R, 24.0)}, "vesk", p.pendingText, std::nullopt});
    layout.threadRows = ThreadRows(std::move(history), std::move(live));
}

} // namespace notch::LayoutEngine
