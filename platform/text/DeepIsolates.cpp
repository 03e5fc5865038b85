#include "platform/text/DeepIsolates.h"

#include "platform/core/Utf8.h"

#include <fribidi.h>

#include <algorithm>

namespace platform {
namespace {

// The deepest level the library resolving direction opens.
constexpr int deepestLevel = FRIBIDI_BIDI_MAX_EXPLICIT_LEVEL;
// Each embedding or isolate opens at most two levels above a paragraph's one
// or zero, so an isolate opened inside fewer than this many cannot be too deep.
constexpr std::size_t fewestOpenTooDeep = (deepestLevel - 1) / 2;

// Whether an isolate opens inside enough embeddings and isolates for it to be
// too deep, counted from above: an end of embedding never counts as closing,
// an end of isolate closes one isolate, and a paragraph closes all.
bool mayOpenTooDeep(std::string_view text) {
    std::size_t embeddings = 0, isolates = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n' || c == '\r') embeddings = isolates = 0;
        if (c != '\xE2' || i + 2 >= text.size()) continue;
        const auto second = static_cast<unsigned char>(text[i + 1]);
        const auto third = static_cast<unsigned char>(text[i + 2]);
        if (second == 0x80 && third == 0xA9) embeddings = isolates = 0;                      // U+2029
        if (second == 0x80 && third >= 0xAA && third <= 0xAE && third != 0xAC) ++embeddings; // LRE RLE LRO RLO
        if (second == 0x81 && third == 0xA9 && isolates > 0) --isolates;                     // PDI
        if (second == 0x81 && third >= 0xA6 && third <= 0xA8) {                              // LRI RLI FSI
            if (embeddings + isolates >= fewestOpenTooDeep) return true;
            ++isolates;
        }
    }
    return false;
}

// Where the layout ends the paragraph that starts at `start`, and where the
// next one starts: at a line feed, a carriage return (with the line feed after
// it) or U+2029.
struct ParagraphEnd {
    std::size_t end, next;
};

ParagraphEnd paragraphEnd(std::string_view text, std::size_t start) {
    for (std::size_t i = start; i < text.size(); ++i) {
        if (text[i] == '\n') return {i, i + 1};
        if (text[i] == '\r') return {i, i + 1 < text.size() && text[i + 1] == '\n' ? i + 2 : i + 1};
        if (text.substr(i, 3) == "\u2029") return {i, i + 3};
    }
    return {text.size(), text.size()};
}

FriBidiCharType typeAt(std::string_view text, std::size_t& i) {
    const std::int32_t code = nextCodePoint(text, i);
    return fribidi_get_bidi_type(code < 0 ? 0xFFFD : static_cast<FriBidiChar>(code));
}

// The paragraph's level as the layout gives it: that of its first strong
// character, embeddings and overrides included, else the last paragraph's.
int paragraphLevel(std::string_view paragraph, int previous) {
    for (std::size_t i = 0; i < paragraph.size();) {
        const FriBidiCharType type = typeAt(paragraph, i);
        if (FRIBIDI_IS_STRONG(type)) return FRIBIDI_IS_RTL(type) ? 1 : 0;
    }
    return previous;
}

// An isolate of the first strong direction goes the way of the first letter
// the library finds after it with as many isolates opened as ended since,
// which may lie past the isolate's own end: as it does. For each such isolate
// in order, 1 for right to left, else 0; from one walk back over the isolates
// and the first letter after each.
std::vector<int> firstStrongLevels(std::string_view paragraph) {
    struct Isolate {
        FriBidiCharType type;
        int letter; // the level of the first letter before the next isolate, or -1
    };
    std::vector<Isolate> isolates;
    for (std::size_t i = 0; i < paragraph.size();) {
        const FriBidiCharType type = typeAt(paragraph, i);
        if (FRIBIDI_IS_ISOLATE(type))
            isolates.push_back({type, -1});
        else if (FRIBIDI_IS_LETTER(type) && !isolates.empty() && isolates.back().letter < 0)
            isolates.back().letter = FRIBIDI_IS_RTL(type) ? 1 : 0;
    }
    // Counts of isolates opened less those ended, from the paragraph's end back.
    const int count = static_cast<int>(isolates.size());
    std::vector<int> nextLetter(2 * static_cast<std::size_t>(count) + 1, -1);
    std::vector<int> levels;
    int open = 0;
    for (int k = count - 1; k >= 0; --k) {
        int& next = nextLetter[static_cast<std::size_t>(open + count)];
        if (isolates[k].letter >= 0) next = isolates[k].letter;
        if (isolates[k].type == FRIBIDI_TYPE_FSI) levels.push_back(std::max(next, 0));
        open += isolates[k].type == FRIBIDI_TYPE_PDI ? -1 : 1;
    }
    return {levels.rbegin(), levels.rend()};
}

// The state of direction through one paragraph, kept as that library keeps
// it, over the text with the isolates found too deep left out.
class ParagraphWalk {
public:
    ParagraphWalk(std::string_view paragraph, std::size_t offset, int level, std::vector<std::size_t>& deep)
        : paragraph_(paragraph), offset_(offset), level_(level), deep_(deep) {}

    void run() {
        for (std::size_t i = 0; i < paragraph_.size();) {
            const std::size_t at = i;
            const FriBidiCharType type = typeAt(paragraph_, i);
            // Past a separator of paragraphs inside the layout's paragraph, the
            // library opens and closes nothing more.
            if (type == FRIBIDI_TYPE_BS) return;
            if (type == FRIBIDI_TYPE_PDF)
                endEmbedding();
            else if (FRIBIDI_IS_EXPLICIT(type))
                open(raised(FRIBIDI_IS_RTL(type) ? 1 : 0), false);
            else if (type == FRIBIDI_TYPE_PDI)
                endIsolate(at);
            else if (FRIBIDI_IS_ISOLATE(type))
                openIsolate(at, type == FRIBIDI_TYPE_FSI ? firstStrong() : FRIBIDI_IS_RTL(type) ? 1 : 0);
        }
    }

private:
    struct Entry {
        int level;
        bool isolate;
    };

    int firstStrong() {
        if (firstStrong_.empty()) firstStrong_ = firstStrongLevels(paragraph_);
        return firstStrong_[nextFirstStrong_++];
    }

    // The least level above the current one of the direction `odd` gives.
    int raised(int odd) const { return ((level_ + odd + 2) & ~1) - odd; }

    void open(int level, bool isolate) {
        if (overflow_ == 0 && level <= deepestLevel) {
            stack_.push_back({level_, isolate});
            level_ = level;
        } else {
            ++overflow_;
        }
    }

    // An end of embedding past an embedding too deep ends that one.
    void close() {
        if (stack_.empty()) return;
        if (overflow_ > 0) {
            --overflow_;
            return;
        }
        level_ = stack_.back().level;
        stack_.pop_back();
    }

    void endEmbedding() {
        if (stack_.empty() || !stack_.back().isolate) close();
    }

    void openIsolate(std::size_t at, int odd) {
        const int level = raised(odd);
        if (overflow_ > 0 || level > deepestLevel) {
            deep_.push_back(offset_ + at);
            ++deepOpen_;
            return;
        }
        ++isolates_;
        open(level, true);
    }

    void endIsolate(std::size_t at) {
        if (deepOpen_ > 0) {
            deep_.push_back(offset_ + at);
            --deepOpen_;
            return;
        }
        if (isolates_ == 0) return;
        while (!stack_.empty() && !stack_.back().isolate) close();
        overflow_ = 0;
        close();
        --isolates_;
    }

    std::string_view paragraph_;
    std::size_t offset_;
    int level_;
    std::vector<std::size_t>& deep_;
    std::vector<Entry> stack_;
    int overflow_ = 0;             // embeddings opened past the deepest level and not yet ended
    int isolates_ = 0;             // isolates open on the stack
    int deepOpen_ = 0;             // isolates left out and not yet ended
    std::vector<int> firstStrong_; // of each isolate of the first strong direction, once one is met
    std::size_t nextFirstStrong_ = 0;
};

} // namespace

std::vector<std::size_t> deepIsolates(std::string_view text) {
    std::vector<std::size_t> deep;
    if (!mayOpenTooDeep(text)) return deep;
    int level = 0;
    for (std::size_t start = 0; start < text.size();) {
        const ParagraphEnd end = paragraphEnd(text, start);
        const std::string_view paragraph = text.substr(start, end.end - start);
        level = paragraphLevel(paragraph, level);
        ParagraphWalk(paragraph, start, level, deep).run();
        start = end.next;
    }
    return deep;
}

} // namespace platform
