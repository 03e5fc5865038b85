#include "platform/core/WrittenJson.h"

namespace platform {

namespace {

// The binary subtype that marks written text; no parsed line holds binary values.
constexpr std::uint8_t writtenSubtype = 'J';

} // namespace

Json writtenJson(const std::string& text) {
    return Json::binary(Json::binary_t::container_type(text.begin(), text.end()), writtenSubtype);
}

std::optional<std::string_view> writtenText(const Json& value) {
    if (!value.is_binary()) return std::nullopt;
    const auto& bytes = value.get_binary();
    if (!bytes.has_subtype() || bytes.subtype() != writtenSubtype) return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

} // namespace platform
