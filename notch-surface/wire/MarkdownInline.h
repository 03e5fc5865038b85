#pragma once

#include "notch-surface/wire/MDStyle.h"
#include "notch-surface/wire/MarkdownChars.h"
#include "platform/text/AttributedString.h"

namespace notch {

// The inline grammar over chars[from..<to]: escapes, code spans, bold, italic
// and links. Every construct that is not complete stays literal; emphasis
// nests at most 6 deep and link labels 5; unmatched brackets cost linear time.
platform::AttributedString mdInline(const MDChars& chars, long from, long to, const MDStyle& st, double size, bool bold,
                                    bool italic, int depth);
// The same, appended to `out`: what appending mdInline's string would give.
void mdInlineAppend(platform::AttributedString& out, const MDChars& chars, long from, long to, const MDStyle& st, double size,
                    bool bold, bool italic, int depth);

} // namespace notch
