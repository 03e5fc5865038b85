#include "platform/core/KeyedHash.h"
#include "tests/support/CollidingKeys.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

using platform::sipHash;

namespace {

// The published test key 00 01 … 0f; each message is the bytes 00 01 … of its length.
constexpr std::uint64_t k0 = 0x0706050403020100ull;
constexpr std::uint64_t k1 = 0x0f0e0d0c0b0a0908ull;

std::string countingBytes(std::size_t length) {
    std::string bytes;
    for (std::size_t i = 0; i < length; ++i) bytes += static_cast<char>(i);
    return bytes;
}

} // namespace

// Lengths around the 8-byte block, against the reference outputs.
TEST(KeyedHash, SipHashGivesTheReferenceValues) {
    struct Case {
        std::size_t length;
        std::uint64_t twoFour;
        std::uint64_t oneThree;
    };
    const Case cases[] = {
        {0, 0x726fdb47dd0e0e31ull, 0xabac0158050fc4dcull},  {1, 0x74f839c593dc67fdull, 0xc9f49bf37d57ca93ull},
        {7, 0xab0200f58b01d137ull, 0xd3927d989bb11140ull},  {8, 0x93f5f5799a932462ull, 0x369095118d299a8eull},
        {15, 0xa129ca6149be45e5ull, 0xd320d86d2a519956ull}, {16, 0x3f2acc7f57c29bdbull, 0xcc4fdd1a7d908b66ull},
        {63, 0x958a324ceb064572ull, 0x9d199062b7bbb3a8ull},
    };
    for (const Case& c : cases) {
        std::string bytes = countingBytes(c.length);
        EXPECT_EQ((sipHash<2, 4>(k0, k1, bytes)), c.twoFour) << c.length;
        EXPECT_EQ((sipHash<1, 3>(k0, k1, bytes)), c.oneThree) << c.length;
    }
}

// Keys that the standard hash sends to one bucket of a set spread over the set's
// buckets under the keyed hash, text and numbers alike.
TEST(KeyedHash, KeysMadeToShareABucketSpreadOut) {
    std::unordered_set<std::string, platform::KeyedHash, std::equal_to<>> texts;
    texts.reserve(2000);
    std::size_t buckets = texts.bucket_count();
    for (const std::string& key : vesk::test::collidingKeys(2000, 1, [buckets](std::size_t hash) { return hash % buckets; }))
        texts.insert(key);
    ASSERT_EQ(texts.size(), 2000u);
    EXPECT_LE(vesk::test::fullestBucket(texts), 12u);

    // The standard hash of a number is the number: multiples of the bucket count share a bucket.
    using Numbers = std::unordered_set<std::uint64_t, platform::KeyedHash>;
    EXPECT_LE(vesk::test::fullestBucketOfIdsSharingOne<Numbers>(2000), 12u);
    EXPECT_EQ(texts.hash_function()("same"), texts.hash_function()(std::string("same")));
}
