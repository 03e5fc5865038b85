#include "notch-surface/layout/TextMeasure.h"

#include "notch-surface/wire/TextBuild.h"
#include "platform/text/TextLayout.h"

#include <cstdio>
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

double remember(std::unordered_map<std::string, double>& memo, std::string key, double value)
{
    if (memo.size() >= memoCap) memo.clear();
    memo.emplace(std::move(key), value);
    return value;
}

} // namespace

double width(const std::string& text, const platform::Font& font) { return kernedWidth(text, font, 0); }

double kernedWidth(const std::string& text, const platform::Font& font, double kern)
{
    if (text.empty()) return 0;
    std::string key = font.description();
    if (kern != 0) {
        char head[32];
        std::snprintf(head, sizeof head, " k%.6g", kern);
        key += head;
    }
    key += '\n';
    key += text;
    auto& memo = widths();
    if (auto it = memo.find(key); it != memo.end()) return it->second;
    platform::TextAttributes plain;
    plain.font = font;
    if (kern != 0) plain.kern = kern;
    platform::TextLayout layout(platform::AttributedString(text, plain), 0);
    return remember(memo, std::move(key), layout.boundingRect().width);
}

double wrappedHeight(const std::string& text, const platform::Font& font, double width, double leading)
{
    if (text.empty() || !(width > 4)) return 0;
    char head[64];
    std::snprintf(head, sizeof head, "%.6g %.6g\n", width, leading);
    std::string key = font.description() + head + text;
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
