/*
 * Drives a live surface with view messages and direct clip moves, then reads its view tree back.
 * The surface is the one thing the helpers share, and the caller keeps the sequence numbers.
 * Readers answer 0 or an empty set when the thread's scroll view or document is missing, so a
 * check has to prove separately that a thread is open.
 */
#include "notch-surface/selfcheck/ThreadProbes.h"

#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/FirstMouseTextView.h"
#include "platform/ui/ClipView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

namespace notch::selfcheck {

void pushThread(Surface& surface, int& seq, const std::string& turn, const std::optional<std::string>& receipt,
                const platform::Json& history) {
    platform::Json payload = {{"transcript", "what did I miss"},
                              {"replyText", "Two things."},
                              {"typeRow", true},
                              {"scrolled", true},
                              {"history", history}};
    if (receipt) payload["actionReceipt"] = *receipt;
    // Raises the caller's counter before sending, so helpers that share the counter send rising
    // numbers.
    surface.handle({{"t", "view"}, {"epoch", 9}, {"turnId", turn}, {"seq", ++seq}, {"state", "reply"}, {"payload", payload}});
}

double fittedHeight(const platform::TextView& view) {
    if (!view.layoutManager()) return 0;
    return view.usedRect().height;
}

std::set<std::string> builtKeys(const Surface& surface) {
    std::set<std::string> keys;
    const auto& scroll = surface.reader().threadScroll;
    const platform::View* document = scroll ? scroll->documentView() : nullptr;
    if (!document) return keys;
    // Looks at the document's direct children and skips text views with an empty key, so nested
    // views and unkeyed labels don't count as rows.
    for (const auto& child : document->subviews())
        if (const auto* row = dynamic_cast<const FirstMouseTextView*>(child.get()); row && !row->controlKey.empty())
            keys.insert(row->controlKey);
    return keys;
}

void scrollThreadClip(Surface& surface, double y) {
    auto* scroll = SurfaceLabAccess::reader(surface).threadScroll.get();
    if (!scroll) return;
    scroll->contentView().scrollToPoint({0, y});
    scroll->reflectScrolledClipView(scroll->contentView());
}

double threadBottomY(const Surface& surface) {
    const auto* scroll = surface.reader().threadScroll.get();
    if (!scroll || !scroll->documentView()) return 0;
    // A document of 900 in a clip of 240 gives 660; one shorter than its clip gives 0 instead of a
    // negative origin.
    return std::max(0.0, scroll->documentView()->frame().height - scroll->contentView().bounds().height);
}

void restView(Surface& surface, int seq, const platform::Json& payload) {
    surface.handle({{"t", "view"}, {"epoch", 1}, {"turnId", "0"}, {"seq", seq}, {"state", "dormant"}, {"payload", payload}});
    surface.relayout(false, false, std::nullopt, true, false);
}

void rules(const platform::View& view, std::vector<const platform::View*>& found) {
    for (const auto& child : view.subviews()) {
        const auto& frame = child->frame();
        // A match is searched for children too, and `found` is added to without being cleared, so
        // the caller passes an empty vector for a fresh count.
        if (std::fabs(frame.height - 0.5) <= 0.01 && frame.width > 100) found.push_back(child.get());
        rules(*child, found);
    }
}

} // namespace notch::selfcheck
