/*
 * Turns loose JSON into reaction marks and back again. The checks run field by field and stop at
 * the first failure, so a caller gets a complete mark or nothing. The list reader passes entries
 * through the single reader one by one, and the count is the size of that list. Revisions travel
 * as text in both directions, which is why the integer parser lives here too.
 */
#include "notch-surface/wire/AssistantReactionMark.h"

#include "platform/core/Text.h"

#include <charconv>
#include <limits>

namespace notch {
namespace {

constexpr std::size_t maxIdCharacters = 128;

// The result points into `object`, so it is valid only while that object lives unchanged. A
// missing key, a non-string and an empty string all give null.
const std::string* nonEmptyString(const platform::Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return nullptr;
    const auto& text = it->get_ref<const std::string&>();
    return text.empty() ? nullptr : &text;
}

bool idFits(const std::string& id) {
    if (id.empty()) return false;
    // Every character takes at least one byte, so a short id needs no counting.
    return id.size() <= maxIdCharacters || platform::graphemeCount(id) <= maxIdCharacters;
}

} // namespace

std::optional<std::int64_t> readRevision(const std::string& text) {
    std::size_t start = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        start = 1;
    }
    if (start == text.size()) return std::nullopt;
    // Checking the digits first rejects a second sign, as in "+-5", and trailing text, as in "7a".
    for (std::size_t i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    }
    // The magnitude is read unsigned because 9223372036854775808, the size of the lowest int64,
    // does not fit the signed type.
    std::uint64_t magnitude = 0;
    auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), magnitude);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    constexpr auto most = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (!negative) {
        if (magnitude > most) return std::nullopt;
        return static_cast<std::int64_t>(magnitude);
    }
    // The most negative value has no positive twin.
    if (magnitude > most + 1) return std::nullopt;
    // Negating that lowest value as a signed number would overflow, so it is returned directly.
    return magnitude == most + 1 ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
}

std::optional<AssistantReactionMark> AssistantReactionMark::from(const platform::Json& object,
                                                                 const std::optional<std::string>& messageId) {
    if (!object.is_object()) return std::nullopt;
    AssistantReactionMark mark;
    if (messageId) {
        mark.messageId = *messageId;
    } else {
        auto it = object.find("messageId");
        if (it == object.end() || !it->is_string()) return std::nullopt;
        mark.messageId = it->get<std::string>();
    }
    if (!idFits(mark.messageId)) return std::nullopt;
    const auto* emoji = nonEmptyString(object, "emoji");
    if (!emoji) return std::nullopt;
    auto revisionIt = object.find("revision");
    if (revisionIt == object.end() || !revisionIt->is_string()) return std::nullopt;
    auto revision = readRevision(revisionIt->get_ref<const std::string&>());
    // The parser accepts "0" and "-3", but a mark's revision starts at 1.
    if (!revision || *revision < 1) return std::nullopt;
    const auto* occurredAt = nonEmptyString(object, "occurredAt");
    if (!occurredAt) return std::nullopt;
    mark.emoji = *emoji;
    mark.revision = *revision;
    mark.occurredAt = *occurredAt;
    return mark;
}

std::vector<AssistantReactionMark> AssistantReactionMark::list(const platform::Json* value) {
    std::vector<AssistantReactionMark> marks;
    if (!value || !value->is_array()) return marks;
    for (const auto& entry : *value) {
        if (auto mark = from(entry)) marks.push_back(std::move(*mark));
    }
    return marks;
}

int AssistantReactionMark::count(const platform::Json* value) { return static_cast<int>(list(value).size()); }

platform::Json AssistantReactionMark::wire() const {
    platform::Json object = platform::Json::object();
    object["messageId"] = messageId;
    object["emoji"] = emoji;
    // Written as text because the reader refuses a JSON number here; "+7" reads as 7 and goes out
    // as "7".
    object["revision"] = std::to_string(revision);
    object["occurredAt"] = occurredAt;
    return object;
}

} // namespace notch
