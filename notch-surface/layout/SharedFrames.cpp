/*
 * Computes frames that several surface states share, from plain numbers, payload values and
 * measured text, and keeps no state between calls. Most builders return a map keyed by control
 * name, which callers merge into their layout, and leave out what does not fit. queuedStack also
 * reports its height and how many lines it left out, so that a caller can move its cursor on. For
 * the compose row, composeRowHeight settles style, rows and height first, and composeRowFrames
 * then splits that height into field and button.
 */
#include "notch-surface/layout/SharedFrames.h"

#include "notch-surface/layout/LayoutContext.h"
#include "notch-surface/layout/ReactionExtent.h"
#include "notch-surface/layout/TextMeasure.h"
#include "notch-surface/wire/BubblePresence.h"
#include "notch-surface/wire/EscHint.h"
#include "notch-surface/wire/EscKeycap.h"
#include "notch-surface/wire/LabKeys.h"
#include "notch-surface/wire/Leading.h"

#include <algorithm>
#include <cmath>

namespace notch::LayoutEngine {
namespace {

using platform::FontWeight;
using platform::Rect;

struct StackLine {
    std::string text;
    platform::Json reactions;
};

// Items without text are dropped here, so slot numbers and the overflow count in queuedStack run
// over the kept lines, not over the items passed in.
std::vector<StackLine> stackLines(const std::vector<platform::Json>& items) {
    std::vector<StackLine> lines;
    for (const auto& item : items) {
        std::string text = textIn(item, "text");
        if (text.empty()) continue;
        platform::Json reactions = platform::Json::array();
        if (auto it = item.find("assistantReactions"); it != item.end() && it->is_array())
            for (const auto& mark : *it)
                if (mark.is_object()) reactions.push_back(mark);
        lines.push_back({std::move(text), std::move(reactions)});
    }
    return lines;
}

// Halves go away from zero: 7.5 gives 8 and -7.5 gives -8.
double roundHalfAway(double v) { return std::round(v); }

} // namespace

// Stacks right-aligned bubbles from `top` until one does not fit, then sums up the rest in a
// single overflow row. The first line gets a frame even when it has to be cut, so a stack with any
// text and a positive maxH is never empty.
StackResult queuedStack(const std::vector<platform::Json>& items, double contentX, double contentW, double top, double maxH,
                        const platform::Font& font, int presence, const Tokens&, int slotBase, const std::string& overflowKey,
                        std::optional<double> maxTextH) {
    StackResult result;
    auto lines = stackLines(items);
    if (!(maxH > 0) || lines.empty()) return result;
    double x = contentX, w = contentW, r = x + w;
    double o = std::ceil(font.metrics().boundingHeight) + 8;
    double m = w * (presence >= 1 ? 0.75 : 0.68);
    // What an overflow row would need: its height plus the 6 point gap above it.
    double reserve = o + 6;
    double padV = BubblePresence::padV(presence);
    double leading = Leading::bubble(font);
    double y = top;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto& line = lines[i];
        double tw = std::min(std::ceil(TextMeasure::width(line.text, font)) + 8, m);
        // With presence the text wraps 6 points narrower than its box, but not below 20.
        // userBubbleText uses the same widths, so the two must change together.
        double wrapW = presence >= 1 ? std::max(tw - 6, 20.0) : tw;
        double textH = TextMeasure::wrappedHeight(line.text, font, wrapW, leading);
        if (maxTextH) textH = std::min(textH, *maxTextH);
        double bubbleW = tw + 22, bubbleH = textH + padV;
        double e = reactionExtraHeight(line.reactions, bubbleW);
        double gap = i == 0 ? 0 : 6;
        bool more = i + 1 < lines.size();
        // A line with others after it must also leave room for the overflow row. Take maxH 100, a
        // reserve of 30 and bubbles of 40 without reactions: two lines both fit, as 40 + 6 + 40 is
        // 86, but with three the second would need 116, so the stack stops after the first and
        // counts 2 as overflow.
        bool fits = (y - top) + gap + bubbleH + e <= maxH && (!more || (y - top) + gap + bubbleH + e + reserve <= maxH);
        std::string key = "queued" + std::to_string(slotBase + static_cast<int>(i));
        if (fits) {
            y += gap;
            result.frames[key] = {r - bubbleW, y, bubbleW, bubbleH};
            y += bubbleH + e;
            continue;
        }
        if (i == 0) {
            // The cut bubble gives up height for its reactions and the overflow row, but keeps at
            // least 1 point.
            double cutH = std::min(std::max(maxH - (more ? reserve : 0) - e, 1.0), bubbleH);
            result.frames[key] = {r - bubbleW, y, bubbleW, cutH};
            y += cutH + e;
            // A cut first line is still shown, so it is not counted. In the branch below the line
            // that failed gets no frame and counts itself.
            result.overflow = static_cast<int>(lines.size() - i - 1);
        } else {
            result.overflow = static_cast<int>(lines.size() - i);
        }
        break;
    }
    // More than 7 points means the 6 point gap plus over 1 point of row; with less, the count is
    // reported but has no frame.
    if (result.overflow > 0 && maxH - (y - top) > 7) {
        y += 6;
        double h = std::min(std::max(maxH - (y - top), 1.0), o);
        result.frames[overflowKey] = {x, y, w, h};
        y += h;
    }
    // The 1 point floor plus tall reactions can carry y past maxH, so the reported height is
    // capped.
    result.height = std::min(y - top, maxH);
    return result;
}

std::vector<std::string> chipNames(const platform::Json& payload) {
    std::vector<std::string> names;
    if (!payload.is_object()) return names;
    auto it = payload.find("chips");
    if (it == payload.end() || !it->is_array()) return names;
    // One entry that is not a string rejects the whole list, while empty strings are merely
    // skipped: ["A", 3] gives no chips, ["A", ""] gives one.
    for (const auto& entry : *it)
        if (!entry.is_string()) return {};
    for (const auto& entry : *it)
        if (!entry.get_ref<const std::string&>().empty()) names.push_back(entry.get<std::string>());
    return names;
}

Frames chipRowFrames(const std::vector<std::string>& names, double contentX, double contentW, double y, const Tokens& tokens) {
    Frames frames;
    if (names.empty() || !(contentW > 0)) return frames;
    platform::Font font = chipFont(tokens);
    double x = contentX, w = contentW, r = x + w;
    // Sized for "+99" whatever the real count is, so the width can be reserved before the count is
    // known.
    double mw = std::ceil(TextMeasure::width("+99", font)) + 20;
    std::size_t k = std::min<std::size_t>(names.size(), chipRowMax);
    // One name may fill the row, two get half each, and three or more are capped at a third: 100
    // points each in a row of 300.
    double cap = w / static_cast<double>(std::min<std::size_t>(std::max<std::size_t>(k, 1), 3));
    double cx = x;
    std::size_t placed = 0;
    for (std::size_t j = 0; j < k; ++j) {
        double cw = std::min(std::ceil(TextMeasure::width(names[j], font)) + 32, cap);
        // Each chip but the last candidate must leave room for the "more" chip after it.
        double reserve = j + 1 < k ? 8 + mw : 0;
        if (cx + cw + reserve > r) break;
        frames["chip." + std::to_string(j)] = {cx, y, cw, chipRowH};
        cx += cw + 8;
        ++placed;
    }
    if (placed == 0) {
        // Reached when even the first chip did not fit beside its reserve. In a row of 90 with two
        // long names and mw at 40, the cap of 45 plus 48 is too wide, so the chip gets 42 and the
        // "more" chip the last 40.
        double cw = std::max(w - (k > 1 ? mw + 8 : 0), 24.0);
        frames["chip.0"] = {x, y, cw, chipRowH};
        cx = x + cw + 8;
        placed = 1;
    }
    // Names beyond chipRowMax count as well: seven names with two placed give 5.
    std::size_t overflow = names.size() - placed;
    double moreW = std::min(std::max(r - cx, 0.0), mw);
    if (overflow > 0 && moreW >= 16) frames["chipMore"] = {cx, y, moreW, chipRowH};
    return frames;
}

// The dot in the prefix keeps "chipMore" out of the count.
int chipDrawnCount(const Frames& frames) {
    return static_cast<int>(
        std::count_if(frames.begin(), frames.end(), [](const auto& kv) { return kv.first.rfind("chip.", 0) == 0; }));
}

Frames escKeycapFrames(int, double barX, double barW, double padH, const Rect& notchLocal, double notchH, const Tokens& tokens) {
    Frames frames;
    platform::Font keyFont = tokens.uiFont(EscKeycap::font, FontWeight::medium);
    platform::Font textFont = tokens.uiFont(11);
    double kw = EscKeycap::glyphWidth(keyFont, EscHint::key(tokens)) + 8;
    double lw = std::ceil(TextMeasure::width(EscHint::tail(tokens), textFont)) + 4;
    double right = barX + barW - padH;
    double labelX = right - lw;
    // Laid out from the right edge leftwards: label, 3 points, key. The key's left edge then
    // decides whether the pair clears the notch by more than 10 points.
    double keyX = labelX - 3 - kw;
    if (keyX <= notchLocal.maxX() + 10) return frames;
    platform::FontMetrics tm = textFont.metrics(), km = keyFont.metrics();
    double lh = std::ceil(tm.ascender - tm.descender);
    double kh = roundHalfAway(km.xHeight + 7);
    double ly = roundHalfAway((notchH - lh) / 2);
    // Centres the key on the lower-case letters, not on the line box: baseline, up half an
    // x-height, up half the key. With ly 8, ascender 11, x-height 6 and kh 13 the key starts at
    // 9.5.
    double ky = ly + tm.ascender - km.xHeight / 2 - kh / 2;
    frames["escLabel"] = {labelX, ly, lw, lh};
    frames["escKey"] = {keyX, ky, kw, kh};
    double top = std::min(ky, ly);
    // The box around key and label together, whichever of them reaches higher or lower.
    frames["escUnit"] = {keyX, top, right - keyX, std::max(ky + kh, ly + lh) - top};
    return frames;
}

int composeRows(const platform::Json& payload) {
    auto rows = numberOf(payload, "composeRows");
    // Non-finite numbers are turned away before the cast to int. Fractions are cut and the range
    // is clamped, so 2.9 gives 2 and -3 gives 1.
    if (!rows || !std::isfinite(*rows)) return 1;
    return static_cast<int>(std::clamp(std::trunc(*rows), 1.0, double(maxComposeRows)));
}

double composeLineHeight(int typeStyle, const TypoSpec& typo, const Tokens& tokens) {
    platform::Font font = typeStyle == 20                        ? tokens.uiFont(14)
                          : typeStyle == 21                      ? tokens.uiFont(16)
                          : (typeStyle >= 12 && typeStyle <= 14) ? typo.user
                                                                 : tokens.uiFont(13);
    return std::ceil(font.metrics().boundingHeight) + 2;
}

ComposeRowHeight composeRowHeight(const platform::Json& payload, const TypoSpec& typo, const Tokens& tokens) {
    ComposeRowHeight result;
    double base = 54;
    // Without a finite "_type", the default style 21 and its base of 54 stay in force.
    if (auto style = labNumber(payload, "_type"); style && std::isfinite(*style)) {
        result.typeStyle = static_cast<int>(std::clamp(std::trunc(*style), -1e6, 1e6));
        int s = result.typeStyle;
        base = (s >= 11 && s <= 14) ? 30 : s == 20 ? 34 : s == 21 ? 54 : 26;
    }
    result.rows = composeRows(payload);
    // The base covers the first row and each further one adds a line: style 20 with three rows and
    // a line height of 19 gives 34 + 38 = 72.
    result.height = base + (result.rows - 1) * composeLineHeight(result.typeStyle, typo, tokens);
    return result;
}

std::pair<Rect, Rect> composeRowFrames(double contentX, double contentW, double y, double height, int rows, double leadW,
                                       int style) {
    double x = contentX, w = contentW, h = height;
    // The 10 point gap is added only when something leads the field.
    double lead = x + leadW + (leadW > 0 ? 10 : 0);
    // Style 21 puts the button inside the field, 12 points from its right edge. With content from
    // 0 to 300 and a lead of 60, the field runs from 76 to 294 and the button from 252 to 282.
    if (style == 21) {
        Rect field{lead + 6, y, std::max(x + w - 6 - (lead + 6), 80.0), h};
        double top = rows <= 1 ? field.midY() - 15 : field.maxY() - 12 - 30;
        return {field, {field.maxX() - 12 - 30, top, 30, 30}};
    }
    // Other styles keep 38 points free at the right: the 30 point button and 8 between. With
    // several rows the button stays at the bottom.
    Rect field{lead, y, std::max(x + w - 38 - lead, 40.0), h};
    double sh = std::min(h, 30.0);
    double top = rows <= 1 ? y + (h - sh) / 2 : y + h - sh;
    return {field, {x + w - 30, top, 30, sh}};
}

Frames dropActionFrames(double contentX, double contentW, double y, const std::string& recordLabel, const std::string& typeLabel,
                        const Tokens& tokens) {
    Frames frames;
    platform::Font font = tokens.uiFont(12.5, FontWeight::semibold);
    double labelW = std::max(std::ceil(TextMeasure::width(recordLabel, font)), std::ceil(TextMeasure::width(typeLabel, font)));
    // Both buttons take the wider label's width, limited to half the row less the gap. Below 44
    // points neither is placed.
    double width = std::min(std::max(labelW + 34, dropActionMinW), (contentW - dropActionGap) / 2);
    if (!(width >= 44)) return frames;
    frames["dropRecord"] = {contentX + contentW - width, y, width, dropActionH};
    frames["dropType"] = {contentX + contentW - 2 * width - dropActionGap, y, width, dropActionH};
    return frames;
}

std::optional<Rect> replyCopyChipRect(SurfaceState state, const Frames& controls, double labelWidth) {
    if (state != SurfaceState::reply) return std::nullopt;
    auto it = controls.find("replyBody");
    if (it == controls.end()) return std::nullopt;
    const Rect& body = it->second;
    // The 38 point minimum wins over a narrow body: a body of 40 would allow 32 but still gets 38.
    double width = std::min(std::max(body.width - 8, 38.0), std::max(std::ceil(labelWidth) + 16, 38.0));
    return Rect{body.maxX() - width, body.minY(), width, copyChipHeight};
}

} // namespace notch::LayoutEngine
