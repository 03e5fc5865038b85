#pragma once

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace platform {

// SipHash with `compression` rounds a block and `finalization` rounds at the end,
// under the 128-bit key (k0, k1).
template <int compression, int finalization>
std::uint64_t sipHash(std::uint64_t k0, std::uint64_t k1, std::string_view bytes) {
    std::uint64_t v0 = k0 ^ 0x736f6d6570736575ull;
    std::uint64_t v1 = k1 ^ 0x646f72616e646f6dull;
    std::uint64_t v2 = k0 ^ 0x6c7967656e657261ull;
    std::uint64_t v3 = k1 ^ 0x7465646279746573ull;
    auto rounds = [&](int count) {
        for (int i = 0; i < count; ++i) {
            v0 += v1;
            v1 = std::rotl(v1, 13);
            v1 ^= v0;
            v0 = std::rotl(v0, 32);
            v2 += v3;
            v3 = std::rotl(v3, 16);
            v3 ^= v2;
            v0 += v3;
            v3 = std::rotl(v3, 21);
            v3 ^= v0;
            v2 += v1;
            v1 = std::rotl(v1, 17);
            v1 ^= v2;
            v2 = std::rotl(v2, 32);
        }
    };
    auto absorb = [&](std::uint64_t block) {
        v3 ^= block;
        rounds(compression);
        v0 ^= block;
    };
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t whole = bytes.size() & ~std::size_t{7};
    for (std::size_t i = 0; i < whole; i += 8) {
        std::uint64_t block;
        std::memcpy(&block, data + i, 8);
        if constexpr (std::endian::native == std::endian::big) block = __builtin_bswap64(block);
        absorb(block);
    }
    std::uint64_t last = static_cast<std::uint64_t>(bytes.size() & 0xff) << 56;
    for (std::size_t i = whole; i < bytes.size(); ++i) last |= static_cast<std::uint64_t>(data[i]) << (8 * (i - whole));
    absorb(last);
    v2 ^= 0xff;
    rounds(finalization);
    return v0 ^ v1 ^ v2 ^ v3;
}

// The key of every table hash in this process: random, drawn at its first use, so
// keys sent from outside cannot be made ahead to fall together.
struct ProcessHashKey {
    std::uint64_t k0 = 0;
    std::uint64_t k1 = 0;
};
const ProcessHashKey& processHashKey();

// The hash of tables that hold keys from outside (JSON keys, words of a text, ids):
// SipHash-1-3 under the process key. An unkeyed hash lets whoever picks the keys
// pile them into one run of slots and turn every look-up into a walk.
inline std::size_t keyedHash(std::string_view bytes) {
    const ProcessHashKey& key = processHashKey();
    return static_cast<std::size_t>(sipHash<1, 3>(key.k0, key.k1, bytes));
}

// The same hash as a function object for the standard unordered containers, for
// text (transparent: a std::string_view finds a std::string key) and for integers.
struct KeyedHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view bytes) const { return keyedHash(bytes); }
    template <std::integral Integer>
    std::size_t operator()(Integer value) const {
        auto wide = static_cast<std::uint64_t>(value);
        char bytes[sizeof wide];
        std::memcpy(bytes, &wide, sizeof wide);
        return keyedHash(std::string_view(bytes, sizeof bytes));
    }
};

} // namespace platform
