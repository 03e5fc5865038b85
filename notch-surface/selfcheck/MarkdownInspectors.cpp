/*
 * Turns sample text into styled text through the reply renderer, the reply memo or the
 * notification linkifier, then reduces the result to plain values a check can compare. Renders
 * that need a theme take it from the frame's tokens, while the inspectors work on any attributed
 * text and keep no state between calls. Bold questions rest on one font test, isHeavierFont; quote
 * questions first find the probe's offset and then read the attributes there.
 */
#include "notch-surface/selfcheck/MarkdownInspectors.h"

#include "notch-surface/view/ContextLinks.h"
#include "notch-surface/wire/MDStyle.h"
#include "notch-surface/wire/MarkdownKeys.h"
#include "notch-surface/wire/MarkdownRenderer.h"
#include "platform/core/Utf8.h"

#include <chrono>
#include <limits>

namespace notch::selfcheck {

namespace {

// Half a unit above 400, so a weight axis at 400, even with a little rounding error, doesn't count
// as heavier.
constexpr double heavierWeight = 400.5;
constexpr int parseSamples = 9;

template <class Test>
bool anyRun(const platform::AttributedString& text, Test test) {
    for (const auto& run : text.runs())
        if (test(run.attributes)) return true;
    return false;
}

} // namespace

std::optional<double> fontAxis(const platform::Font& font, std::uint32_t tag) {
    for (const auto& [key, value] : font.variations())
        if (key == tag) return value;
    return std::nullopt;
}

platform::AttributedString md(const Frame& frame, const std::string& text, bool serif) {
    const Tokens& tokens = *frame.tokens;
    const platform::Font base = serif ? tokens.serifFont(15) : tokens.uiFont(13.5);
    return markdownAttributed(text, tokens, base, tokens.serifText, serif, true);
}

std::vector<std::string> mdBareLinks(const Frame& frame, const std::string& text) { return links(md(frame, text, true)); }

std::vector<std::string> plainLinks(const Frame& frame, const TypoSpec& style, const std::string& text) {
    return links(*style.replyAttributed(text, *frame.tokens, true));
}

std::vector<std::string> contextLinks(const std::string& text) {
    return links(notificationContextLinkified(platform::AttributedString(text)));
}

double fastestParseSecs(const Frame& frame, const std::string& text) {
    // Interruptions by other work lengthen a sample, so the smallest is closest to the real cost.
    // Starting at the maximum lets the first sample replace it.
    double fastest = std::numeric_limits<double>::max();
    for (int i = 0; i < parseSamples; ++i) {
        const auto start = std::chrono::steady_clock::now();
        (void)md(frame, text, true);
        fastest = std::min(fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return fastest;
}

// Tries three signs in turn: the bold trait, a weight axis above the limit, and a small optical
// size on a larger font. With the optical axis at 6, a 15-point font counts as heavier but a
// 6-point one doesn't, because that cut matches its own size.
bool isHeavierFont(const platform::Font& font) {
    if (font.isBold()) return true;
    if (auto weight = fontAxis(font, MDStyle::wghtAxisTag); weight && *weight > heavierWeight) return true;
    auto optical = fontAxis(font, MDStyle::opszAxisTag);
    return optical && *optical <= opticalBoldSize && font.pointSize() > opticalBoldSize;
}

std::optional<platform::Font> boldRunFont(const platform::AttributedString& text) {
    for (const auto& run : text.runs())
        if (run.attributes.font && isHeavierFont(*run.attributes.font)) return run.attributes.font;
    return std::nullopt;
}

bool hasBoldRun(const platform::AttributedString& text) { return boldRunFont(text).has_value(); }

bool hasStrokedRun(const platform::AttributedString& text) {
    return anyRun(text, [](const platform::TextAttributes& a) { return a.strokeWidth && *a.strokeWidth != 0; });
}

// Slant can come from a positive obliqueness or from an italic font, so either is enough.
bool hasItalicRun(const platform::AttributedString& text) {
    return anyRun(text, [](const platform::TextAttributes& a) {
        return (a.obliqueness && *a.obliqueness > 0) || (a.font && a.font->isItalic());
    });
}

bool hasCodeRun(const platform::AttributedString& text) {
    return anyRun(text, [](const platform::TextAttributes& a) { return a.has(mdCodeKey); });
}

// Compares attachments by address. Neighbouring runs that share one count once, but a run without
// an attachment resets `previous`, so the same attachment after plain text counts again.
int attachmentCount(const platform::AttributedString& text) {
    int count = 0;
    const platform::TextAttachment* previous = nullptr;
    for (const auto& run : text.runs()) {
        const platform::TextAttachment* attachment = run.attributes.attachment.get();
        if (attachment && attachment != previous) ++count;
        previous = attachment;
    }
    return count;
}

std::vector<std::string> links(const platform::AttributedString& text) {
    // Neighbouring runs under one link are one stretch of it.
    std::vector<std::string> found;
    const std::optional<std::string>* previous = nullptr;
    for (const auto& run : text.runs()) {
        const auto& link = run.attributes.link;
        if (link && (!previous || *previous != link)) found.push_back(*link);
        // Updated for unlinked runs too, so runs linked A, A, none, A yield A twice.
        previous = &link;
    }
    return found;
}

std::set<double> pointSizes(const platform::AttributedString& text) {
    std::set<double> sizes;
    for (const auto& run : text.runs())
        if (run.attributes.font) sizes.insert(run.attributes.font->pointSize());
    return sizes;
}

std::optional<std::size_t> locationOf(const platform::AttributedString& text, const std::string& probe) {
    const auto byte = text.string().find(probe);
    if (byte == std::string::npos) return std::nullopt;
    // The search works in UTF-8 bytes but the caller needs UTF-16 units, so the prefix is measured
    // again: "b" in "éb" is found at byte 2 and reported at 1.
    return platform::utf16Length(std::string_view(text.string()).substr(0, byte));
}

std::optional<QuoteStyle> quoteStyle(const platform::AttributedString& text, const std::string& probe) {
    auto at = locationOf(text, probe);
    if (!at) return std::nullopt;
    const platform::TextAttributes attributes = text.attributesAt(*at);
    if (!attributes.paragraphStyle) return std::nullopt;
    // A run without a foreground colour reports alpha 1, the same as opaque ink.
    return QuoteStyle{attributes.paragraphStyle->headIndent, attributes.paragraphStyle->firstLineHeadIndent,
                      attributes.foreground ? attributes.foreground->alpha : 1.0};
}

} // namespace notch::selfcheck
