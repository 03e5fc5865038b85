/*
 * Hashes bytes fed in pieces, or all at once through `of`, into a 32-byte digest that `toHex` can
 * print, with OpenSSL kept out of the header.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

using Sha256Digest = std::array<std::uint8_t, 32>;

// An incremental SHA-256 digest.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void update(const void* data, std::size_t size);
    void update(std::string_view bytes) { update(bytes.data(), bytes.size()); }
    // Call it once, after the last update: nothing starts the context again.
    Sha256Digest finish();

    static Sha256Digest of(std::string_view bytes);

private:
    struct State;
    std::unique_ptr<State> state_;
};

std::string toHex(const Sha256Digest& digest);

} // namespace platform
