#pragma once

#include "platform/core/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace notch {

// One emoji reaction of the assistant on a message the user sent, as the host
// reports it. Marks that do not read are skipped wherever they appear.
struct AssistantReactionMark {
    std::string messageId; // 1 to 128 characters
    std::string emoji;     // never empty
    std::int64_t revision = 1;
    std::string occurredAt; // opaque, never empty

    // Reads a mark object; `messageId`, when given (even empty), overrides the
    // object's own id. Nothing when any field breaks its rule.
    static std::optional<AssistantReactionMark> from(const platform::Json& object,
                                                     const std::optional<std::string>& messageId = std::nullopt);
    // The marks of a loose list value that read, in order; nothing unless it is an array.
    static std::vector<AssistantReactionMark> list(const platform::Json* value);
    static std::vector<AssistantReactionMark> list(const platform::Json& value) { return list(&value); }
    // How many entries of a loose list value read as marks.
    static int count(const platform::Json* value);

    // The object the host sends: four strings, the revision as decimal text.
    platform::Json wire() const;

    bool operator==(const AssistantReactionMark&) const = default;
};

// A decimal revision text: an optional sign, then digits only, no overflow.
std::optional<std::int64_t> readRevision(const std::string& text);

} // namespace notch
