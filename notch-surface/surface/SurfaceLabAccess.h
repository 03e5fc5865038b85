#pragma once

#include "notch-surface/surface/Surface.h"

namespace notch {

// Write access to a surface's state for the offline modes (a film hides the
// surface for its length, the self-check sets up the state it measures) and for
// the tests that stand a surface in a state no message reaches yet. Handing out
// what the effective payload is made from marks it for a rebuild.
class SurfaceLabAccess {
public:
    static Surface::Snapshot& snapshot(Surface& surface) {
        surface.invalidateEffectivePayload();
        return surface.snapshot_;
    }
    static NotchView& view(Surface& surface) { return *surface.view_; }
    // The snapshot run fakes the appearance the automatic material follows.
    static Tokens& tokens(Surface& surface) { return surface.tokens_; }
    static FlippedView& content(Surface& surface) { return *surface.content_; }
    static Surface::Compose& compose(Surface& surface) { return surface.compose_; }
    static Surface::Assets& assets(Surface& surface) { return surface.assets_; }
    static Surface::Presence& presence(Surface& surface) { return surface.presence_; }
    static Surface::Companion& companion(Surface& surface) { return surface.companion_; }
    static Surface::ShapeSpring& spring(Surface& surface) { return surface.spring_; }
    static Surface::Press& press(Surface& surface) {
        surface.invalidateEffectivePayload();
        return surface.press_;
    }
    static Surface::LocalQueue& localQueue(Surface& surface) {
        surface.invalidateEffectivePayload();
        return surface.localQueue_;
    }
    static Surface::PointerAndScroll& pointer(Surface& surface) { return surface.pointer_; }
    static NotchWindow& window(Surface& surface) { return *surface.window_; }
    static Surface::History& history(Surface& surface) { return surface.history_; }
    static Surface::Reactions& reactions(Surface& surface) { return surface.reactions_; }
    static Surface::Clocks& clocks(Surface& surface) { return surface.clocks_; }
    static Surface::Rides& rides(Surface& surface) { return surface.rides_; }
    static Surface::Reader& reader(Surface& surface) { return surface.reader_; }
    static Surface::Thread& thread(Surface& surface) { return surface.thread_; }
    static Surface::Editors& editors(Surface& surface) { return surface.editors_; }
    static Surface::ComposeEditing& composeEditing(Surface& surface) { return surface.composeEditing_; }
    static Surface::KeyFocus& keyFocus(Surface& surface) { return surface.keyFocus_; }
    static RenderGate& gate(Surface& surface) { return surface.gate_; }
    static void restoreDraftEdit(Surface& surface) { surface.restoreDraftEdit(); }
    // The call's text field, to type into it as the user would.
    static KeyGrabField* cmpLiveField(Surface& surface) { return surface.cmpLiveField_.get(); }
};

} // namespace notch
