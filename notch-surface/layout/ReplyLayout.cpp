#include "notch-surface/layout/ReactionExtent.h"
#include "notch-surface/layout/ReplyPlan.h"
#include "notch-surface/layout/TextMeasure.h"
#include "notch-surface/layout/WorkingLabel.h"
#include "notch-surface/wire/BubblePresence.h"
#include "notch-surface/wire/LabKeys.h"
#include "notch-surface/wire/QueuedLine.h"
#include "notch-surface/wire/TextBuild.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace notch::LayoutEngine {
namespace {

using platform::Json;
using platform::Rect;

const Json& valueIn(const Json& payload, const char* key) {
    static const Json none;
    if (!payload.is_object()) return none;
    auto it = payload.find(key);
    return it == payload.end() ? none : *it;
}

double boxHeight(const platform::Font& font) { return font.metrics().boundingHeight; }

void planColumn(ReplyPlan& p, const LayoutContext& c) {
    double need = std::max((c.panelW - c.nW) / 2, 0.0);
    p.barW = 2 * c.symExt(need) + c.nW;
    p.x0 = c.notch.midX() - p.barW / 2;
    p.left = p.x0 + 18;
    p.width = std::max(p.barW - 36, 40.0);
    p.typo = TypoSpec::from(c.payload, c.tokens);
    auto pres = labInteger(c.payload, "_pres");
    p.presence = pres ? static_cast<int>(std::clamp<long long>(*pres, -1000, 1000)) : BubblePresence::shipped(c.tokens.design);
    p.stack.screenCap = std::min(std::floor(maxScreenShare * c.screenH), c.hardCap);
}

// Thread mode, the history rows, and the two caps.
void planThreadAndCaps(ReplyPlan& p, const LayoutContext& c) {
    const double C = p.stack.screenCap;
    double threadBase = labNumber(c.payload, "_capH").value_or(restingCapH);
    const Json& history = valueIn(c.payload, "history");
    const StampedWindow* stamped = nullptr;
    if (c.historyStamp && c.historyStamp->fits(history))
        stamped = &histWindow(history, historyDrawCap, *c.historyStamp);
    else
        p.window = histWindow(history, historyDrawCap);
    const std::vector<const Json*>& window = stamped ? stamped->rows : p.window;
    auto turn = labInteger(c.payload, "_turn");
    p.stack.threadMode =
        (flagIn(c.payload, "scrolled") || (turn && *turn == 2)) && !window.empty() && threadWindowFits(C, threadBase);
    if (p.stack.threadMode)
        p.history = historyThread(window, p.left, p.width, p.presence, p.typo, c.tokens, stamped ? stamped->ids : nullptr);
    p.threadH = p.stack.threadMode ? grantedThreadH(C, threadBase) : 0;
    double capBase = labNumber(c.payload, "_capH").value_or(p.stack.hasDraft ? std::max(restingCapH, C) : restingCapH);
    p.stack.replyCap = std::min(C, capBase + p.threadH);
    p.threadTop = c.nH + turnTopPad;
    p.liveTop = p.threadTop + p.threadH;
}

void planCompose(ReplyPlan& p, const LayoutContext& c) {
    ReplyStack& s = p.stack;
    const Json& typeRow = valueIn(c.payload, "typeRow");
    s.composeShown = typeRow.is_boolean() ? typeRow.get<bool>() : !s.hasDraft;
    p.compose = composeRowHeight(c.payload, p.typo, c.tokens);
    s.entryStyle = p.compose.typeStyle;
    s.composeH = p.compose.height;
    s.composeGap = s.entryStyle == 21 ? 14 : 10;
    s.companionExtra = c.drawn == CompanionDrawn::panel && !s.hasDraft ? cmpSwitchReserve : 0;
    s.bottomPad = (s.composeShown && s.entryStyle == 21 ? 18 : 12) + s.companionExtra;
}

void planTranscript(Layout& layout, ReplyPlan& p, const LayoutContext& c, double& T) {
    std::string transcript = textIn(c.payload, "transcript");
    if (transcript.empty()) return;
    auto bub = labInteger(c.payload, "_bub");
    platform::Font font = bub && *bub == 3 ? c.tokens.uiFont(14) : p.typo.user;
    auto [tw, th] = userBubbleText(transcript, font, p.width, p.presence, liveUserCapH(font));
    Rect bubble{p.left + p.width - (tw + 22), T, tw + 22, th + BubblePresence::padV(p.presence)};
    auto via = viaLabel(valueIn(c.payload, "via"));
    std::optional<Rect> chip;
    if (via) chip = viaChipFrame(*via, bubble, p.left, viaChipFont(c.tokens));
    if (p.stack.threadMode) {
        p.liveRows.push_back({"live.user", bubble, "user", transcript, via});
        if (chip) p.liveRows.push_back({"live.via", *chip, "user", transcript, via});
    } else {
        layout.controls["transcript"] = bubble;
        if (chip) layout.controls["transcriptVia"] = *chip;
    }
    T = bubble.maxY() + turnGap + labGap(c.payload) +
        reactionExtraHeight(valueIn(c.payload, "transcriptReactions"), bubble.width);
}

void planTaken(Layout& layout, ReplyPlan& p, const LayoutContext& c, double& T, bool transcriptShown) {
    if (p.taken.empty()) return;
    const ReplyStack& s = p.stack;
    double top = transcriptShown ? T - turnGap - labGap(c.payload) + 6 : T;
    double composeRoom = s.composeShown ? s.composeH + s.composeGap : 0;
    double budget = std::max(s.replyCap - top - (46 + composeRoom) - s.bottomPad, 60.0);
    const platform::Font& font = p.typo.user;
    double cap = liveUserCapH(font);
    auto stack = queuedStack(p.taken, p.left, p.width, top, budget, font, p.presence, c.tokens, 0, "takenOverflow", cap);
    if (!(stack.height > 0)) return;
    if (p.stack.threadMode) {
        auto full = queuedStack(p.taken, p.left, p.width, top, std::numeric_limits<double>::max(), font, p.presence, c.tokens, 0,
                                "takenOverflow", cap);
        for (std::size_t n = 0; n < p.taken.size(); ++n) {
            auto frame = full.frames.find("queued" + std::to_string(n));
            if (frame == full.frames.end()) continue;
            p.liveRows.push_back(
                {"live.taken." + std::to_string(n) + ".user", frame->second, "user", textIn(p.taken[n], "text"), std::nullopt});
        }
        p.hiddenTaken = std::max(full.height - stack.height, 0.0);
    } else {
        layout.controls.insert(stack.frames.begin(), stack.frames.end());
        layout.takenOverflow = stack.overflow;
    }
    T = top + stack.height + turnGap + labGap(c.payload);
}

void planReply(ReplyPlan& p, const LayoutContext& c) {
    p.replyW = p.stack.threadMode ? rowTextW(p.width) : p.width;
    p.styledReply = p.typo.replyAttributed(p.replyText.empty() ? " " : p.replyText, c.tokens, true);
    p.stack.fullReply = std::max(snapLayoutHeight(*p.styledReply, p.replyW, p.typo.reply), 24.0);
}

void planBlocks(ReplyPlan& p, const LayoutContext& c) {
    ReplyStack& s = p.stack;
    p.receipt = textIn(c.payload, "actionReceipt");
    s.receiptShown = !p.receipt.empty();
    s.receiptH = std::ceil(boxHeight(c.tokens.uiFont(13))) + 2;
    if (auto sent = labInteger(c.payload, "_sent"); sent && *sent != 1) {
        s.receiptH = 16;
        s.receiptGap = 6;
        p.sentLook = *sent == 2 && p.draft && !p.receipt.empty();
        if (p.sentLook) s.receiptShown = false;
    }
    if (p.draft) {
        s.metaH = p.draft->meta.empty() ? 0 : 21;
        platform::Font bodyFont = c.tokens.uiFont(13);
        s.bodyH = TextMeasure::wrappedHeight(p.draft->body, bodyFont, std::max(p.width - 30, 20.0));
        if (p.editingDraft) s.bodyH = std::max(s.bodyH, draftPreviewBaseH);
        s.initialPreview = std::min(s.bodyH, draftPreviewBaseH);
        s.preview = s.initialPreview;
        s.bodyLine = std::max(std::ceil(boxHeight(bodyFont)), 1.0);
    }
    p.chips = chipNames(c.payload);
    s.chipsShown = !p.chips.empty();
    s.waitingH = queuedStack(p.waiting, p.left, p.width, 0, 60, p.typo.user, p.presence, c.tokens, 0).height;
    s.waitingShown = s.waitingH > 0;
    s.waitingTexts = static_cast<int>(p.waiting.size());
    p.contextItems = notifContextItems(c.payload);
    platform::Font contextFont = c.tokens.uiFont(12.5);
    s.contextDocH = notifContextRows(p.contextItems, p.width, contextFont).second;
    s.contextH = s.contextDocH > 0 ? std::min(std::ceil(boxHeight(contextFont)) + 16, s.contextDocH) : 0;
    s.contextShown = s.contextH > 0;
}

// The draft preview grows into the room a reply of height r leaves under H.
double grownPreview(const ReplyStack& s, double r) {
    if (!(s.preview < s.bodyH)) return s.preview;
    double room = s.replyCap - s.bottomPad - s.stackSum() - (s.top + r);
    if (!(room >= s.bodyLine)) return s.preview;
    double ceiling = std::min(std::max(std::ceil(s.bodyLine * draftPreviewMaxLines), draftPreviewBaseH), s.bodyH);
    double g = std::min(room + s.preview, ceiling);
    if (g < s.bodyH) g = wholeLines(g, s.bodyLine);
    return g >= s.preview ? g : s.preview;
}

double snappedReply(const ReplyPlan& p, double h) {
    if (p.stack.threadMode || !(h + 0.5 < p.stack.fullReply)) return h;
    return snapToWholeLine(*p.styledReply, p.replyW, h, p.typo.reply);
}

void planReplyTarget(ReplyPlan& p) {
    ReplyStack& s = p.stack;
    double g1 = grownPreview(s, s.fullReply);
    double capped = snappedReply(p, std::min(draftReplyCapH(p.typo.reply), s.fullReply));
    s.reply = s.fullReply;
    if (s.hasDraft) {
        double g2 = grownPreview(s, capped);
        if (g2 > g1 + 0.01) {
            s.reply = capped;
            s.preview = std::max(s.preview, g2);
            return;
        }
    }
    s.preview = std::max(s.preview, g1);
}

void fit(ReplyPlan& p, const LayoutContext& c) {
    ReplyFitMeasures m;
    m.snapReply = [&p](double h) { return snappedReply(p, h); };
    m.waitingHeightWithin = [&p, &c](double budget) {
        return queuedStack(p.waiting, p.left, p.width, 0, budget, p.typo.user, p.presence, c.tokens, 0).height;
    };
    m.userBoxH = boxHeight(p.typo.user);
    p.stack.replyMinLine = std::min(std::max(std::ceil(boxHeight(p.typo.reply)) + 1, 1.0), 24.0);
    fitReplyStack(p.stack, m);
}

} // namespace

void layoutReply(Layout& layout, const LayoutContext& c, const std::string& replyText, bool editingDraft) {
    ReplyPlan p;
    p.replyText = replyText;
    p.editingDraft = editingDraft;
    p.pending = flagIn(c.payload, "pending");
    p.pendingText = workingLineText(valueIn(c.payload, "workingLine"));
    p.draft = draftCardOf(c.payload);
    p.stack.hasDraft = p.draft.has_value();
    std::tie(p.taken, p.waiting) = QueuedLine::split(valueIn(c.payload, "queued"));

    planColumn(p, c);
    planThreadAndCaps(p, c);
    planCompose(p, c);
    double T = p.liveTop;
    bool transcriptShown = !textIn(c.payload, "transcript").empty();
    planTranscript(layout, p, c, T);
    planTaken(layout, p, c, T, transcriptShown);
    p.stack.top = T;
    planReply(p, c);
    planBlocks(p, c);
    planReplyTarget(p);
    if (c.drawn == CompanionDrawn::panel && transcriptShown == false && replyText.empty() && !p.draft && !p.pending &&
        !p.stack.threadMode && p.taken.empty()) {
        layout.controls["cmp.empty"] = {p.left, p.stack.top, p.width, cmpEmptyH};
        p.stack.top += cmpEmptyH;
    }
    fit(p, c);
    placeReply(layout, c, p);
}

} // namespace notch::LayoutEngine
