#include "hands-executor/ax/HandsLabels.h"

#include <charconv>
#include <cmath>

namespace hands {

std::string numberText(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[64];
    std::to_chars_result result;
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value));
    else
        result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::optional<std::string> handsText(const std::optional<AXValue>& value) {
    if (!value) return std::nullopt;
    if (auto text = value->asString()) return *text;
    if (auto number = value->asNumber()) return numberText(*number);
    return std::nullopt;
}

std::optional<std::string> handsCellText(const std::optional<AXValue>& value) {
    auto text = handsText(value);
    if (!text || text->empty()) return std::nullopt;
    if (auto number = value->asNumber(); number && *number == 0) return std::nullopt;
    return text;
}

std::optional<AXScalar> handsScalar(const std::optional<AXValue>& value) { return AXScalar::of(value); }

std::string handsLabel(HandsReader& reader, Element element, const std::string& role) {
    for (const char* name : {"AXTitle", "AXDescription", "AXLabel", "AXPlaceholderValue", "AXHelp"}) {
        auto text = handsText(reader.value(element, name));
        if (text && !text->empty()) return *text;
    }
    auto titleValue = reader.value(element, "AXTitleUIElement");
    if (auto titleElement = titleValue ? titleValue->asElement() : std::nullopt; titleElement && !reader.secure(*titleElement)) {
        auto text = handsText(reader.value(*titleElement, "AXValue"));
        if (text && !text->empty()) return *text;
    }
    if (role == "AXStaticText") return handsText(reader.value(element, "AXValue")).value_or("");
    return "";
}

std::string handsRowLabel(HandsReader& reader, const std::vector<Element>& cells) {
    std::string label;
    for (Element cell : cells) {
        std::vector<Element> items = reader.children(cell);
        if (items.empty()) items.push_back(cell);
        for (Element item : items) {
            if (reader.secure(item)) continue;
            auto text = handsCellText(reader.value(item, "AXValue"));
            if (!text) text = handsCellText(reader.value(item, "AXTitle"));
            if (!text) continue;
            if (!label.empty()) label += " | ";
            label += *text;
        }
    }
    return label;
}

} // namespace hands
