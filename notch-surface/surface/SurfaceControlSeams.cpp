// What the control rebuild calls of the parts that build the compose row, the
// draft editor and card, the reply reader and thread and the reaction mounts.
// Each answers as a surface without that part would, until the part takes its
// place.
#include "notch-surface/surface/ControlBuilder.h"
#include "notch-surface/surface/Surface.h"

namespace notch {

void Surface::restoreCompose() {}

void Surface::restoreDraftEdit() {}

// The reader asks for the copy chip whenever the reply has text.
void Surface::buildReplyReader(ControlBuilder&, const platform::Json&, const Remembered&) {
    if (!snapshot_.replyText.empty()) addCopyChip(snapshot_.layout.controls);
}

// A row has an entry once the residency pass asked for it, views or not.
void Surface::buildThreadRow(const ThreadRow&, int index, platform::View&) { reader_.threadRowViews[index]; }

} // namespace notch
