#include "notch-surface/selfcheck/ComposeRowProbes.h"

#include "notch-surface/selfcheck/PasteProbes.h"
#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/NotchWindow.h"
#include "platform/ui/Event.h"
#include "platform/ui/Pasteboard.h"

namespace notch::selfcheck {

platform::Json composeSurfaceConfig() {
    return {{"t", "config"},
            {"tokens",
             {{"colors",
               {{"surface", "#000000"}, {"ink", "#f4f1ea"}, {"serifInk", "#ffffff"}, {"accent", "#16a394"}, {"muted", "#9ba3ae"}}},
              {"fonts", {{"ui", "Geist"}, {"serif", "Newsreader"}}},
              {"reducedMotion", true}}},
            {"strings", {{"typePlaceholder", "Ask Vesk"}, {"escKey", "esc"}, {"escTail", "to close"}}}};
}

bool commandKey(Surface& surface, int keyCode, const std::string& characters, const std::string& unmodified, bool shift) {
    namespace M = platform::ModifierFlags;
    NotchWindow& window = SurfaceLabAccess::window(surface);
    const unsigned modifiers = M::command | (shift ? M::shift : 0u);
    auto event = platform::Event::key(platform::EventType::keyDown, keyCode, characters, unmodified, modifiers, &window, 0);
    return window.performKeyEquivalent(event);
}

void putOnComposeBoard(const std::string& text) {
    platform::Pasteboard& board = composeBoard();
    board.clearContents();
    board.setString(text);
}

void takeKeys(Surface& surface) { SurfaceLabAccess::window(surface).makeFirstResponder(surface.composeField()); }

bool rowHasKeys(const Surface& surface) {
    const ComposeTextView* row = surface.composeField();
    return row && surface.window().firstResponder() == row;
}

void caretAt(ComposeTextView& view, std::size_t location) { view.setSelectedRange({location, 0}); }

bool rowHolds(const Surface& surface, const std::string& text) {
    const ComposeTextView* row = surface.composeField();
    return row && surface.compose().composeDraft == text && row->string() == text;
}

} // namespace notch::selfcheck
