/*
 * Reads a reply draft out of a payload and places its card in a Layout. draftCardOf checks the
 * JSON and has draftMetaLine compose the line above the body. placeDraftCard moves a cursor down
 * from the card's top, using the heights in the plan's stack; the plan must hold a draft.
 */
#include "notch-surface/layout/ReplyPlan.h"

#include "platform/core/Text.h"

#include <algorithm>

namespace notch::LayoutEngine {
namespace {

std::string channelLabel(const std::string& channel) {
    if (channel == "email") return "Email";
    if (channel == "imessage") return "Text";
    if (channel == "slack") return "Slack";
    if (channel == "whatsapp") return "WhatsApp";
    return platform::capitalized(channel);
}

} // namespace

// A ready meta text wins. Otherwise the line is composed, such as "Email · Ann — Lunch", and
// without a string channel it stays empty even if there is a recipient.
std::string draftMetaLine(const platform::Json& draft) {
    std::string meta = textIn(draft, "meta");
    if (!meta.empty()) return meta;
    auto channel = draft.find("channel");
    if (channel == draft.end() || !channel->is_string()) return {};
    std::string line = channelLabel(channel->get<std::string>());
    if (std::string to = textIn(draft, "to"); !to.empty()) line += " · " + to;
    if (std::string subject = textIn(draft, "subject"); !subject.empty()) line += " — " + subject;
    return line;
}

std::optional<DraftCard> draftCardOf(const platform::Json& payload) {
    if (!payload.is_object()) return std::nullopt;
    auto it = payload.find("draft");
    if (it == payload.end() || !it->is_object()) return std::nullopt;
    const platform::Json& draft = *it;
    DraftCard card;
    auto body = draft.find("body");
    // A string body is taken even when empty; the text field counts only when body is missing or
    // not a string.
    card.body = body != draft.end() && body->is_string() ? body->get<std::string>() : textIn(draft, "text");
    card.meta = draftMetaLine(draft);
    card.bodyCapped = flagIn(draft, "bodyCapped");
    return card;
}

void placeDraftCard(Layout& layout, const ReplyPlan& plan, double top) {
    const ReplyStack& s = plan.stack;
    double L = plan.left, W = plan.width;
    layout.controls["draftCard"] = {L, top, W, s.cardH()};
    double x = L + 13, w = W - 26, c = top + s.pad;
    bool placedEditField = false;
    if (s.metaH > 0) {
        layout.controls["draftMeta"] = {x, c, w, 15};
        c += 21;
    }
    if (s.preview > 0) {
        layout.controls[plan.editingDraft ? "editField" : "draftPreview"] = {x, c, w, s.preview};
        placedEditField = plan.editingDraft;
        c += s.preview + 10;
    }
    double rowW = std::max(W - 26, 0.0);
    // With W = 320 the row is 294 wide and send takes the last 64, starting at x + 230. That
    // leaves a room of 220, and edit gets 56 of it from x + 164.
    double sendW = std::min(rowW, 64.0);
    platform::Rect send{x + rowW - sendW, c, sendW, 26};
    // A capped draft at rest shows a hint across the whole row instead of send and edit.
    if (plan.draft->bodyCapped && !plan.editingDraft && !plan.sentLook) {
        layout.controls["draftCappedHint"] = {x, c, rowW, 26};
        return;
    }
    if (plan.sentLook) {
        layout.controls["sentChip"] = send;
        return;
    }
    layout.controls["send"] = send;
    double room = send.minX() - 10 - x;
    if (!plan.editingDraft && room >= 28 && !plan.draft->bodyCapped) {
        double ew = std::min(room, 56.0);
        layout.controls["edit"] = {send.minX() - 10 - ew, c, ew, 26};
    }
    // Without a preview area the edit field moves into the button row, at least 24 wide unless the
    // row itself is narrower.
    if (plan.editingDraft && !placedEditField) layout.controls["editField"] = {x, c, std::min(std::max(room, 24.0), rowW), 26};
}

} // namespace notch::LayoutEngine
