#pragma once

#include "notch-surface/layout/LayoutContext.h"
#include "notch-surface/layout/ReplyStack.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace notch::LayoutEngine {

// The draft card's texts and sizes before fitting.
struct DraftCard {
    std::string body;
    std::string meta;
    bool bodyCapped = false;
};

// Everything the reply state measured and decided before placing its frames.
struct ReplyPlan {
    double x0 = 0, barW = 0;
    double left = 0, width = 0; // L, W
    double threadTop = 0, threadH = 0, liveTop = 0;
    int presence = 0;
    TypoSpec typo;
    std::string replyText;
    bool editingDraft = false;
    bool pending = false;
    // The working line the pending thread row shows.
    std::string pendingText;

    // The window of a history that came without a stamp.
    std::vector<const platform::Json*> window;
    HistThread history;

    std::vector<platform::Json> taken, waiting;
    double hiddenTaken = 0;
    // Live items above the reply in window coordinates, thread mode only.
    std::vector<ThreadRow> liveRows;

    std::shared_ptr<const platform::AttributedString> styledReply;
    double replyW = 0;

    std::optional<DraftCard> draft;
    bool sentLook = false;
    std::string receipt;
    std::vector<std::string> chips;
    std::vector<std::string> contextItems;
    ComposeRowHeight compose;

    ReplyStack stack;
};

// A draft's card texts, or none when the payload has no draft object.
std::optional<DraftCard> draftCardOf(const platform::Json& payload);
// The meta line of a draft: its "meta", else the channel label, recipient and subject.
std::string draftMetaLine(const platform::Json& draft);
// Places the card's frames at `top` with the fitted sizes.
void placeDraftCard(Layout& layout, const ReplyPlan& plan, double top);
// Steps below the measuring: every frame of the reply state from the fitted plan.
void placeReply(Layout& layout, const LayoutContext& c, const ReplyPlan& plan);
// The thread viewport and its rows in document coordinates.
void placeThread(Layout& layout, const ReplyPlan& plan);

} // namespace notch::LayoutEngine
