#include "notch-surface/layout/HistoryThread.h"

#include "notch-surface/layout/LayoutEngine.h"
#include "notch-surface/layout/ReactionExtent.h"
#include "notch-surface/layout/TextMeasure.h"
#include "notch-surface/wire/BubblePresence.h"
#include "notch-surface/wire/PixelSnap.h"
#include "platform/core/Text.h"
#include "platform/text/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace notch::LayoutEngine {
namespace {

using platform::FontWeight;
using platform::Json;
using platform::Rect;

const Json& field(const Json& row, const char* key)
{
    static const Json none;
    auto it = row.find(key);
    return it == row.end() ? none : *it;
}

// The row's string under `key`, in place; empty when missing or not a string.
const std::string& stringField(const Json& row, const char* key)
{
    static const std::string none;
    const Json& value = field(row, key);
    return value.is_string() ? value.get_ref<const std::string&>() : none;
}

HistKey keyOf(const std::vector<const Json*>& window, double contentX, double contentW, int presence,
    const std::string& typoKey)
{
    HistKey key;
    std::size_t n = window.size();
    key.who.reserve(n);
    key.text.reserve(n);
    key.via.reserve(n);
    key.meta.reserve(n);
    key.join.reserve(n);
    key.reactions.reserve(n);
    for (const Json* row : window) {
        key.who.push_back(stringField(*row, "who"));
        key.text.push_back(stringField(*row, "text"));
        key.via.push_back(viaLabel(field(*row, "via")).value_or(""));
        key.meta.push_back(threadMetaLabel(field(*row, "meta")));
        const Json& join = field(*row, "join");
        key.join.push_back(join.is_boolean() && join.get<bool>());
        key.reactions.push_back(reactionMarkCount(field(*row, "assistantReactions")));
    }
    key.contentX = contentX;
    key.contentW = contentW;
    key.presence = presence;
    key.typo = typoKey;
    return key;
}

// The label of `viaLabel` / `threadMetaLabel` as a view into the row, without copying.
std::string_view labelView(const Json& row, const char* key, std::size_t maxChars)
{
    const Json& value = field(row, key);
    if (!value.is_string()) return {};
    std::string_view trimmed = platform::trimWhitespaceAndNewlines(value.get_ref<const std::string&>());
    // Every character takes at least one byte: a short label needs no breaking.
    return trimmed.size() <= maxChars ? trimmed : platform::graphemePrefix(trimmed, maxChars);
}

// Whether the window would give a key equal to `key`, compared in place: an
// unchanged history of 100,000 rows is compared on every streamed delta.
bool keyMatches(const HistKey& key, const std::vector<const Json*>& window, double contentX, double contentW,
    int presence, const std::string& typoKey)
{
    if (key.contentX != contentX || key.contentW != contentW || key.presence != presence || key.typo != typoKey
        || key.text.size() != window.size())
        return false;
    for (std::size_t i = 0; i < window.size(); ++i) {
        const Json& row = *window[i];
        const Json& join = field(row, "join");
        if (key.text[i] != stringField(row, "text") || key.who[i] != stringField(row, "who")
            || key.via[i] != labelView(row, "via", viaMaxChars) || key.meta[i] != labelView(row, "meta", threadMetaMaxChars)
            || key.join[i] != (join.is_boolean() && join.get<bool>())
            || key.reactions[i] != reactionMarkCount(field(row, "assistantReactions")))
            return false;
    }
    return true;
}

// What the row builder needs besides the rows themselves.
struct RowColumn {
    double left = 0, width = 0;
    int presence = 0;
    const TypoSpec& typo;
    const Tokens& tokens;
    const std::string& typoKey;
    // The title font of meeting and call rows and the via chip's font, looked up once for all rows.
    platform::Font titleFont;
    platform::Font viaFont;
    double right() const { return left + width; }
};

std::string rowKey(std::size_t i, const char* part) { return "hist." + std::to_string(i) + "." + part; }

double userRow(std::vector<ThreadRow>& out, std::size_t i, const Json& row, const std::string& text, double y,
    const RowColumn& col)
{
    // The line is laid out unwrapped only when its width is not known yet. When
    // the bubble then holds it on those lines, wrapping would change nothing, so
    // the same layout gives its height.
    std::optional<Rect> unwrapped;
    double w = TextMeasure::width(text, col.typo.histUser, [&] {
        unwrapped = platform::TextLayout::measure(col.typo.rowAttributed(text, col.tokens, "user"), 0);
        return unwrapped->width;
    });
    double b = std::min(std::ceil(w) + 8, 0.75 * col.width);
    double wrap = std::max(b - 4, 20.0);
    std::optional<double> sameLinesHeight;
    if (unwrapped && w <= wrap) sameLinesHeight = unwrapped->height;
    double h = measuredRowHeight(text, "user", wrap, col.typo, col.tokens, col.typoKey, sameLinesHeight)
        + BubblePresence::histPadV(col.presence);
    Rect bubble{col.right() - (b + 20), y, b + 20, h};
    std::optional<std::string> via = viaLabel(field(row, "via"));
    out.push_back({rowKey(i, "user"), bubble, "user", text, via});
    if (via)
        if (auto chip = viaChipFrame(*via, bubble, col.left, col.viaFont))
            out.push_back({rowKey(i, "via"), *chip, "user", text, via});
    return h + turnGap + reactionExtraHeight(field(row, "assistantReactions"), b + 20);
}

// A meeting is split into one row per frame, each with the text it shows.
double meetingRows(std::vector<ThreadRow>& out, std::size_t i, const Json& row, const std::string& text, double y,
    const RowColumn& col)
{
    const Json& joinValue = field(row, "join");
    bool join = joinValue.is_boolean() && joinValue.get<bool>();
    std::string meta = threadMetaLabel(field(row, "meta"));
    const platform::Font& font = col.titleFont;
    double tw = std::max(col.width - 24 - (join ? 72 : 0), 40.0);
    double th = std::min(std::max(TextMeasure::wrappedHeight(text, font, tw), 16.0),
        2 * std::ceil(font.metrics().boundingHeight));
    double mh = meta.empty() ? 0 : 14;
    double s = th + (mh > 0 ? mh + 3 : 0);
    double ch = std::max(s + 22, 42.0);
    auto add = [&](const char* part, Rect rect, const std::string& shown) {
        out.push_back({rowKey(i, part), rect, "meeting", shown, std::nullopt});
    };
    add("meetingCard", {col.left, y, col.width, ch}, text);
    add("meeting", {col.left + 12, y + (ch - s) / 2, tw, th}, text);
    if (mh > 0) add("meetingMeta", {col.left + 12, y + (ch - s) / 2 + th + 3, tw, 14}, meta);
    if (join) add("join", {col.right() - 72, y + (ch - 26) / 2, 60, 26}, text);
    return ch + exchangeGap;
}

double callRows(std::vector<ThreadRow>& out, std::size_t i, const Json& row, const std::string& text, double y,
    const RowColumn& col)
{
    const platform::Font& font = col.titleFont;
    auto add = [&](const char* part, Rect rect, std::string shown) {
        out.push_back({rowKey(i, part), rect, "call", std::move(shown), std::nullopt});
    };
    add("callTile", {col.left, y + 1, 28, 28}, "");
    double x = col.left + 38;
    double cw = std::min(std::max(col.right() - x, 0.0), std::ceil(TextMeasure::width(text, font)) + 6);
    add("call", {x, y + 6, cw, 18}, text);
    std::string meta = threadMetaLabel(field(row, "meta"));
    if (!meta.empty() && col.right() - (x + cw) > 24) add("callMeta", {x + cw, y + 6, col.right() - (x + cw), 18}, "· " + meta);
    return 60;
}

double assistantRow(std::vector<ThreadRow>& out, std::size_t i, const Json& row, const std::string& text, double y,
    const RowColumn& col)
{
    double h = measuredRowHeight(text, "vesk", rowTextW(col.width), col.typo, col.tokens, col.typoKey);
    out.push_back({rowKey(i, "vesk"), Rect{col.left, y, col.width, h}, "vesk", text, viaLabel(field(row, "via"))});
    return h + exchangeGap;
}

// The rows of the window, one a frame, in window coordinates with the first
// row's top at 0, and the height of the document they make.
std::pair<std::vector<ThreadRow>, double> buildRows(const std::vector<const Json*>& window, const RowColumn& col)
{
    std::vector<ThreadRow> rows;
    rows.reserve(2 * window.size());
    double y = 0;
    for (std::size_t i = 0; i < window.size(); ++i) {
        const Json& row = *window[i];
        const std::string& who = stringField(row, "who");
        const std::string& text = stringField(row, "text");
        if (who == "meeting") y += meetingRows(rows, i, row, text, y, col);
        else if (who == "call") y += callRows(rows, i, row, text, y, col);
        else if (who == "user") y += userRow(rows, i, row, text, y, col);
        else y += assistantRow(rows, i, row, text, y, col);
    }
    return {std::move(rows), window.empty() ? 0 : y + 10};
}

} // namespace

HistThread historyThread(const std::vector<const Json*>& window, double contentX, double contentW, int presence,
    const TypoSpec& typo, const Tokens& tokens)
{
    HistoryMemo& memo = historyMemo();
    std::string typoKey = typo.histKey(tokens);
    if (memo.key && keyMatches(*memo.key, window, contentX, contentW, presence, typoKey))
        return {memo.rows, memo.docH};
    HistKey key = keyOf(window, contentX, contentW, presence, typoKey);
    ++memo.measurePasses;
    RowColumn col{contentX, contentW, presence, typo, tokens, typoKey, tokens.uiFont(13, FontWeight::semibold),
        viaChipFont(tokens)};
    auto [rows, docH] = buildRows(window, col);
    // Into the thread document, which starts at the column's gutter.
    for (ThreadRow& row : rows) row.rect.x -= contentX - threadGutter;
    memo.key = std::move(key);
    memo.rows = std::make_shared<const std::vector<ThreadRow>>(std::move(rows));
    memo.docH = docH;
    return {memo.rows, memo.docH};
}

void adoptBackingScale(double scale)
{
    double before = surfaceBackingScale;
    setSurfaceBackingScale(scale);
    if (surfaceBackingScale != before) resetHistMemo();
}

} // namespace notch::LayoutEngine
