#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hands {

// One origin of the assistant's web app, as its tabs' addresses are compared with it.
struct VeskOrigin {
    std::string scheme; // "http" or "https"
    std::string host;   // lower case, one trailing "." removed
    std::int64_t port = 0;

    bool operator==(const VeskOrigin&) const = default;

    // The origin of an absolute http or https URL; path, query, fragment and user
    // information are ignored. nullopt when the text is no such URL.
    static std::optional<VeskOrigin> from(std::string_view url);
};

// The origins of the first "--vesk-origins=" argument: a JSON array of URL strings.
// A value that is not such an array gives no origins and one line to `diagnostic`;
// a string that is no origin is skipped.
std::vector<VeskOrigin> veskOriginsFromArguments(const std::vector<std::string>& arguments,
                                                 const std::function<void(const std::string&)>& diagnostic);

} // namespace hands
