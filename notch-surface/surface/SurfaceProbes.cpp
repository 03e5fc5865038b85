// The small layout probes and shape tests relayout and the rides consult.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/wire/LooseDictionary.h"

#include <charconv>
#include <cmath>

namespace notch {

namespace {

std::optional<platform::Rect> frameOf(const Surface::Controls& controls, const char* key) {
    auto found = controls.find(key);
    if (found == controls.end()) return std::nullopt;
    return found->second;
}

} // namespace

std::optional<double> Surface::pinnedTop(const Controls& controls) {
    if (controls.count("threadScroll")) return std::nullopt;
    if (auto body = frameOf(controls, "replyBody")) return body->maxY();
    return std::nullopt;
}

std::optional<double> Surface::stackTop(const Controls& controls) {
    if (auto thread = frameOf(controls, "threadScroll")) return thread->maxY();
    if (auto body = frameOf(controls, "replyBody")) return body->maxY();
    return errorRowTop(controls);
}

std::optional<double> Surface::errorRowTop(const Controls& controls) {
    if (controls.count("replyBody") || controls.count("threadScroll")) return std::nullopt;
    if (!controls.count("message")) return std::nullopt;
    if (auto field = frameOf(controls, "typeField")) return field->minY();
    return std::nullopt;
}

bool Surface::ridesInTheQuestion(const std::string& key) {
    return key == "pendingOrb" || key == "workingLine" || queuedSlot(key).has_value();
}

std::optional<int> Surface::queuedSlot(const std::string& key) {
    constexpr std::string_view prefix = "queued";
    if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    const char* first = key.data() + prefix.size();
    const char* last = key.data() + key.size();
    for (const char* c = first; c != last; ++c) {
        if (*c < '0' || *c > '9') return std::nullopt;
    }
    int slot = 0;
    auto [end, error] = std::from_chars(first, last, slot);
    if (error != std::errc() || end != last) return std::nullopt;
    return slot;
}

bool Surface::targetChanged(const Shape& from, const Shape& to) {
    for (std::size_t i = 0; i < from.size(); ++i) {
        if (!(std::fabs(from[i] - to[i]) <= 0.25)) return true;
    }
    return false;
}

Surface::Shape Surface::magnetShape(const platform::Rect& notch) {
    double width = notch.width + 36;
    return {notch.midX() - width / 2, width, notch.height + 10, 8, 14};
}

Surface::Shape Surface::bodyOutNub(const platform::Rect& notch) { return {notch.midX() - 12, 24, 4, 0, 2}; }

Surface::Shape Surface::shapeOf(const Layout& layout) {
    return {layout.bar.minX(), layout.bar.width, layout.bar.height, layout.flareR, layout.bottomR};
}

bool Surface::isEmptyNotif(const platform::Json& payload) {
    if (boolOf(payload, "draftSliver") == true) return false;
    if (auto count = numberOf(payload, "count"); count && *count >= 1) return false;
    if (const auto* items = objectListOf(memberOf(payload, "items")); items && !items->empty()) return false;
    if (!textIn(payload, "message").empty() || !textIn(payload, "who").empty()) return false;
    return true;
}

bool Surface::morphBlanksContent(double distance, bool revealDontFade) { return distance > 8 && !revealDontFade; }

bool Surface::restsAsDormant() const {
    if (snapshot_.state == SurfaceState::dormant) return true;
    return snapshot_.state == SurfaceState::notif && isEmptyNotif(effectivePayload());
}

void Surface::engageContentClip() {
    pointer_.contentClip = true;
    applyContentClip();
}

void Surface::releaseContentClip() { pointer_.contentClip = false; }

} // namespace notch
