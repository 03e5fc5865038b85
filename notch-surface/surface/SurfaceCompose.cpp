// The compose field, dictation, drafts and whispers.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/wire/LooseDictionary.h"
#include "platform/core/Text.h"

namespace notch {

void Surface::focusComposeSoon() {
    composeEditing_.composeAutoFocusedUntouched = flagIn(snapshot_.payload, "composeFocusAuto");
    auto field = reader_.composeView;
    if (!field || window_->firstResponder() == field.get()) return;
    // The rebuild that made the field is still settling key focus; the field takes
    // the keyboard once it is over, and only if it is still the surface's field.
    loop_.post(weakly([field](Surface& s) {
        if (s.reader_.composeView != field || s.window_->firstResponder() == field.get()) return;
        s.beginKey(*field);
    }));
}

void Surface::syncComposePayload() {
    if (!snapshot_.payload.is_object()) return;
    if (compose_.composeRows < 2) {
        snapshot_.payload.erase("composeRows");
    } else {
        snapshot_.payload["composeRows"] = compose_.composeRows;
    }
    invalidateEffectivePayload();
}

bool Surface::draftOpensEditable(const platform::Json& payload) {
    const auto* draft = memberOf(payload, "draft");
    if (!draft || !draft->is_object() || !flagIn(*draft, "editable") || flagIn(*draft, "bodyCapped")) return false;
    auto body = stringOf(*draft, "body");
    if (!body) body = stringOf(*draft, "text");
    return body && !platform::trimWhitespaceAndNewlines(*body).empty();
}

} // namespace notch
