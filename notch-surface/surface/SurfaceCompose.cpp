// The compose field, dictation, drafts and whispers.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/wire/LooseDictionary.h"
#include "platform/core/Text.h"

namespace notch {

void Surface::resetDraftEdit() {}
void Surface::exitDraftEditIfNeeded() {}

} // namespace notch

namespace notch {

void Surface::focusComposeSoon() {}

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
