#include "notch-surface/layout/LayoutContext.h"

namespace notch::LayoutEngine {

// The reply panel, its history thread and its height caps are not laid out yet:
// until then the reply rests at the notch, a complete and valid layout that the
// surface can show and animate from. The reply text and draft flag arrive here.
void layoutReply(Layout& layout, const LayoutContext& c, const std::string&, bool)
{
    c.restAtTheNotch(layout);
}

} // namespace notch::LayoutEngine
