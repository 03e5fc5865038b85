#include "platform/text/ZeroWidth.h"

#include <algorithm>

namespace platform {
namespace {

// The code point of a zero-width character at `i` with its length, or 0.
struct Found {
    char32_t code;
    std::size_t length;
};

Found zeroWidthCharacterAt(std::string_view s, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    if (i + 1 < s.size() && byte(i) == 0xC2 && byte(i + 1) == 0xAD) return {0x00AD, 2};
    if (i + 2 >= s.size()) return {0, 0};
    const unsigned char a = byte(i), b = byte(i + 1), c = byte(i + 2);
    if (a == 0xE2 && b == 0x80 && c >= 0x8B && c <= 0x8F) return {static_cast<char32_t>(0x2000 + (c - 0x80)), 3};
    if (a == 0xE2 && b == 0x81 && c >= 0xA0 && c <= 0xAF) return {static_cast<char32_t>(0x2060 + (c - 0xA0)), 3};
    if (a == 0xEF && b == 0xBB && c == 0xBF) return {0xFEFF, 3};
    return {0, 0};
}

// The isolates of direction and the deprecated format controls nest or switch
// a state: a run of them is not the same as one of them.
bool countsEachTime(char32_t code) { return code >= 0x2066 && code <= 0x206F; }

// Whether the text holds a lead byte of a zero-width character: most text holds
// none of them. One search for each byte is quicker than one for the three.
bool mayHoldZeroWidth(std::string_view text) {
    for (char lead : {'\xC2', '\xE2', '\xEF'})
        if (text.find(lead) != std::string_view::npos) return true;
    return false;
}

} // namespace

std::size_t zeroWidthAt(std::string_view text, std::size_t i) { return zeroWidthCharacterAt(text, i).length; }

std::size_t cuttableZeroWidthAt(std::string_view text, std::size_t i) {
    const Found found = zeroWidthCharacterAt(text, i);
    return countsEachTime(found.code) ? 0 : found.length;
}

std::string_view zeroWidthRunsShortened(std::string_view text, std::string& buffer) {
    if (!mayHoldZeroWidth(text)) return text;
    buffer.clear();
    bool dropped = false;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (!zeroWidthAt(text, i)) {
            ++i;
            continue;
        }
        // One run: each distinct character once, where it first comes.
        std::string_view kept[32]; // more than there are zero-width characters
        std::size_t keptCount = 0;
        std::size_t runStart = i;
        buffer.append(text.substr(copied, runStart - copied));
        for (std::size_t length; (length = zeroWidthAt(text, i)) != 0; i += length) {
            std::string_view character = text.substr(i, length);
            if (std::find(kept, kept + keptCount, character) != kept + keptCount) {
                dropped = true;
                continue;
            }
            kept[keptCount++] = character;
            buffer.append(character);
        }
        copied = i;
    }
    if (!dropped) return text;
    buffer.append(text.substr(copied));
    return buffer;
}

ZeroWidthRuns::ZeroWidthRuns(std::string_view text) : cut_(text) {
    if (!mayHoldZeroWidth(text)) return;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = cuttableZeroWidthAt(text, i);
        if (!length) {
            i += std::max<std::size_t>(zeroWidthAt(text, i), 1);
            continue;
        }
        std::size_t end = i + length;
        while (text.compare(end, length, text.substr(i, length)) == 0) end += length;
        const std::size_t kept = zeroWidthRunKept * length;
        if (end - i > kept) {
            // Room for all of it at the first run cut: most text has none to cut.
            if (runs_.empty()) owned_.reserve(text.size());
            owned_.append(text.substr(copied, i + kept - copied));
            runs_.push_back({i, end, owned_.size() - kept, length});
            copied = end;
        }
        i = end;
    }
    if (runs_.empty()) return;
    owned_.append(text.substr(copied));
    cut_ = owned_;
}

const ZeroWidthRuns::Run* ZeroWidthRuns::runAfter(std::size_t byte) const {
    auto it = std::upper_bound(runs_.begin(), runs_.end(), byte, [](std::size_t b, const Run& run) { return b < run.to; });
    return it == runs_.end() ? nullptr : &*it;
}

// Before a run, or after the one before it, an offset moves by what the runs
// before it lost. A part that starts inside a run keeps as many of the run's
// last characters as it holds, up to those a cut keeps.
std::size_t ZeroWidthRuns::cutStart(std::size_t byte) const {
    const Run* run = runAfter(byte);
    if (run && run->from < byte) {
        const std::size_t holds = (run->to - byte) / run->length;
        return run->cutAt + (zeroWidthRunKept - std::min(holds, zeroWidthRunKept)) * run->length;
    }
    if (!run) {
        if (runs_.empty()) return byte;
        const Run& last = runs_.back();
        return byte - (last.to - (last.cutAt + zeroWidthRunKept * last.length));
    }
    return run->cutAt - (run->from - byte);
}

std::size_t ZeroWidthRuns::cutEnd(std::size_t byte) const {
    const Run* run = runAfter(byte);
    if (run && run->from < byte) {
        const std::size_t holds = (byte - run->from) / run->length;
        return run->cutAt + std::min(holds, zeroWidthRunKept) * run->length;
    }
    return cutStart(byte);
}

std::string_view ZeroWidthRuns::cutOf(std::size_t from, std::size_t to) const {
    if (from >= to) return {};
    // Both ends inside one run: as many of its characters as the part holds.
    if (const Run* run = runAfter(from); run && run->from < from && to < run->to)
        return cut_.substr(run->cutAt, std::min((to - from) / run->length, zeroWidthRunKept) * run->length);
    const std::size_t start = cutStart(from);
    return cut_.substr(start, cutEnd(to) - start);
}

bool cutZeroWidthRuns(std::string_view text, std::string& cut) {
    if (!mayHoldZeroWidth(text)) return false;
    ZeroWidthRuns runs(text);
    if (runs.cut().size() == text.size()) return false;
    cut.assign(runs.cut());
    return true;
}

} // namespace platform
