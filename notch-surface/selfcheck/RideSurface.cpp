#include "notch-surface/selfcheck/RideSurface.h"

#include "notch-surface/selfcheck/LiveFixtures.h"
#include "notch-surface/surface/Surface.h"

namespace notch::selfcheck {

using platform::Json;

std::unique_ptr<Surface> rideSurface(Frame& frame, bool reducedMotion) {
    auto surface = liveFixtures(frame).machine.makeSurface();
    surface->handle({{"t", "geometry"},
                     {"displayId", 0},
                     {"notchX", 663.0},
                     {"notchWidth", 185.0},
                     {"notchHeight", 32.0},
                     {"screen", {{"x", 0}, {"y", 0}, {"w", 1512}, {"h", 982}}}});
    surface->handle(
        {{"t", "config"},
         {"tokens",
          {{"colors",
            {{"surface", "#000000"}, {"ink", "#f4f1ea"}, {"serifInk", "#ffffff"}, {"accent", "#16a394"}, {"muted", "#9ba3ae"}}},
           {"fonts", {{"ui", "Geist"}, {"serif", "Newsreader"}}},
           {"material", "solid"},
           {"reducedMotion", reducedMotion},
           {"reducedTransparency", false}}},
         {"strings", {{"typePlaceholder", "Tell Vesk…"}, {"escKey", "esc"}, {"escTail", "to close"}}}});
    return surface;
}

void push(Surface& surface, int& seq, const std::string& turn, const Json& payload, const std::string& state) {
    surface.handle({{"t", "view"}, {"epoch", 1}, {"turnId", turn}, {"seq", ++seq}, {"state", state}, {"payload", payload}});
}

Json streamingPayload() {
    return {{"transcript", "pay the Acme invoice now"},
            {"replyText", "Paying Acme from your Visa ending 4242 now. It should clear by Thursday."},
            {"streaming", true},
            {"typeRow", true}};
}

} // namespace notch::selfcheck
