#pragma once

#include "tests/support/CollidingKeys.h"

#include <bit>
#include <string>

namespace vesk::bench {

// The slots a string table holds once it has `keys` keys (it stays at most half full).
inline std::size_t tableSlots(std::size_t keys) { return std::bit_ceil(2 * (keys + 1)); }

// `keys` keys for one object: made so that the standard string hash sends them all
// into the first 64th of the table that will hold them (one random key in 64
// qualifies), or ordinary keys.
inline std::vector<std::string> objectKeys(std::size_t keys, bool crafted) {
    if (crafted) return vesk::test::keysCollidingInSlots(keys, tableSlots(keys), tableSlots(keys) / 64);
    std::vector<std::string> ordinary;
    for (std::size_t i = 0; i < keys; ++i) ordinary.push_back(std::to_string(10'000'000 + i).append("k"));
    return ordinary;
}

// The members `"key":1,…` of an object holding those keys, without the braces.
inline std::string members(const std::vector<std::string>& keys) {
    std::string text;
    for (const std::string& key : keys) {
        if (!text.empty()) text += ',';
        text.append(1, '"').append(key).append("\":1");
    }
    return text;
}

} // namespace vesk::bench
