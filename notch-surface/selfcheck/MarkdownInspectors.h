#pragma once

#include "notch-surface/selfcheck/SelfcheckFrame.h"
#include "notch-surface/wire/Typography.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

// Rendering entry points of the markdown and link checks, and the questions
// they ask of the styled text. Each inspector walks the text's runs from the
// start; none records a check.
namespace notch::selfcheck {

// An optical size this small (with room for rounding) is the serif's trimmed
// bold cut.
inline constexpr double opticalBoldSize = 6.01;

// A font's setting of one variation axis; none when it leaves the axis alone.
std::optional<double> fontAxis(const platform::Font& font, std::uint32_t tag);

// The reply renderer with the run's tokens and the serif ink, linkify on: the
// serif at 15 points when `serif`, else the interface font at 13.5.
platform::AttributedString md(const Frame& frame, const std::string& text, bool serif = true);
// The links of `md` with the serif on.
std::vector<std::string> mdBareLinks(const Frame& frame, const std::string& text);
// The links of the reply path for a style, through the reply memo, linkify on.
std::vector<std::string> plainLinks(const Frame& frame, const TypoSpec& style, const std::string& text);
// The links a notification's context text gets.
std::vector<std::string> contextLinks(const std::string& text);
// The shortest of nine serif renders of `text`, in seconds.
double fastestParseSecs(const Frame& frame, const std::string& text);

bool isHeavierFont(const platform::Font& font);
bool hasBoldRun(const platform::AttributedString& text);
// The font of the first heavier run, if any.
std::optional<platform::Font> boldRunFont(const platform::AttributedString& text);
bool hasStrokedRun(const platform::AttributedString& text);
bool hasItalicRun(const platform::AttributedString& text);
bool hasCodeRun(const platform::AttributedString& text);
int attachmentCount(const platform::AttributedString& text);
// The link of each linked run, in text order.
std::vector<std::string> links(const platform::AttributedString& text);
std::set<double> pointSizes(const platform::AttributedString& text);

struct QuoteStyle {
    double headIndent = 0;
    double firstLineHeadIndent = 0;
    double alpha = 1;
};
// The paragraph indents and ink alpha at the first occurrence of `probe`;
// nothing when the probe is absent or has no paragraph style.
std::optional<QuoteStyle> quoteStyle(const platform::AttributedString& text, const std::string& probe);
// The UTF-16 offset of the first occurrence of `probe`, if any.
std::optional<std::size_t> locationOf(const platform::AttributedString& text, const std::string& probe);

} // namespace notch::selfcheck
