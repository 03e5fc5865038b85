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

// A row field read here must be among the fields the history stamp compares.
const Json& field(const Json& row, const char* key) {
    static const Json none;
    auto it = row.find(key);
    return it == row.end() ? none : *it;
}

// The row's string under `key`, in place; empty when missing or not a string.
const std::string& stringField(const Json& row, const char* key) {
    static const std::string none;
    const Json& value = field(row, key);
    return value.is_string() ? value.get_ref<const std::string&>() : none;
}

// Appends the key entries of window rows [first, end) to `key`.
void appendKey(HistKey& key, const std::vector<const Json*>& window, std::size_t first) {
    std::size_t n = window.size();
    key.who.reserve(n);
    key.text.reserve(n);
    key.via.reserve(n);
    key.meta.reserve(n);
    key.join.reserve(n);
    key.reactions.reserve(n);
    for (std::size_t i = first; i < n; ++i) {
        const Json& row = *window[i];
        key.who.push_back(stringField(row, "who"));
        key.text.push_back(stringField(row, "text"));
        key.via.push_back(viaLabel(field(row, "via")).value_or(""));
        key.meta.push_back(threadMetaLabel(field(row, "meta")));
        const Json& join = field(row, "join");
        key.join.push_back(join.is_boolean() && join.get<bool>());
        key.reactions.push_back(reactionMarkCount(field(row, "assistantReactions")));
    }
}

// Keeps the key entries of the first `count` rows only.
void truncateKey(HistKey& key, std::size_t count) {
    key.who.resize(count);
    key.text.resize(count);
    key.via.resize(count);
    key.meta.resize(count);
    key.join.resize(count);
    key.reactions.resize(count);
}

bool sameColumn(const HistKey& key, double contentX, double contentW, int presence, const std::string& typoKey) {
    return key.contentX == contentX && key.contentW == contentW && key.presence == presence && key.typo == typoKey;
}

// The label of `viaLabel` / `threadMetaLabel` as a view into the row, without copying.
std::string_view labelView(const Json& row, const char* key, std::size_t maxChars) {
    const Json& value = field(row, key);
    if (!value.is_string()) return {};
    std::string_view trimmed = platform::trimWhitespaceAndNewlines(value.get_ref<const std::string&>());
    // Every character takes at least one byte: a short label needs no breaking.
    return trimmed.size() <= maxChars ? trimmed : platform::graphemePrefix(trimmed, maxChars);
}

// Whether the window would give a key equal to `key`, compared in place: an
// unchanged history of 100,000 rows is compared on every streamed delta.
bool keyMatches(const HistKey& key, const std::vector<const Json*>& window, double contentX, double contentW, int presence,
                const std::string& typoKey) {
    if (!sameColumn(key, contentX, contentW, presence, typoKey) || key.text.size() != window.size()) return false;
    for (std::size_t i = 0; i < window.size(); ++i) {
        const Json& row = *window[i];
        const Json& join = field(row, "join");
        if (key.text[i] != stringField(row, "text") || key.who[i] != stringField(row, "who") ||
            key.via[i] != labelView(row, "via", viaMaxChars) || key.meta[i] != labelView(row, "meta", threadMetaMaxChars) ||
            key.join[i] != (join.is_boolean() && join.get<bool>()) ||
            key.reactions[i] != reactionMarkCount(field(row, "assistantReactions")))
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
               const RowColumn& col) {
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
    double h = measuredRowHeight(text, "user", wrap, col.typo, col.tokens, col.typoKey, sameLinesHeight) +
               BubblePresence::histPadV(col.presence);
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
                   const RowColumn& col) {
    const Json& joinValue = field(row, "join");
    bool join = joinValue.is_boolean() && joinValue.get<bool>();
    std::string meta = threadMetaLabel(field(row, "meta"));
    const platform::Font& font = col.titleFont;
    double tw = std::max(col.width - 24 - (join ? 72 : 0), 40.0);
    double th =
        std::min(std::max(TextMeasure::wrappedHeight(text, font, tw), 16.0), 2 * std::ceil(font.metrics().boundingHeight));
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
                const RowColumn& col) {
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
                    const RowColumn& col) {
    double h = measuredRowHeight(text, "vesk", rowTextW(col.width), col.typo, col.tokens, col.typoKey);
    out.push_back({rowKey(i, "vesk"), Rect{col.left, y, col.width, h}, "vesk", text, viaLabel(field(row, "via"))});
    return h + exchangeGap;
}

// Appends the rows of window rows [first, end), one a frame, with the first
// one's top at `y`, in window coordinates, to `rows`; notes where each row ends
// in `frameEnds` (counting from `framesBefore`) and `rowEnds`. Answers the
// bottom of the last row.
double buildRows(std::vector<ThreadRow>& rows, const std::vector<const Json*>& window, std::size_t first, double y,
                 std::size_t framesBefore, const RowColumn& col, std::vector<std::size_t>& frameEnds,
                 std::vector<double>& rowEnds) {
    rows.reserve(2 * (window.size() - first));
    for (std::size_t i = first; i < window.size(); ++i) {
        const Json& row = *window[i];
        const std::string& who = stringField(row, "who");
        const std::string& text = stringField(row, "text");
        if (who == "meeting")
            y += meetingRows(rows, i, row, text, y, col);
        else if (who == "call")
            y += callRows(rows, i, row, text, y, col);
        else if (who == "user")
            y += userRow(rows, i, row, text, y, col);
        else
            y += assistantRow(rows, i, row, text, y, col);
        frameEnds.push_back(framesBefore + rows.size());
        rowEnds.push_back(y);
    }
    return y;
}

// The runs holding the first `frames` rows of `runs`.
std::vector<SharedRows> prefixRuns(const std::vector<SharedRows>& runs, std::size_t frames) {
    std::vector<SharedRows> kept;
    for (const SharedRows& run : runs) {
        if (frames == 0) break;
        std::size_t count = std::min(run.count, frames);
        kept.push_back({run.rows, count});
        frames -= count;
    }
    return kept;
}

// Joins the newest runs while one is not much smaller than the run before it,
// so a history grown a row at a time stays in a few runs and each row is
// copied a few times at most.
void compactRuns(std::vector<SharedRows>& runs) {
    while (runs.size() >= 2 && runs[runs.size() - 2].count <= 2 * runs.back().count) {
        const SharedRows& a = runs[runs.size() - 2];
        const SharedRows& b = runs.back();
        auto joined = std::make_shared<std::vector<ThreadRow>>();
        joined->reserve(a.count + b.count);
        joined->insert(joined->end(), a.rows->begin(), a.rows->begin() + static_cast<std::ptrdiff_t>(a.count));
        joined->insert(joined->end(), b.rows->begin(), b.rows->begin() + static_cast<std::ptrdiff_t>(b.count));
        std::size_t count = joined->size();
        runs.pop_back();
        runs.back() = {std::move(joined), count};
    }
}

// How many leading window rows the memo holds unchanged, read from stamp ids.
std::size_t keptRows(const HistoryMemo& memo, const std::vector<std::uint64_t>& ids) {
    const std::vector<std::uint64_t>& before = *memo.rowIds;
    std::size_t n = std::min(before.size(), ids.size());
    return static_cast<std::size_t>(
        std::mismatch(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(n), ids.begin()).first - before.begin());
}

} // namespace

HistThread historyThread(const std::vector<const Json*>& window, double contentX, double contentW, int presence,
                         const TypoSpec& typo, const Tokens& tokens, std::shared_ptr<const std::vector<std::uint64_t>> ids) {
    HistoryMemo& memo = historyMemo();
    std::string typoKey = typo.histKey(tokens);
    std::size_t kept = 0;
    if (ids && memo.rowIds && memo.key && sameColumn(*memo.key, contentX, contentW, presence, typoKey)) {
        kept = memo.rowIds == ids ? ids->size() : keptRows(memo, *ids);
        if (kept == window.size() && kept == memo.rowIds->size()) return {memo.rows, memo.docH};
    } else if (memo.key && keyMatches(*memo.key, window, contentX, contentW, presence, typoKey)) {
        memo.rowIds = ids;
        return {memo.rows, memo.docH};
    }
    ++memo.measurePasses;
    RowColumn col{contentX,           contentW, presence, typo, tokens, typoKey, tokens.uiFont(13, FontWeight::semibold),
                  viaChipFont(tokens)};

    // The rows before `kept` stay as they are; the rest are built after them.
    if (kept == 0) {
        memo.key = HistKey{};
        memo.rows.clear();
    } else {
        truncateKey(*memo.key, kept);
        memo.rows = prefixRuns(memo.rows, memo.frameEnds[kept - 1]);
    }
    std::size_t framesBefore = kept == 0 ? 0 : memo.frameEnds[kept - 1];
    double top = kept == 0 ? 0 : memo.rowEnds[kept - 1];
    memo.frameEnds.resize(kept);
    memo.rowEnds.resize(kept);
    HistKey& key = *memo.key;
    appendKey(key, window, kept);
    key.contentX = contentX;
    key.contentW = contentW;
    key.presence = presence;
    key.typo = typoKey;

    std::vector<ThreadRow> built;
    double bottom = buildRows(built, window, kept, top, framesBefore, col, memo.frameEnds, memo.rowEnds);
    // Into the thread document, which starts at the column's gutter.
    for (ThreadRow& row : built) row.rect.x -= contentX - threadGutter;
    if (!built.empty()) {
        std::size_t count = built.size();
        memo.rows.push_back({std::make_shared<const std::vector<ThreadRow>>(std::move(built)), count});
        compactRuns(memo.rows);
    }
    memo.docH = window.empty() ? 0 : bottom + 10;
    memo.rowIds = std::move(ids);
    return {memo.rows, memo.docH};
}

void adoptBackingScale(double scale) {
    double before = surfaceBackingScale;
    setSurfaceBackingScale(scale);
    if (surfaceBackingScale != before) resetHistMemo();
}

} // namespace notch::LayoutEngine
