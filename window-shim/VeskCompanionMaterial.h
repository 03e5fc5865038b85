#pragma once

#include "window-shim/VeskCompanionMaterialView.h"

#include "platform/gfx/Rect.h"
#include "platform/ui/WeakHandle.h"
#include "platform/ui/Window.h"

#include <memory>

// The card's geometry and look as the host asks for it; positions in the host
// content view's bounds, origin at its top-left corner, y down.
struct CardRequest {
    bool dark = false;
    bool visible = false;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double radius = 0;
};

// One material of one host window: the effect view behind the window's other
// views, and weak references to what it was made for. Main thread only.
class VeskCompanionMaterial {
public:
    // A hidden material at the bottom of the view's window's content view; null
    // when the view is in no window or the window has no content view.
    static std::unique_ptr<VeskCompanionMaterial> create(platform::View& view);
    // Hides the effect view and takes it out of the window.
    ~VeskCompanionMaterial();
    VeskCompanionMaterial(const VeskCompanionMaterial&) = delete;
    VeskCompanionMaterial& operator=(const VeskCompanionMaterial&) = delete;

    // False once the material has come loose from its window (it is then removed);
    // true otherwise, shown or hidden as asked.
    bool update(const CardRequest& card);

    const VeskCompanionMaterialView& effect() const { return *effect_; }

private:
    VeskCompanionMaterial(platform::View& owner, platform::View& host, platform::Window& window);
    bool isAttached() const;
    void detach();
    void placeInHost(const CardRequest& card);
    void updateMask(double width, double height, double radius);

    platform::WeakHandle<platform::View> owner_;
    platform::WeakHandle<platform::View> host_;
    platform::WeakHandle<platform::Window> window_;
    std::shared_ptr<VeskCompanionMaterialView> effect_;
    platform::Size maskSize_{};
    double maskRadius_ = 0;
};
