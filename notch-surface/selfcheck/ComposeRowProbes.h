#pragma once

#include <string>

namespace notch {
class ComposeTextView;
class Surface;
} // namespace notch

namespace notch::selfcheck {
struct Frame;
}

// What the live compose row sections do to a surface's row and read off it:
// real key equivalents through its window, the compose pasteboard, and the
// row's hold on the keyboard. None records a check.
namespace notch::selfcheck {

// The key section's surface, made on first use with the fixture geometry and
// reduced motion; the recovery and hold checks take it on. Its cell is `keySeq`.
Surface& keySurface(Frame& frame);

// Hands the surface's window a Command key-down (plus Shift when `shift`) with
// timestamp 0, as the keyboard would; whether the window took it.
bool commandKey(Surface& surface, int keyCode, const std::string& characters, const std::string& unmodified, bool shift = false);

// The compose pasteboard, cleared and holding one plain-text string.
void putOnComposeBoard(const std::string& text);

// The compose row takes the keyboard: first responder of the surface's window.
void takeKeys(Surface& surface);
bool rowHasKeys(const Surface& surface);
// The caret at `location`, nothing selected.
void caretAt(ComposeTextView& view, std::size_t location);

// The draft and the row's text both read `text`.
bool rowHolds(const Surface& surface, const std::string& text);

} // namespace notch::selfcheck
