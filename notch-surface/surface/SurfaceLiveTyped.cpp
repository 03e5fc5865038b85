// The companion live call's typed line, sent when Return or the send button submits it.
#include "notch-surface/surface/Surface.h"

#include "platform/core/Text.h"

namespace notch {
namespace {

constexpr std::size_t liveTypedMax = 4'000;

} // namespace

void Surface::companionLiveFieldSubmitted() {
    if (!cmpLiveField_) return;
    std::string text(platform::trimWhitespaceAndNewlines(cmpLiveField_->stringValue()));
    if (text.empty()) return;
    emitTyped("liveTyped", {{"text", std::string(platform::graphemePrefix(text, liveTypedMax))}});
    cmpLiveField_->setStringValue("");
}

} // namespace notch
