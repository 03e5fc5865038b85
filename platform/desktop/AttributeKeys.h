#pragma once

#include <cstdint>
#include <string>

namespace platform::desktop {

// A key of an element description that stands for one attribute.
struct AttributeKey {
    const char* key;
    const char* attribute;
};

// The description's plain keys for attributes that take any value, in the order a
// written description lists them.
inline constexpr AttributeKey attributeKeys[] = {
    {"title", "AXTitle"},
    {"value", "AXValue"},
    {"description", "AXDescription"},
    {"help", "AXHelp"},
    {"placeholder", "AXPlaceholderValue"},
    {"label", "AXLabel"},
    {"identifier", "AXIdentifier"},
    {"roleDescription", "AXRoleDescription"},
    {"enabled", "AXEnabled"},
    {"focused", "AXFocused"},
    {"selected", "AXSelected"},
    {"expanded", "AXExpanded"},
};

// How records and written descriptions name an element without an id of its own:
// "#" and its number.
inline std::string unnamedElement(std::uint64_t node) {
    std::string name(1, '#');
    name.append(std::to_string(node));
    return name;
}

} // namespace platform::desktop
