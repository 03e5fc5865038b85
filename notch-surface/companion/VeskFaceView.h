#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

namespace notch {

class VeskFaceAsset;

// The companion's animated face, which is also the logo. The surface writes
// these marks and places the view; the face draws itself from them.
class VeskFaceView : public platform::View {
public:
    explicit VeskFaceView(const platform::Rect& frame = {}) : platform::View(frame) {}

    // The face asset this view draws, owned by the notch view.
    std::weak_ptr<VeskFaceAsset> asset;
    bool reducedMotion = false;
    bool unread = false;
    bool muted = false;
    bool haloOn = false;
    std::optional<std::string> overlay;
    // The smoothed live level the halo follows.
    double haloAmp = 0;
    // The face animation's time in seconds.
    double motionTime = 0;
};

} // namespace notch
