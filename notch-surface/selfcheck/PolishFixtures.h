#pragma once

#include "notch-surface/selfcheck/HostSurface.h"
#include "notch-surface/selfcheck/ReaderSurfaces.h"
#include "notch-surface/wire/SurfaceState.h"
#include "platform/core/Json.h"
#include "platform/gfx/Rect.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace notch {
class ComposeTextView;
}

// What both halves of the polish checks hand their surfaces, and the surface
// they hand it to.
namespace notch::selfcheck {

// The reader's question answered with two free slots, under the compose row.
platform::Json polishReply();
// The "text" of each of the payload's "history" rows, in order.
std::vector<std::string> historyTexts(const platform::Json& payload);

// A polish surface and the section's counter its views are numbered on. The
// compose view is always looked up afresh: a rebuild may replace it.
class PolishSurface {
public:
    PolishSurface(bool motion, const std::string& material) : host_(polishSurface(motion, material)) {}

    Surface& s() { return host_->surface(); }
    void push(const std::string& turn, const platform::Json& payload, const std::string& state = "reply");

    ComposeTextView* cv();
    // The compose view's enclosing scroll view, and its frame; none without a row.
    platform::View* rowView();
    std::optional<platform::Rect> row();
    std::optional<platform::Rect> control(const std::string& key);
    bool firstResponderIs(const ComposeTextView* view);

    SurfaceState state();
    const platform::Json& payload();
    bool pending();
    std::string transcript();

    // Focus and a typed line in the row there is now; a line typed into the
    // focused row; Return in it. Nothing without a row.
    void type(const std::string& text);
    void insert(const std::string& text);
    void pressReturn();

private:
    std::unique_ptr<HostSurface> host_;
    SectionSender sender_{polishSectionSeq};
};

} // namespace notch::selfcheck
