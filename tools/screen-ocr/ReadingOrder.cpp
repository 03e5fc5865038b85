/*
 * Sorts recognised text boxes into reading order and joins their best readings into one
 * length-limited text. Each box gets a strip number from its top edge, with a strip height taken
 * from the median box height. assemble sorts first, so when the limit is reached it is the end of
 * the reading order that is lost.
 */
#include "tools/screen-ocr/ReadingOrder.h"

#include "platform/core/Text.h"

#include <algorithm>
#include <cmath>

namespace tools {

namespace {

struct OrderingEntry {
    long long band;
    double x;
    std::size_t i;
};

// Needs at least one observation, since it indexes the middle of the sorted heights;
// inReadingOrder returns early on an empty list. The median keeps a few very tall boxes from
// widening the strips.
double bandHeight(const std::vector<Observation>& observations) {
    std::vector<double> heights;
    heights.reserve(observations.size());
    for (const auto& observation : observations) heights.push_back(observation.box.height);
    std::sort(heights.begin(), heights.end());
    double median = heights[heights.size() / 2];
    return std::max(0.006, 0.6 * median);
}

} // namespace

std::vector<Observation> inReadingOrder(const std::vector<Observation>& observations) {
    if (observations.empty()) return {};
    double height = bandHeight(observations);
    std::vector<OrderingEntry> entries;
    entries.reserve(observations.size());
    for (std::size_t i = 0; i < observations.size(); ++i) {
        const auto& box = observations[i].box;
        // Since y grows upwards, 1 - maxY is the distance from the top of the image. With a median
        // height of 0.02 the strip is 0.012, so tops at 0.95 and 0.945 both fall in band 4, and
        // one at 0.93 in band 5.
        entries.push_back({static_cast<long long>(std::floor((1.0 - box.maxY()) / height)), box.minX(), i});
    }
    std::sort(entries.begin(), entries.end(), [](const OrderingEntry& a, const OrderingEntry& b) {
        if (a.band != b.band) return a.band < b.band;
        if (a.x != b.x) return a.x < b.x;
        // std::sort is not stable, so the index keeps boxes with equal band and x in their input
        // order.
        return a.i < b.i;
    });
    std::vector<Observation> ordered;
    ordered.reserve(entries.size());
    for (const auto& entry : entries) ordered.push_back(observations[entry.i]);
    return ordered;
}

Assembly assemble(const std::vector<Observation>& observations, std::int64_t maxChars, bool startedTruncated) {
    std::vector<std::string> lines;
    std::int64_t used = 0;
    bool truncated = startedTruncated;
    for (const auto& observation : inReadingOrder(observations)) {
        auto best = observation.topCandidates(1);
        if (best.empty()) continue;
        std::string_view line = platform::trimWhitespaceAndNewlines(best.front());
        if (line.empty()) continue;
        std::int64_t separator = lines.empty() ? 0 : 1;
        // With maxChars 10 and "hello" used, the line feed leaves room for 4: "world" becomes
        // "worl", used reaches 10, and a further non-blank line ends the loop.
        std::int64_t room = maxChars - used - separator;
        if (room < 1) {
            truncated = true;
            break;
        }
        std::string_view piece = platform::graphemePrefix(line, static_cast<std::size_t>(room));
        if (piece.size() < line.size()) truncated = true;
        lines.emplace_back(piece);
        used += separator + static_cast<std::int64_t>(platform::graphemeCount(piece));
    }
    Assembly result;
    result.truncated = truncated;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) result.text += '\n';
        result.text += lines[i];
    }
    return result;
}

} // namespace tools
