#pragma once

#include "notch-surface/selfcheck/SelfcheckFrame.h"
#include "platform/core/Json.h"

#include <memory>
#include <string>

namespace notch {
class Surface;
}

// The surface the transition checks step frame by frame, and the numbered
// views they send it. None records a check.
namespace notch::selfcheck {

// A fresh surface on the run's machine with the fixture screen, solid material
// and the compose row's strings; it shows nothing until a view arrives.
std::unique_ptr<Surface> rideSurface(Frame& frame, bool reducedMotion = false);

// Raises the section's counter and hands the surface a view of epoch 1 with it.
void push(Surface& surface, int& seq, const std::string& turn, const platform::Json& payload,
          const std::string& state = "reply");

// A streaming reply to an invoice request, with the compose row.
platform::Json streamingPayload();

} // namespace notch::selfcheck
