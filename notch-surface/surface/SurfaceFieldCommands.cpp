// Return and Escape in the text fields the surface is the delegate of: the live
// call's type field sends its line, and Escape anywhere gives the keyboard back.
#include "notch-surface/surface/Surface.h"

#include "platform/core/Text.h"

#include <string>

namespace notch {
namespace {

constexpr std::size_t liveTypedCharsMax = 4'000;

} // namespace

bool Surface::controlTextViewDoCommand(platform::TextField& control, platform::TextView&, std::string_view selector) {
    const bool live = cmpLiveField_ && &control == cmpLiveField_.get();
    if (live && selector == "insertNewline:") {
        companionLiveFieldSubmitted();
        return true;
    }
    if (selector != "cancelOperation:") return false;
    endKeyIfNeeded();
    emitTyped("escapeHint", live ? platform::Json{{"layer", "liveType"}} : platform::Json::object());
    return true;
}

// The live call's typed line, sent by Return or the send button.
void Surface::companionLiveFieldSubmitted() {
    if (!cmpLiveField_) return;
    const std::string text(platform::trimWhitespaceAndNewlines(cmpLiveField_->stringValue()));
    // A blank line is left as typed.
    if (text.empty()) return;
    emitTyped("liveTyped", {{"text", std::string(platform::graphemePrefix(text, liveTypedCharsMax))}});
    cmpLiveField_->setStringValue("");
}

} // namespace notch
