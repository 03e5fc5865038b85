#pragma once

namespace platform {
class TextView;
}

namespace notch {
class Surface;
}

// Questions about a live draft editor on a surface.
namespace notch::selfcheck {

// The centre of the editor's visible rectangle, taken into the coordinates of the
// content view's superview, hit-tests through the content view to the editor or
// to a view inside the editor's scroll view.
bool editorTakesClicks(Surface& surface, platform::TextView& editor);
// Replaces the editor's selection with two CJK characters as an input method
// does, their caret at the end; true when the editor then has marked text.
bool markTwoCharacters(platform::TextView& editor);

} // namespace notch::selfcheck
