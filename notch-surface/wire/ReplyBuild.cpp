/*
 * Holds the last built string beside the text and style it came from, and runs the builder when
 * either differs or nothing is held.
 */
#include "notch-surface/wire/ReplyBuild.h"

namespace notch::ReplyBuild {

std::string text;
std::string style;
std::shared_ptr<const platform::AttributedString> value;
int builds = 0;

std::shared_ptr<const platform::AttributedString> shared(const std::string& newText, const std::string& newStyle,
                                                         const std::function<platform::AttributedString()>& build) {
    if (value && style == newStyle && text == newText) return value;
    auto built = std::make_shared<const platform::AttributedString>(build());
    ++builds;
    // The key changes only after build() has returned, so a builder that throws leaves the old
    // entry intact.
    text = newText;
    style = newStyle;
    value = built;
    return built;
}

void reset() {
    text.clear();
    style.clear();
    value.reset();
}

} // namespace notch::ReplyBuild
