#include "notch-surface/layout/TextMeasure.h"

#include "notch-surface/wire/TextBuild.h"
#include "platform/core/StringTable.h"
#include "platform/text/TextLayout.h"
#include "platform/text/ZeroWidth.h"

#include <cstring>
#include <initializer_list>
#include <string_view>

namespace notch::TextMeasure {
namespace {

// Emptied whole when full, like the row-height cache, and as large: the widths
// and titles of a long history stay known while its rows are built again.
constexpr std::size_t memoCap = 131'072;
// Full by the bytes of its keys as well: a text near the line cap is a key of
// two megabytes, and a host may send one such text after another.
constexpr std::size_t memoKeyBytes = 32u << 20;

using Memo = platform::StringTable<double>;

Memo& widths() {
    static Memo memo;
    return memo;
}

Memo& heights() {
    static Memo memo;
    return memo;
}

platform::StringTable<MiddleCut>& cuts() {
    static platform::StringTable<MiddleCut> memo;
    return memo;
}

// Open batches: while there is one, the width memo keeps what it has and stops
// growing when full.
int batches = 0;

// The key of a measure: the font, the numbers that change it, the text. Built
// in one buffer for every lookup (measuring runs on the main thread only), so
// that a hit allocates nothing; a number goes in as its bytes, which are
// compared, never read.
std::string_view keyOf(const platform::Font& font, std::initializer_list<double> numbers, const std::string& text) {
    static std::string key;
    key.assign(font.description());
    key += '\n';
    for (double number : numbers) {
        char bytes[sizeof number];
        std::memcpy(bytes, &number, sizeof number);
        key.append(bytes, sizeof number);
    }
    key += text;
    return key;
}

double memoWidth(const std::string& text, const platform::Font& font, double kern, const std::function<double()>& measure) {
    if (text.empty()) return 0;
    Memo& memo = widths();
    std::string_view key = keyOf(font, {kern}, text);
    if (const double* known = memo.find(key)) return *known;
    // Kept aside: `measure` may build other keys in the buffer `key` lies in.
    std::string kept(key);
    double value = measure();
    if (memo.size() >= memoCap || memo.keyBytes() + kept.size() > memoKeyBytes) {
        if (batches > 0) return value;
        memo.clear();
    }
    memo.set(kept, value);
    return value;
}

double plainWidth(const std::string& text, const platform::Font& font, double kern) {
    platform::TextAttributes plain;
    plain.font = font;
    if (kern != 0) plain.kern = kern;
    return platform::TextLayout::measure(platform::AttributedString(text, plain), 0).width;
}

} // namespace

double width(const std::string& text, const platform::Font& font) {
    // Kerning goes after every character, zero-width or not: only unkerned text is cut.
    static std::string cut;
    if (!platform::cutZeroWidthRuns(text, cut)) return kernedWidth(text, font, 0);
    const std::string shortened = cut;
    return memoWidth(shortened, font, 0, [&] { return plainWidth(shortened, font, 0); });
}

double width(const std::string& text, const platform::Font& font, const std::function<double()>& measure) {
    return memoWidth(text, font, 0, measure);
}

double kernedWidth(const std::string& text, const platform::Font& font, double kern) {
    return memoWidth(text, font, kern, [&] { return plainWidth(text, font, kern); });
}

double wrappedHeight(const std::string& text, const platform::Font& font, double width, double leading) {
    if (text.empty() || !(width > 4)) return 0;
    return heights().remember(keyOf(font, {width, leading}, text), memoCap, memoKeyBytes,
                              [&] { return measuredHeight(attributed(text, font, platform::Color::white(), leading), width); });
}

MiddleCut middleCut(const std::string& text, const platform::Font& font, double maxWidth,
                    const std::function<MiddleCut()>& make) {
    // One entry a call: emptying the memo before it is added loses nothing the call made.
    return cuts().remember(keyOf(font, {maxWidth}, text), memoCap, memoKeyBytes, make);
}

Batch::Batch() {
    // Room for the batch: a memo more than half full starts again.
    Memo& memo = widths();
    if (batches++ == 0 && (2 * memo.size() > memoCap || 2 * memo.keyBytes() > memoKeyBytes)) memo.clear();
}

Batch::~Batch() { --batches; }

void reset() {
    widths().clear();
    heights().clear();
    cuts().clear();
}

} // namespace notch::TextMeasure
