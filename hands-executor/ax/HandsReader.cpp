#include "hands-executor/ax/HandsReader.h"

#include <cmath>

namespace hands {

namespace {

bool isValueObject(const AXValue& value) {
    using Kind = AXValue::Kind;
    return value.kind() == Kind::point || value.kind() == Kind::size || value.kind() == Kind::rect || value.kind() == Kind::range;
}

} // namespace

double handsUptimeMs(const platform::desktop::Desktop& desktop) { return desktop.time().uptime() * 1000; }

HandsReader::Answer HandsReader::read(Element element, const std::string& attribute) {
    namespace AXError = platform::desktop::AXError;
    if (deadline && handsUptimeMs(desktop_) >= *deadline) {
        cut = true;
        return {};
    }
    auto ax = desktop_.accessibility();
    ax.setMessagingTimeout(element, timeout);
    auto result = ax.copyAttribute(element, attribute);
    switch (result.result) {
    case AXError::success: return {std::move(result.value), true};
    case AXError::noValue:
    case AXError::attributeUnsupported: return {std::nullopt, true};
    case AXError::cannotComplete:
        timedOut = true;
        unanswered = true;
        return {};
    default: unanswered = true; return {};
    }
}

std::optional<std::string> HandsReader::string(Element element, const std::string& attribute) {
    auto v = value(element, attribute);
    if (!v || !v->asString()) return std::nullopt;
    return *v->asString();
}

std::optional<bool> HandsReader::boolean(Element element, const std::string& attribute) {
    auto v = value(element, attribute);
    if (!v) return std::nullopt;
    return v->asBoolean();
}

std::vector<Element> HandsReader::children(Element element) {
    auto v = value(element, "AXChildren");
    if (!v) return {};
    return v->asElementList().value_or(std::vector<Element>{});
}

std::optional<std::vector<Element>> HandsReader::answeredChildren(Element element) {
    auto answer = read(element, "AXChildren");
    if (!answer.answered) return std::nullopt;
    if (!answer.value) return std::vector<Element>{};
    return answer.value->asElementList().value_or(std::vector<Element>{});
}

bool HandsReader::secure(Element element) { return string(element, "AXSubrole") == "AXSecureTextField"; }

std::optional<Rect> HandsReader::frame(Element element) {
    auto position = value(element, "AXPosition");
    if (!position || !isValueObject(*position)) return std::nullopt;
    auto size = value(element, "AXSize");
    if (!size || !isValueObject(*size)) return std::nullopt;
    auto p = position->asPoint();
    auto s = size->asSize();
    if (!p || !s) return std::nullopt;
    if (!std::isfinite(p->x) || !std::isfinite(p->y) || !(s->width > 0) || !(s->height > 0)) return std::nullopt;
    return Rect{p->x, p->y, s->width, s->height};
}

Failure handsUnanswered(const std::string& what, const HandsReader& reader) {
    std::string opening = reader.timedOut || reader.cut ? "The app did not answer in time, so "
                                                        : "The app did not answer (an item went away or its read failed), so ";
    return Failure("action_failed", opening + what + "; look again");
}

} // namespace hands
