// The 30 Hz pulse of the listening wave, the thinking glyph and breath, the
// pending reply glyph and the invite caret: it repaints only their strips.
#include "notch-surface/surface/Surface.h"

#include <cmath>

namespace notch {

namespace {

constexpr double pulseStep = 1.0 / 30.0;
constexpr double breathPeriod = 1.7;
constexpr int thinkingAnimMode = 5;

} // namespace

bool Surface::pendingGlyphUp() const {
    return snapshot_.state == SurfaceState::reply &&
           (snapshot_.layout.has("pendingOrb") || snapshot_.layout.threadRow("live.pending").has_value());
}

void Surface::syncPulseTimer() {
    const auto state = snapshot_.state;
    const bool pending = pendingGlyphUp();
    const bool caret = view_->inviteCaretVisible && state != SurfaceState::thinking && !pending;
    const bool runs =
        (state == SurfaceState::listening || state == SurfaceState::thinking || pending || caret) && !tokens_.reducedMotion;
    if (runs) {
        view_->animMode = state == SurfaceState::thinking ? thinkingAnimMode : 0;
        view_->pendingAnimated = pending;
        // The glyph starts from its beginning only when another kind of animation takes over.
        auto entry = caret || pending ? SurfaceState::reply : SurfaceState::thinking;
        if (clocks_.orbEntry != entry) {
            clocks_.orbEntry = entry;
            clocks_.orbStartPhase = clocks_.pulsePhase;
            view_->orbTime = 0;
        }
        pulseTimer_.start(weakly([](Surface& s) { s.pulseTick(); }));
    } else {
        pulseTimer_.stop();
        view_->animMode = 0;
        view_->animPhase = 0;
        view_->pendingAnimated = false;
        view_->orbTime = 0;
        clocks_.orbEntry.reset();
    }
    syncLogoDriver();
}

void Surface::pulseTick() {
    // A fixed step, whatever time really passed, so a late tick never jumps the glyph.
    clocks_.pulsePhase += pulseStep;
    view_->orbTime = clocks_.pulsePhase - clocks_.orbStartPhase;
    const auto& layout = snapshot_.layout;
    auto grown = [&](const char* key, double dx, double dy) {
        auto rect = layout.control(key);
        return rect ? rect->insetBy(-dx, -dy) : platform::Rect{};
    };
    std::optional<platform::Rect> caret;
    if (auto field = layout.control("typeField"))
        caret = platform::Rect{field->minX() - 13, field->minY() - 2, 27, field->height + 4};

    if (snapshot_.state == SurfaceState::listening) {
        if (auto wave = layout.control("wave")) view_->setNeedsDisplayInRect(wave->insetBy(-4, -6));
        return;
    }
    const bool caretShown = view_->inviteCaretVisible;
    const bool pending = pendingGlyphUp();
    if (!caretShown || snapshot_.state == SurfaceState::thinking || pending) {
        if (pending) {
            auto region = grown("pendingOrb", 3, 3).united(grown("workingLine", 2, 3));
            if (caretShown && caret) region = region.united(*caret);
            view_->setNeedsDisplayInRect(region);
            if (auto* row = reader_.pendingRowView.get()) row->setNeedsDisplay(true);
        } else {
            view_->animPhase = std::fmod(clocks_.pulsePhase, breathPeriod) / breathPeriod;
            view_->setNeedsDisplayInRect(grown("logo", 24, 5).united(grown("thinkingText", 2, 7)));
        }
        return;
    }
    if (caret) view_->setNeedsDisplayInRect(*caret);
}

} // namespace notch
