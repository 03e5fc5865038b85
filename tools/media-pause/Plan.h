#pragma once

#include <string>

namespace tools {

// What a command decided before sending anything: skip with a reason, or send.
struct Plan {
    enum class Kind { skip, send };
    Kind kind = Kind::skip;
    std::string reason; // for `skip`

    static Plan skip(std::string reason) { return {Kind::skip, std::move(reason)}; }
    static Plan send() { return {Kind::send, {}}; }
    bool operator==(const Plan&) const = default;
};

} // namespace tools
