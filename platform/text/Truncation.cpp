#include "platform/text/Truncation.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

namespace {

constexpr const char* ellipsis = "\u2026";

bool startsCodePoint(const std::string& s, std::size_t byte) {
    return byte >= s.size() || (static_cast<unsigned char>(s[byte]) & 0xC0) != 0x80;
}

// The code point boundaries of a text, 0 and its size included.
std::vector<std::size_t> boundaries(const std::string& s) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (startsCodePoint(s, i)) out.push_back(i);
    }
    return out;
}

// The bytes [from, to) of a text with their attributes.
AttributedString slice(const AttributedString& text, std::size_t from, std::size_t to) {
    AttributedString out;
    for (const auto& run : text.runs()) {
        std::size_t a = std::max(run.byteStart, from), b = std::min(run.byteEnd, to);
        if (b > a) out.append(std::string_view(text.string()).substr(a, b - a), run.attributes);
    }
    return out;
}

TextAttributes attributesNear(const AttributedString& text, std::size_t byte) {
    for (const auto& run : text.runs()) {
        if (byte < run.byteEnd) return run.attributes;
    }
    return text.runs().empty() ? TextAttributes{} : text.runs().back().attributes;
}

// The largest keep in [0, most] whose cut fits, for cuts that fit less the more they keep.
std::size_t mostThatFits(std::size_t most, const std::function<bool(std::size_t)>& fitsKeeping) {
    std::size_t lo = 0, hi = most;
    while (lo < hi) {
        std::size_t mid = (lo + hi + 1) / 2;
        if (fitsKeeping(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

} // namespace

// The text kept whole when `fits`, else cut at `keep` code points by the mode
// with an ellipsis in the cut, keeping as much as still fits.
AttributedString truncated(const AttributedString& text, LineBreakMode mode,
                           const std::function<bool(const AttributedString&)>& fits) {
    if (fits(text)) return text;
    const std::string& s = text.string();
    auto cuts = boundaries(s);
    const std::size_t points = cuts.size() - 1;
    auto cut = [&](std::size_t keep) {
        std::size_t head = mode == LineBreakMode::truncatingHead     ? 0
                           : mode == LineBreakMode::truncatingMiddle ? (keep + 1) / 2
                                                                     : keep;
        std::size_t tail = keep - head;
        AttributedString out = slice(text, 0, cuts[head]);
        out.append(ellipsis, attributesNear(text, cuts[head]));
        out.append(slice(text, cuts[points - tail], s.size()));
        return out;
    };
    return cut(mostThatFits(points, [&](std::size_t keep) { return fits(cut(keep)); }));
}

AttributedString truncatedTail(const AttributedString& text, std::size_t withinBytes,
                               const std::function<bool(const AttributedString&)>& fits) {
    const std::string& s = text.string();
    auto cuts = boundaries(s.substr(0, std::min(withinBytes, s.size())));
    auto cut = [&](std::size_t keep) {
        std::size_t end = cuts[keep];
        while (end > 0 && std::string_view(" \t\r\n").find(s[end - 1]) != std::string_view::npos) --end;
        AttributedString out = slice(text, 0, end);
        out.append(ellipsis, attributesNear(text, end));
        return out;
    };
    return cut(mostThatFits(cuts.size() - 1, [&](std::size_t keep) { return fits(cut(keep)); }));
}

} // namespace platform
