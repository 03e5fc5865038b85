// What the control rebuild calls of the parts that build the compose row, the
// draft editor and card, the reply reader and thread and the reaction mounts.
// Each answers as a surface without that part would, until the part takes its
// place.
#include "notch-surface/surface/ControlBuilder.h"
#include "notch-surface/surface/Surface.h"

namespace notch {

bool Surface::composeRowSurvives() const { return false; }
platform::View* Surface::composeScrollView() const { return nullptr; }
void Surface::restoreCompose() {}
void Surface::addComposeRow(const platform::Json&, const platform::Rect&) {}

void Surface::captureDraftEdit() {}
bool Surface::draftEditorSurvives() const { return false; }
platform::View* Surface::draftEditorScrollView() const { return nullptr; }
void Surface::restoreDraftEdit() {}
void Surface::buildDraftCard(ControlBuilder&, const platform::Json&) {}

// The reader asks for the copy chip whenever the reply has text.
void Surface::buildReplyReader(ControlBuilder&, const platform::Json&, const Remembered&) {
    if (!snapshot_.replyText.empty()) addCopyChip(snapshot_.layout.controls);
}

void Surface::syncReactionMounts() {}

} // namespace notch
