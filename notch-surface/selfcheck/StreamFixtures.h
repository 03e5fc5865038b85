#pragma once

#include "notch-surface/selfcheck/GlassProbes.h"
#include "notch-surface/selfcheck/HostSurface.h"
#include "notch-surface/selfcheck/ReaderSurfaces.h"
#include "notch-surface/selfcheck/SelfcheckFrame.h"

#include "platform/gfx/Rect.h"

#include <memory>
#include <optional>
#include <string>

namespace notch {
class Surface;
}

namespace notch::selfcheck {

// What the stream, reader and edge sections hand on to a later place of the run.
struct StreamFixtures {
    // The reader fixture (motion off) and its section's counter, which the edge checks go on with.
    std::unique_ptr<HostSurface> reader;
    SectionSender readerSender{readerSectionSeq};
    // The streamed-lines surface, its per-frame findings and its section's counter.
    std::unique_ptr<Surface> streamed;
    StreamInspect streamedLook;
    int rideSeq = 920000;
};

// A question waiting on its answer with a screenshot chip on its row.
platform::Json pendingWithChip();

// The run's stream fixtures, made on first use.
StreamFixtures& streamFixtures(Frame& frame);

} // namespace notch::selfcheck
