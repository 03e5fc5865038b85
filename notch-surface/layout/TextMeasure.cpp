#include "notch-surface/layout/TextMeasure.h"

#include "notch-surface/wire/TextBuild.h"
#include "platform/text/TextLayout.h"

#include <cstring>
#include <unordered_map>

namespace notch::TextMeasure {
namespace {

// Emptied whole when full, like the row-height cache.
constexpr std::size_t memoCap = 8192;

std::unordered_map<std::string, double>& widths()
{
    static std::unordered_map<std::string, double> memo;
    return memo;
}

std::unordered_map<std::string, double>& heights()
{
    static std::unordered_map<std::string, double> memo;
    return memo;
}

// A number's bytes as they are: keys are compared, never read.
void appendNumber(std::string& key, double value)
{
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    key.append(bytes, sizeof value);
}

double remember(std::unordered_map<std::string, double>& memo, std::string key, double value)
{
    if (memo.size() >= memoCap) memo.clear();
    memo.emplace(std::move(key), value);
    return value;
}

} // namespace

namespace {

double memoWidth(const std::string& text, const platform::Font& font, double kern, const std::function<double()>& measure)
{
    if (text.empty()) return 0;
    std::string key = font.description();
    key += '\n';
    appendNumber(key, kern);
    key += text;
    auto& memo = widths();
    if (auto it = memo.find(key); it != memo.end()) return it->second;
    return remember(memo, std::move(key), measure());
}

} // namespace

double width(const std::string& text, const platform::Font& font) { return kernedWidth(text, font, 0); }

double width(const std::string& text, const platform::Font& font, const std::function<double()>& measure)
{
    return memoWidth(text, font, 0, measure);
}

double kernedWidth(const std::string& text, const platform::Font& font, double kern)
{
    return memoWidth(text, font, kern, [&] {
        platform::TextAttributes plain;
        plain.font = font;
        if (kern != 0) plain.kern = kern;
        return platform::TextLayout::measure(platform::AttributedString(text, plain), 0).width;
    });
}

double wrappedHeight(const std::string& text, const platform::Font& font, double width, double leading)
{
    if (text.empty() || !(width > 4)) return 0;
    std::string key = font.description();
    key += '\n';
    appendNumber(key, width);
    appendNumber(key, leading);
    key += text;
    auto& memo = heights();
    if (auto it = memo.find(key); it != memo.end()) return it->second;
    double h = measuredHeight(attributed(text, font, platform::Color::white(), leading), width);
    return remember(memo, std::move(key), h);
}

void reset()
{
    widths().clear();
    heights().clear();
}

} // namespace notch::TextMeasure
