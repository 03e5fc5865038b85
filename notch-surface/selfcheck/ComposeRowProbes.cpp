/*
 * Gives the live compose checks their hands and eyes on a row. One surface is kept in the live
 * fixtures and shared, so what one section leaves in the row meets the next. Keys go in through
 * the window and pastes through the compose pasteboard, while the readers compare what the surface
 * and the row's view report.
 */
#include "notch-surface/selfcheck/ComposeRowProbes.h"

#include "notch-surface/selfcheck/ComposeFeeders.h"
#include "notch-surface/selfcheck/HostSurface.h"
#include "notch-surface/selfcheck/LiveFixtures.h"
#include "notch-surface/selfcheck/PasteProbes.h"
#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/NotchWindow.h"
#include "platform/ui/Event.h"
#include "platform/ui/Pasteboard.h"

namespace notch::selfcheck {

Surface& keySurface(Frame& frame) {
    LiveFixtures& live = liveFixtures(frame);
    // The counter is set together with the new surface; later callers get both as they were left.
    if (!live.keyRow) {
        live.keyRow = freshSurface(live);
        live.keySeq = keySeqStart;
    }
    return *live.keyRow;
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
    // Clearing first drops what an earlier copy left, in other types too.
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
    // The surface keeps the draft and the view its own string; one lagging behind the other is a
    // failure.
    return row && surface.compose().composeDraft == text && row->string() == text;
}

} // namespace notch::selfcheck
