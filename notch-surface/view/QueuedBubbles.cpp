/*
 * Paints the queued lines as bubbles in two passes over one list, and the bubbles of departures
 * that are fading out. The pass with lifted set takes the slots in liftedSlots; the other takes
 * the remaining slots and the overflow counts, so a line belongs to exactly one pass. Frames come
 * from riding and fades from arrivalAlpha, looked up by the same key. Bubbles of both kinds end in
 * paintQueuedBubble, which fades each as one piece.
 */
#include "notch-surface/view/AssistantReactionBadge.h"
#include "notch-surface/view/NotchView.h"
#include "notch-surface/wire/BubblePresence.h"
#include "notch-surface/wire/Leading.h"
#include "notch-surface/wire/V4.h"
#include "platform/gfx/Path.h"
#include "platform/text/AttributedString.h"
#include "platform/text/TextBox.h"

#include <algorithm>
#include <string>

namespace notch {

using platform::Rect;

namespace {

constexpr double bubbleRadius = 10;
constexpr double faint = 0.001;

bool readable(const Rect& frame) { return frame.width > 8 && frame.height > 6; }

// Everything at or below `top` is cut away.
void clipAbove(platform::GraphicsContext& context, double top) { context.clipToRect({-10000, -10000, 20000, top + 10000}); }

// The search resumes after the inserted digits, so it moves forward on each turn. With a count of
// 3, "+{n} more waiting" becomes "+3 more waiting".
std::string replacingCount(std::string text, int count) {
    const std::string mark = "{n}", value = std::to_string(count);
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size())) {
        text.replace(at, mark.size(), value);
    }
    return text;
}

} // namespace

Rect NotchView::queuedTextFrame(const Rect& bubble, const platform::Font& font, int presence) {
    Rect t = BubblePresence::queuedTextRect(bubble, font, presence);
    // Two points come off each side, so a text rect 100 wide at x 20 becomes 96 wide at x 22. The
    // height runs to the bubble's bottom edge, not to the text rect's own, and neither size goes
    // below 0.
    return {t.minX() + 2, t.minY(), std::max(t.width - 4, 0.0), std::max(bubble.maxY() - t.minY(), 0.0)};
}

platform::TextAttributes NotchView::queuedTextAttributes(const platform::Font& font, double lineSpacing,
                                                         const platform::Color& ink) {
    platform::TextAttributes attributes;
    attributes.font = font;
    attributes.foreground = ink;
    platform::ParagraphStyle style;
    style.alignment = platform::TextAlignment::right;
    style.lineBreakMode = platform::LineBreakMode::wordWrapping;
    style.lineSpacing = std::max(lineSpacing, 0.0);
    attributes.paragraphStyle = style;
    return attributes;
}

void NotchView::paintQueuedBubble(platform::GraphicsContext& g, const Rect& frame, const std::string& text, double alpha,
                                  const platform::Json* marks) const {
    const platform::Font font = queuedFont ? *queuedFont : tokens.uiFont(13.5, platform::FontWeight::medium);
    // Production mode decides first, whatever the design; the dark ink needs both the classic
    // design and a light surface.
    const platform::Color ink = queuedPresence == BubblePresence::productionMode                     ? V4::bubbleInk()
                                : tokens.design == SurfaceDesign::classic && tokens.isLightSurface() ? Tokens::lightInk()
                                                                                                     : platform::Color::white();
    // Fill, text and badge are composited at full strength and faded once when the group ends.
    // Fading them one by one would let the fill show through half-faded text.
    g.save();
    g.beginTransparencyGroup();
    platform::Path bubble;
    bubble.addRoundedRect(frame, bubbleRadius);
    g.fill(bubble, BubblePresence::fill(
                       queuedPresence, [this](double a) { return tokens.chrome(a); }, tokens.teal));
    platform::AttributedString body(text, queuedTextAttributes(font, Leading::bubble(font), ink));
    platform::drawTextInRect(g, body, queuedTextFrame(frame, font, queuedPresence));
    if (marks) {
        auto read = AssistantReactionMark::list(*marks);
        if (!read.empty()) AssistantReactionBadge::draw(g, read, frame, tokens.chrome(0.1), tokens.chrome(0.2));
    }
    g.endTransparencyGroup(alpha);
    g.restore();
}

void NotchView::drawQueuedBubbles(platform::GraphicsContext& g, bool lifted) {
    g.save();
    // The live row's top cuts the bubbles off, so one that rides across that edge is painted only
    // above it.
    if (liveRowTop) clipAbove(g, *liveRowTop);
    for (std::size_t i = 0; i < queuedLines.size(); ++i) {
        const int slot = static_cast<int>(i);
        if (liftedSlots.contains(slot) != lifted) continue;
        const std::string key = "queued" + std::to_string(i);
        auto frame = riding(key);
        if (!frame || !readable(*frame)) continue;
        double arrival = 1;
        // A key without an entry counts as fully arrived; an entry at or near 0 skips the bubble
        // altogether.
        if (auto found = arrivalAlpha.find(key); found != arrivalAlpha.end()) {
            if (found->second <= faint) continue;
            arrival = found->second;
        }
        const QueuedLine& line = queuedLines[i];
        // Lifted bubbles leave inlineAlpha out, so they keep their strength while the inline
        // content fades.
        paintQueuedBubble(g, *frame, line.text, arrival * queuedInkAlpha(line) * (lifted ? 1 : inlineAlpha), &line.reactions);
    }
    // The counts belong to the inline pass alone; drawing them in both passes would paint them
    // twice.
    if (!lifted) {
        struct Count {
            const char* key;
            int count;
            const char* fallback;
        } counts[] = {{"queuedOverflow", queuedOverflow, " more waiting"}, {"takenOverflow", takenOverflow, " more"}};
        const char* stringKeys[] = {"queuedMore", "takenMore"};
        for (std::size_t c = 0; c < 2; ++c) {
            const Count& count = counts[c];
            // A count of 0 or less never asks for a frame, and a missing frame drops the label.
            auto frame = count.count > 0 ? riding(count.key) : std::nullopt;
            if (!frame) continue;
            double arrival = 1;
            if (auto found = arrivalAlpha.find(count.key); found != arrivalAlpha.end()) {
                if (found->second <= faint) continue;
                arrival = found->second;
            }
            auto pushed = tokens.strings.find(stringKeys[c]);
            const std::string text = replacingCount(
                pushed != tokens.strings.end() ? pushed->second : std::string("+{n}") + count.fallback, count.count);
            const platform::Color ink =
                tokens.design == SurfaceDesign::classic && tokens.isLightSurface() ? Tokens::lightInk() : tokens.serifText;
            platform::TextAttributes attributes;
            attributes.font = tokens.uiFont(11);
            // The three factors multiply: with inlineAlpha 1 and an arrival of 0.5 the label is
            // drawn at 0.15.
            attributes.foreground = ink.withAlpha(inlineAlpha * 0.3 * arrival);
            platform::ParagraphStyle style;
            style.alignment = platform::TextAlignment::right;
            attributes.paragraphStyle = style;
            platform::drawTextInRect(g, platform::AttributedString(text, attributes), *frame);
        }
    }
    g.restore();
}

void NotchView::drawDepartures(platform::GraphicsContext& g) {
    if (departures.empty()) return;
    g.save();
    std::optional<double> top = liveRowTop;
    // When both tops are set the smaller y wins, so departures stay above whichever live part
    // begins higher up.
    if (answerLiveTop) top = top ? std::min(*top, *answerLiveTop) : *answerLiveTop;
    if (top) clipAbove(g, *top);
    for (const auto& departure : departures) {
        if (departure.alpha > faint && readable(departure.rect)) {
            // A departure brings its own text, rect and alpha and is painted without reactions.
            paintQueuedBubble(g, departure.rect, departure.text, departure.alpha * inlineAlpha, nullptr);
        }
    }
    g.restore();
}

} // namespace notch
