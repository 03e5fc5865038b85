// The compose field, dictation, drafts and whispers.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/wire/LooseDictionary.h"
#include "platform/core/Text.h"

namespace notch {

void Surface::publishComposeDraftIfChanged(bool) {}

bool Surface::restorePersistedComposeDraft(const std::string& sessionId, const std::string& text, std::int64_t epoch) {
    if (gate_.epoch && epoch < *gate_.epoch) return false;
    if (compose_.composeDraftRestoreEpoch && epoch < *compose_.composeDraftRestoreEpoch) return false;
    if (compose_.composeDraftSessionId == sessionId && compose_.composeDraftLocallyChanged) return false;
    compose_.composeDraftSessionId = sessionId;
    compose_.composeDraftRestoreEpoch = epoch;
    compose_.composeDraft = text;
    compose_.composeDraftLocallyChanged = false;
    return true;
}

bool Surface::applyComposePrefill(const std::string&, const std::optional<std::string>&) { return false; }
void Surface::applyComposeDictation(const std::string&, const std::string&, const std::optional<std::string>&) {}
void Surface::applyComposeLevel(double, const std::string&) {}
bool Surface::applyComposeInsert(const std::string&, const std::string&, const std::string&) { return false; }

} // namespace notch

namespace notch {

void Surface::emitComposeState() {}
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
