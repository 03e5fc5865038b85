/*
 * Works out the compose field's geometry and whether it offers a microphone.
 */
#include "notch-surface/wire/ComposeField.h"

#include <algorithm>

namespace notch::ComposeField {

platform::Rect micSlot(const platform::Rect& submit) {
    // A submit slot starting at x = 300 puts this one at 300 - 8 - 30 = 262.
    return {submit.minX() - micGap - micSlotW, submit.minY(), micSlotW, submit.height};
}

bool offersMic(const platform::Json& payload, int style) {
    if (style != 21 || !payload.is_object()) return false;
    auto it = payload.find("mic");
    return it != payload.end() && it->is_boolean() && it->get<bool>();
}

double bottomPad(double contentSide) { return std::max(0.0, contentSide); }

TextColumn textColumn(const platform::Rect& field) {
    // A field 300 wide leaves 300 - 16 - 88 = 196 for text; narrow fields stop at 20.
    return {field.minX() + padX, std::max(field.width - padX - textTrailInset, 20.0)};
}

} // namespace notch::ComposeField

namespace notch {
double cardBottomPad(double side) { return std::max(0.0, side - 6); }
} // namespace notch
