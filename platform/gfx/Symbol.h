#pragma once

#include "platform/gfx/Color.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Rect.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A system symbol: a small line drawing named like "checkmark", at a point size
// and a stroke weight, drawn in one tint colour.
class Symbol {
public:
    enum class Weight { regular, medium, semibold, bold };

    // The symbol of that name; nullopt for a name the table does not know, or a
    // size that is not a finite positive number.
    static std::optional<Symbol> named(std::string_view name, double pointSize, Weight weight = Weight::regular);

    const std::string& name() const { return name_; }
    // The image's size in points.
    Size size() const { return {pointSize_, pointSize_}; }
    // Draws the symbol filling `rect` in `tint`.
    void draw(GraphicsContext& context, const Rect& rect, const Color& tint) const;

private:
    Symbol(std::string name, double pointSize, Weight weight) : name_(std::move(name)), pointSize_(pointSize), weight_(weight) {}
    double lineWidth(const Rect& rect) const;

    std::string name_;
    double pointSize_;
    Weight weight_;
};

} // namespace platform
