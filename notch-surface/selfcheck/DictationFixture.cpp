/*
 * Drives surfaces through dictation and reads back what they emit. The constructor puts a tap on
 * the emitter that appends events to a shared list, and the filters pick events out of that list
 * by type. Messages to a surface are stamped with the capture id it holds at that moment, so the
 * mic has to be pressed before the host's phases are sent.
 */
#include "notch-surface/selfcheck/DictationFixture.h"

#include "notch-surface/selfcheck/HostSurface.h"
#include "notch-surface/selfcheck/LiveFixtures.h"
#include "notch-surface/selfcheck/RideSurface.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/wire/Emit.h"

namespace notch::selfcheck {

using platform::Json;

Json micPayload() {
    return {{"transcript", "what's on for Thursday"}, {"replyText", "Two meetings."}, {"typeRow", true}, {"mic", true}};
}

std::vector<Json> emitsOf(const std::vector<Json>& captured, const std::string& type) {
    std::vector<Json> found;
    for (const auto& event : captured) {
        // Events that are not objects, or whose "t" is missing or not a string, are passed over,
        // so the typed read below cannot throw.
        if (!event.is_object()) continue;
        const auto t = event.find("t");
        if (t != event.end() && t->is_string() && t->get<std::string>() == type) found.push_back(event);
    }
    return found;
}

std::vector<std::string> micOps(const std::vector<Json>& captured) {
    std::vector<std::string> ops;
    for (const auto& event : emitsOf(captured, "composeMic")) {
        const auto op = event.find("op");
        if (op != event.end() && op->is_string()) ops.push_back(op->get<std::string>());
    }
    return ops;
}

Json stampedForCapture(Json message, const std::string& captureId) {
    message["epoch"] = 1;
    // "epoch" is overwritten, but a "captureId" already in the message stays, which lets a caller
    // speak for another capture.
    if (!message.contains("captureId")) message["captureId"] = captureId;
    return message;
}

DictationFixture::DictationFixture(Frame& frame) : frame_(frame) {
    // The tap holds its own share of the list and not `this`, so the list lives as long as either
    // does.
    auto list = captured_;
    emitTap = [list](const Json& event) { list->push_back(event); };
}

// The tap is one global slot: a second fixture alive at the same time would replace the first
// one's tap, and the first to be destroyed would clear it for both.
DictationFixture::~DictationFixture() { emitTap = nullptr; }

std::unique_ptr<Surface> DictationFixture::dictSurface(const Json& payload) {
    auto surface = freshSurface(liveFixtures(frame_));
    feed(*surface, payload, "d1");
    return surface;
}

void DictationFixture::feed(Surface& surface, const Json& payload, const std::string& turn) {
    push(surface, seq_, turn, payload);
}

void DictationFixture::say(Surface& surface, Json message) {
    surface.handle(stampedForCapture(std::move(message), surface.composeEditing().dictationCaptureId));
}

void DictationFixture::startListening(Surface& surface) {
    // The press comes first because `say` reads the capture id from the surface for both messages
    // below.
    surface.micPressed();
    say(surface, {{"t", "composeDictation"}, {"phase", "opening"}});
    say(surface, {{"t", "composeDictation"}, {"phase", "listening"}});
}

} // namespace notch::selfcheck
