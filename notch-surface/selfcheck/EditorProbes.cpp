/*
 * Asks a live editor two things: whether a point at its visible centre hit-tests back to it, and
 * whether it takes marked text. The first only reads the view tree, while the second changes the
 * editor's contents.
 */
#include "notch-surface/selfcheck/EditorProbes.h"

#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextView.h"

namespace notch::selfcheck {

bool editorTakesClicks(Surface& surface, platform::TextView& editor) {
    auto& content = SurfaceLabAccess::content(surface);
    const platform::Point centre = editor.visibleRect().center();
    platform::Point inSuperview;
    if (content.superview()) {
        inSuperview = editor.convertTo(centre, content.superview());
    } else {
        // Without a superview the mapping is done by hand: take off the bounds origin, add the
        // frame origin. With origins (0, 10) and (5, 20), content point (3, 12) becomes (8, 22).
        const platform::Point inContent = editor.convertTo(centre, &content);
        inSuperview = {inContent.x - content.bounds().x + content.frame().x,
                       inContent.y - content.bounds().y + content.frame().y};
    }
    const platform::View* hit = content.hitTest(inSuperview);
    if (!hit) return false;
    if (hit == &editor) return true;
    const platform::ScrollView* scroll = editor.enclosingScrollView();
    return scroll && hit->isDescendantOf(*scroll);
}

bool markTwoCharacters(platform::TextView& editor) {
    // Two CJK characters, six bytes.
    editor.setMarkedText("\xE6\x97\xA5\xE6\x9C\xAC", {2, 0}, editor.selectedRange());
    return editor.hasMarkedText();
}

} // namespace notch::selfcheck
