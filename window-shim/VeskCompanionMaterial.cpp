#include "window-shim/VeskCompanionMaterial.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Path.h"

#include <algorithm>
#include <cmath>

using platform::View;
using platform::Window;

namespace {

// The mask is drawn one pixel a point; it is stretched over the effect view, so a
// very large card gets a coarser mask rather than a giant image.
constexpr double maxMaskPixels = 4096;

int maskPixels(double points) { return int(std::clamp(std::ceil(points), 1.0, maxMaskPixels)); }

// A rounded rectangle filled black on a clear image, for the mask's alpha.
std::shared_ptr<const platform::Bitmap> roundedMask(double width, double height, double radius) {
    auto image = std::make_shared<platform::Bitmap>(maskPixels(width), maskPixels(height));
    platform::GraphicsContext context(*image);
    context.scaleBy(image->width() / width, image->height() / height);
    platform::Path path;
    if (radius > 0)
        path.addRoundedRect({0, 0, width, height}, radius);
    else
        path.addRect({0, 0, width, height});
    context.fill(path, platform::Color::black());
    return image;
}

bool allFinite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

} // namespace

std::unique_ptr<VeskCompanionMaterial> VeskCompanionMaterial::create(View& view) {
    Window* window = view.window();
    View* host = window ? window->contentView() : nullptr;
    if (!host) return nullptr;
    return std::unique_ptr<VeskCompanionMaterial>(new VeskCompanionMaterial(view, *host, *window));
}

VeskCompanionMaterial::VeskCompanionMaterial(View& owner, View& host, Window& window)
    : owner_(&owner), host_(&host), window_(&window), effect_(std::make_shared<VeskCompanionMaterialView>()) {
    effect_->blendingMode = platform::BlendingMode::behindWindow;
    effect_->material = platform::EffectMaterial::popover;
    effect_->state = platform::EffectState::active;
    effect_->setHidden(true);
    host.addSubview(effect_, View::Place::below, nullptr);
}

VeskCompanionMaterial::~VeskCompanionMaterial() { detach(); }

bool VeskCompanionMaterial::isAttached() const {
    View* owner = owner_.get();
    Window* window = window_.get();
    View* host = host_.get();
    return owner && window && host && owner->window() == window && window->contentView() == host && effect_->superview() == host;
}

void VeskCompanionMaterial::detach() {
    effect_->setHidden(true);
    effect_->removeFromSuperview();
}

bool VeskCompanionMaterial::update(const CardRequest& card) {
    if (!isAttached()) {
        detach();
        return false;
    }
    bool shown = card.visible && allFinite({card.x, card.y, card.width, card.height}) && card.width > 0 && card.height > 0 &&
                 std::isfinite(card.radius);
    if (!shown) {
        effect_->setHidden(true);
        return true;
    }
    double radius = std::fmax(0.0, std::fmin(card.radius, std::fmin(card.width, card.height) / 2));
    placeInHost(card);
    effect_->appearance = card.dark ? platform::Appearance::darkAqua : platform::Appearance::aqua;
    updateMask(card.width, card.height, radius);
    effect_->setHidden(false);
    return true;
}

// The host measures from its top-left corner; an unflipped host runs y up from its bottom.
void VeskCompanionMaterial::placeInHost(const CardRequest& card) {
    platform::Rect bounds = host_.get()->bounds();
    double x = card.x + bounds.x;
    double y = host_.get()->isFlipped() ? card.y + bounds.y : bounds.y + bounds.height - card.y - card.height;
    effect_->setFrame({x, y, card.width, card.height});
}

// Moving alone keeps the mask; only a new size or radius draws a new one.
void VeskCompanionMaterial::updateMask(double width, double height, double radius) {
    platform::Size size{width, height};
    if (effect_->maskImage() && maskSize_ == size && maskRadius_ == radius) return;
    effect_->setMaskImage(roundedMask(width, height, radius));
    maskSize_ = size;
    maskRadius_ = radius;
}
