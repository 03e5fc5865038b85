#pragma once

#include "notch-surface/companion/CompanionDrawn.h"
#include "notch-surface/layout/ThreadRows.h"
#include "platform/gfx/Rect.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace notch {

// One row of the notification context stack, in document coordinates.
struct NotifContextRow {
    platform::Rect rect;
    std::string text;
    bool operator==(const NotifContextRow&) const = default;
};

// Every frame the surface needs to draw and hit-test one state, in window
// coordinates (origin top left, y down). The surface keeps one and replaces it
// whole on each relayout; all motion is an offset from these rest frames.
struct Layout {
    platform::Size windowSize;
    double windowRelX = 0;
    std::optional<CompanionDrawn> companion;
    platform::Rect bar;
    double flareR = 6;
    double bottomR = 10;
    platform::Rect notch;
    std::map<std::string, platform::Rect> controls;
    bool replyNeedsScroll = false;
    int queuedOverflow = 0;
    int takenOverflow = 0;
    bool draftPreviewNeedsScroll = false;
    ThreadRows threadRows;
    double threadDocH = 0;
    double threadLift = 0;
    std::vector<platform::Rect> notifRows;
    double notifDocH = 0;
    bool notifNeedsScroll = false;
    std::vector<NotifContextRow> notifContextRows;
    double notifContextDocH = 0;
    bool notifContextNeedsScroll = false;

    // The rect of the first thread row with this key.
    std::optional<platform::Rect> threadRow(const std::string& key) const;
    // The first thread row whose key begins with "live.taken.".
    const ThreadRow* takenLiveRow() const;
    std::optional<platform::Rect> control(const std::string& key) const;
    bool has(const std::string& key) const { return controls.count(key) != 0; }

    bool operator==(const Layout&) const = default;
};

} // namespace notch
