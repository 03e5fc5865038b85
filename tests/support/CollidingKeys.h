#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::test {

// `count` distinct eight-letter keys whose unkeyed standard hash, reduced by
// `place` (a slot or bucket number), is below `within`: what a sender who knows
// the hash sends to pile its keys into one run of a table. Deterministic.
template <typename Place>
std::vector<std::string> collidingKeys(std::size_t count, std::size_t within, Place place) {
    std::vector<std::string> keys;
    std::uint64_t state = 0x9e3779b97f4a7c15ull;
    std::string key(8, 'a');
    while (keys.size() < count) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        std::uint64_t bits = state >> 16;
        for (char& letter : key) {
            letter = static_cast<char>('a' + bits % 26);
            bits /= 26;
        }
        if (place(std::hash<std::string_view>{}(key)) < within) keys.push_back(key);
    }
    return keys;
}

// Keys that fall into the first `within` slots of a power-of-two table of `slots`.
inline std::vector<std::string> keysCollidingInSlots(std::size_t count, std::size_t slots, std::size_t within) {
    return collidingKeys(count, within, [slots](std::size_t hash) { return hash & (slots - 1); });
}

// The most keys one bucket of `table` holds.
template <typename Table>
std::size_t fullestBucket(const Table& table) {
    std::size_t fullest = 0;
    for (std::size_t b = 0; b < table.bucket_count(); ++b) fullest = std::max(fullest, table.bucket_size(b));
    return fullest;
}

// The fullest bucket of a `Table` of integer keys (a set or a map) holding
// `count` multiples of its bucket count: the standard hash of an integer is the
// integer, so under it they all share one bucket.
template <typename Table>
std::size_t fullestBucketOfIdsSharingOne(std::size_t count) {
    Table table;
    table.reserve(count);
    const std::size_t buckets = table.bucket_count();
    for (std::size_t i = 1; i <= count; ++i) {
        auto id = static_cast<typename Table::key_type>(i * buckets);
        if constexpr (requires { typename Table::mapped_type; })
            table.emplace(id, typename Table::mapped_type{});
        else
            table.emplace(id);
    }
    return fullestBucket(table);
}

} // namespace vesk::test
