#include "notch-surface/wire/MarkdownRenderer.h"
#include "notch-surface/wire/MarkdownNumbers.h"
#include "notch-surface/wire/MarkdownLinks.h"
#include "platform/core/Text.h"
#include "platform/text/TextLayout.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Renders arbitrary reply text as markdown and lays it out, as every streamed
// delta does, and measures it as history rows are; the cell and link readers
// get the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const notch::Tokens tokens;
    static const platform::Font base = tokens.uiFont(14);
    std::string text = platform::repairUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    bool serif = size > 0 && (data[0] & 1);
    auto rendered = notch::markdownAttributed(text, tokens, serif ? tokens.serifFont(15) : base, platform::Color::white(), serif,
                                              size > 1 && (data[1] & 1));
    platform::TextLayout layout(rendered, 120);
    // Measuring alone must agree with the layout it skips.
    platform::Rect measured = platform::TextLayout::measure(rendered, 120);
    platform::Rect bounds = layout.boundingRect();
    if (measured.width != bounds.width || measured.height != bounds.height) __builtin_trap();
    (void)notch::mdNumericValue(text);
    (void)notch::mdSafeURL(text);
    return 0;
}
