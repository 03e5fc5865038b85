#include "notch-surface/layout/RowMeasure.h"

#include "notch-surface/layout/LayoutEngine.h"
#include "notch-surface/layout/TextMeasure.h"
#include "notch-surface/wire/DecimalText.h"
#include "notch-surface/wire/Leading.h"
#include "notch-surface/wire/TextBuild.h"
#include "platform/text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace notch::LayoutEngine {
namespace {

// The last snap layout and what it was laid out from: a streamed reply is
// snapped again at every delta with the same width and font. The whole styled
// text is compared, not only its characters: the reply's line spacing follows
// the screen's backing scale, and a layout of the old spacing would snap and
// measure the reply wrongly.
struct SnapLayout {
    platform::AttributedString text;
    double width = -1;
    std::string fontName;
    double pointSize = 0;
    std::unique_ptr<platform::TextLayout> layout;
};

SnapLayout& snapStorage() {
    static SnapLayout storage;
    return storage;
}

const platform::TextLayout& snapLayoutFor(const platform::AttributedString& text, double width, const platform::Font& face) {
    SnapLayout& s = snapStorage();
    if (!s.layout || s.width != width || s.fontName != face.name() || s.pointSize != face.pointSize() || s.text != text) {
        s.layout = std::make_unique<platform::TextLayout>(text, width);
        s.text = text;
        s.width = width;
        s.fontName = face.name();
        s.pointSize = face.pointSize();
    }
    return *s.layout;
}

} // namespace

double measuredRowHeight(const std::string& text, const std::string& who, double width, const TypoSpec& typo,
                         const Tokens& tokens, const std::string& typoKey, std::optional<double> laidOutHeight) {
    // One buffer for every key: the layout runs on the main thread only.
    static std::string key;
    key.clear();
    key.append(who).append(1, '|').append(decimalText(width)).append(1, '|');
    key.append(typoKey).append(1, '|').append(text);
    return cachedRowHeight(key, [&] {
        if (text.empty() || !(width > 4)) return 0.0;
        if (laidOutHeight) return std::ceil(*laidOutHeight);
        return measuredHeight(typo.rowAttributed(text, tokens, who), width);
    });
}

std::pair<double, double> userBubbleText(const std::string& text, const platform::Font& font, double contentW, int presence,
                                         std::optional<double> maxTextH) {
    double tw = std::min(std::ceil(TextMeasure::width(text, font)) + 8, contentW * (presence > 0 ? 0.75 : 0.68));
    double wrap = presence > 0 ? std::max(tw - 6, 20.0) : tw;
    double th = TextMeasure::wrappedHeight(text, font, wrap, Leading::bubble(font));
    if (maxTextH) th = std::min(th, *maxTextH);
    return {tw, th};
}

double snapToWholeLine(const platform::AttributedString& text, double width, double cap, const platform::Font& face) {
    if (snapDisabledForTest || text.empty() || !(width > 4) || !(cap > 0)) return cap;
    double last = 0;
    for (const auto& line : snapLayoutFor(text, width, face).lineFragments()) {
        if (line.rect.maxY() > cap + 0.01) break;
        last = line.rect.maxY();
    }
    return last > 0 ? last : cap;
}

double snapLayoutHeight(const platform::AttributedString& text, double width, const platform::Font& face) {
    if (text.empty() || !(width > 4)) return 0;
    return std::ceil(snapLayoutFor(text, width, face).boundingRect().height);
}

platform::Font viaChipFont(const Tokens& tokens) { return tokens.uiFont(10, platform::FontWeight::medium); }

std::optional<platform::Rect> viaChipFrame(const std::string& via, const platform::Rect& bubble, double contentX,
                                           const platform::Font& font) {
    double vw = std::ceil(TextMeasure::kernedWidth(via, font, 0.3));
    if (!(bubble.minX() - 10 - contentX >= vw + 6)) return std::nullopt;
    return platform::Rect{bubble.minX() - 10 - (vw + 6), bubble.midY() - 7, vw + 6, 14};
}

} // namespace notch::LayoutEngine
