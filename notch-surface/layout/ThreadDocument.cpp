#include "notch-surface/layout/ReplyPlan.h"

#include <algorithm>

namespace notch::LayoutEngine {
namespace {

platform::Rect moved(const platform::Rect& r, double dx, double dy) { return {r.x + dx, r.y + dy, r.width, r.height}; }

} // namespace

void placeThread(Layout& layout, const ReplyPlan& p)
{
    const ReplyStack& s = p.stack;
    double L = p.left, W = p.width, T = s.top, R = s.reply;
    platform::Rect viewport{L - threadGutter, p.threadTop, W + 2 * threadGutter, p.threadH + (T + R - p.liveTop)};
    layout.controls["threadScroll"] = viewport;
    double docH = p.history.docH;
    double full = docH + (T - p.liveTop) + p.hiddenTaken + s.fullReply;
    layout.threadDocH = std::max(full, viewport.height);
    layout.threadLift = layout.threadDocH - full;

    double dx = -(L - threadGutter);
    std::size_t count = p.liveRows.size() + 2;
    if (p.history.rows)
        for (const auto& row : *p.history.rows) count += row.frames.size();
    layout.threadRows.reserve(count);
    if (p.history.rows)
        for (const auto& row : *p.history.rows)
            for (const auto& [key, frame] : row.frames)
                layout.threadRows.push_back({key, moved(frame, dx, layout.threadLift), row.who, row.text, row.via});

    double dy = layout.threadLift + docH - p.liveTop;
    for (const auto& row : p.liveRows) layout.threadRows.push_back({row.key, moved(row.rect, dx, dy), row.who, row.text, row.via});
    double replyTop = T + dy + p.hiddenTaken;
    layout.threadRows.push_back({"live.vesk", {threadGutter, replyTop, W, s.fullReply}, "vesk", p.replyText, std::nullopt});
    if (p.pending && p.replyText.empty())
        layout.threadRows.push_back({"live.pending", {threadGutter, replyTop, W, std::min(R, 24.0)}, "vesk",
            p.pendingText, std::nullopt});
}

} // namespace notch::LayoutEngine
