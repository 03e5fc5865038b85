#include "notch-surface/layout/TextMeasure.h"

#include "notch-surface/wire/TextBuild.h"
#include "platform/core/StringTable.h"
#include "platform/text/TextLayout.h"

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
    return widths().remember(keyOf(font, {kern}, text), memoCap, memoKeyBytes, measure);
}

} // namespace

double width(const std::string& text, const platform::Font& font) { return kernedWidth(text, font, 0); }

double width(const std::string& text, const platform::Font& font, const std::function<double()>& measure) {
    return memoWidth(text, font, 0, measure);
}

double kernedWidth(const std::string& text, const platform::Font& font, double kern) {
    return memoWidth(text, font, kern, [&] {
        platform::TextAttributes plain;
        plain.font = font;
        if (kern != 0) plain.kern = kern;
        return platform::TextLayout::measure(platform::AttributedString(text, plain), 0).width;
    });
}

double wrappedHeight(const std::string& text, const platform::Font& font, double width, double leading) {
    if (text.empty() || !(width > 4)) return 0;
    return heights().remember(keyOf(font, {width, leading}, text), memoCap, memoKeyBytes,
                              [&] { return measuredHeight(attributed(text, font, platform::Color::white(), leading), width); });
}

void reset() {
    widths().clear();
    heights().clear();
}

} // namespace notch::TextMeasure
