/*
 * Computes SHA-256 through OpenSSL's EVP interface: the constructor starts a digest context,
 * updates feed it and finishing reads the result out.
 */
#include "platform/core/Sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace platform {

struct Sha256::State {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    ~State() { EVP_MD_CTX_free(context); }
};

namespace {

// Fetched once: an implicit fetch on every start costs more than hashing a short text.
const EVP_MD* sha256Method() {
    // A failed fetch leaves this null for the life of the process, so every later construction
    // throws too.
    static EVP_MD* const method = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return method;
}

} // namespace

Sha256::Sha256() : state_(std::make_unique<State>()) {
    if (!state_->context || !sha256Method() || EVP_DigestInit_ex(state_->context, sha256Method(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 is not available");
    }
}

// Defined here, where `State` is complete, as `unique_ptr` needs to delete it.
Sha256::~Sha256() = default;

void Sha256::update(const void* data, std::size_t size) { EVP_DigestUpdate(state_->context, data, size); }

Sha256Digest Sha256::finish() {
    Sha256Digest digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(state_->context, digest.data(), &length);
    return digest;
}

Sha256Digest Sha256::of(std::string_view bytes) {
    Sha256 sha;
    sha.update(bytes);
    return sha.finish();
}

std::string toHex(const Sha256Digest& digest) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(64);
    for (auto byte : digest) {
        // High nibble first: 0xA7 gives 'a' then '7', so 32 bytes fill the 64 characters reserved.
        out.push_back(hex[byte >> 4]);
        out.push_back(hex[byte & 0xF]);
    }
    return out;
}

} // namespace platform
