#pragma once

#include "platform/text/AttributedString.h"

#include <functional>
#include <memory>
#include <string>

// The one-entry memo that keeps the rendered reply between layouts: the reply
// is re-rendered on every streamed delta, and the layout and the controls both
// ask for it, so the second and later requests for the same text are free.
// Main thread only.
namespace notch::ReplyBuild {

extern std::string text;
extern std::string style;
extern std::shared_ptr<const platform::AttributedString> value;
// Builds made (not hits).
extern int builds;

// The memo's value when `text` and `style` equal the last build's, else a new build.
std::shared_ptr<const platform::AttributedString> shared(const std::string& text, const std::string& style,
                                                         const std::function<platform::AttributedString()>& build);
// Empties the memo; `builds` keeps its count.
void reset();

} // namespace notch::ReplyBuild
