#include "platform/core/StringTable.h"
#include "tests/support/CollidingKeys.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <utility>

using platform::StringTable;

// The table answers as an ordinary map would, through growth, overwrites,
// keys that share prefixes or hashes' low bits, the empty key and clearing.
TEST(StringTable, AnswersAsAMapDoes) {
    StringTable<int> table;
    std::map<std::string, int> reference;
    EXPECT_EQ(table.find("absent"), nullptr);
    auto set = [&](const std::string& key, int value) {
        table.set(key, value);
        reference[key] = value;
    };
    set("", 7);
    for (int i = 0; i < 5000; ++i) set("row " + std::to_string(i), i);
    for (int i = 0; i < 5000; i += 3) set("row " + std::to_string(i), -i); // overwritten, not added
    set("row", 1);
    set("row 1\n", 2);
    ASSERT_EQ(table.size(), reference.size());
    for (const auto& [key, value] : reference) {
        const int* found = table.find(key);
        ASSERT_NE(found, nullptr) << key;
        EXPECT_EQ(*found, value) << key;
    }
    EXPECT_EQ(table.count("row 5000"), 0u);
    EXPECT_EQ(table.count("ro"), 0u);

    table.clear();
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.keyBytes(), 0u);
    EXPECT_EQ(table.find("row 12"), nullptr);
    table.set("row 12", 12);
    ASSERT_NE(table.find("row 12"), nullptr);
    EXPECT_EQ(*table.find("row 12"), 12);
}

// A remembered value is made once; the table is emptied when a new key finds
// it at its bound; and the key may lie in a buffer that making the value reuses.
TEST(StringTable, RememberMakesOnceAndEmptiesAtItsBound) {
    StringTable<int> memo;
    int made = 0;
    std::string buffer;
    auto remember = [&](const std::string& key, int value) {
        buffer = key;
        return memo.remember(buffer, 3, [&] {
            ++made;
            buffer = "overwritten while making";
            return value;
        });
    };
    EXPECT_EQ(remember("a", 1), 1);
    EXPECT_EQ(remember("b", 2), 2);
    EXPECT_EQ(remember("a", 9), 1);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(remember("c", 3), 3);
    EXPECT_EQ(memo.size(), 3u);
    EXPECT_EQ(memo.count("overwritten while making"), 0u);
    EXPECT_EQ(remember("d", 4), 4);
    EXPECT_EQ(memo.size(), 1u) << "emptied before the fourth";
    EXPECT_EQ(remember("a", 5), 5);
    EXPECT_EQ(made, 5);
}

// A memo bounded by its keys' bytes as well is emptied before a key that would
// take them past the bound, however few its entries; a key longer than the
// bound alone is kept by itself.
TEST(StringTable, RememberEmptiesBeforeItsKeysPassTheirBytes) {
    StringTable<int> memo;
    auto remember = [&](char letter, std::size_t length) {
        return memo.remember(std::string(length, letter), 1000, 100, [&] { return static_cast<int>(length); });
    };
    remember('a', 40);
    remember('b', 40);
    remember('a', 40);
    EXPECT_EQ(memo.size(), 2u);
    EXPECT_EQ(memo.keyBytes(), 80u);
    remember('c', 40);
    EXPECT_EQ(memo.size(), 1u) << "emptied before the third key";
    EXPECT_EQ(memo.keyBytes(), 40u);
    remember('d', 500);
    EXPECT_EQ(memo.size(), 1u);
    EXPECT_EQ(memo.keyBytes(), 500u);
    ASSERT_NE(memo.find(std::string(500, 'd')), nullptr);
}

// Keys picked so that the standard hash piles them all into the first slots of
// the table cost a slot or two a look, not a walk over the keys before them.
TEST(StringTable, KeysMadeToCollideCostAFewProbesEach) {
    // 2,000 keys fill a table of 4,096 slots; under the standard hash these fall into its first eight.
    const auto keys = vesk::test::keysCollidingInSlots(2000, 4096, 8);
    StringTable<int> table;
    for (std::size_t i = 0; i < keys.size(); ++i) table.set(keys[i], static_cast<int>(i));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const int* found = table.find(keys[i]);
        ASSERT_NE(found, nullptr) << keys[i];
        EXPECT_EQ(*found, static_cast<int>(i));
    }
    EXPECT_LE(table.probes(), 4 * 2 * keys.size());
}

// Thinned to the entries a test keeps, the table answers as a map thinned the
// same way does, visits each entry once, holds only the kept keys' bytes, and
// takes new keys and changes to values found in place.
TEST(StringTable, RetainKeepsWhatItIsToldAndForgetsTheRest) {
    StringTable<int> table;
    std::map<std::string, int> reference;
    for (int i = 0; i < 3000; ++i) {
        table.set("key " + std::to_string(i), i);
        reference["key " + std::to_string(i)] = i;
    }
    table.retain([](std::string_view key, int value) { return value % 3 == 0 && key.size() % 2 == 0; });
    std::erase_if(reference, [](const auto& entry) { return !(entry.second % 3 == 0 && entry.first.size() % 2 == 0); });
    std::map<std::string, int> visited;
    table.forEach([&](std::string_view key, int value) { EXPECT_TRUE(visited.emplace(key, value).second) << key; });
    EXPECT_EQ(visited, reference);
    EXPECT_EQ(table.size(), reference.size());
    std::size_t keyBytes = 0;
    for (const auto& [key, value] : reference) keyBytes += key.size();
    EXPECT_EQ(table.keyBytes(), keyBytes);
    EXPECT_EQ(table.find("key 1"), nullptr);
    ASSERT_NE(table.find("key 12"), nullptr);
    *table.find("key 12") = -12;
    EXPECT_EQ(*std::as_const(table).find("key 12"), -12);
    table.set("key 1", 1);
    EXPECT_EQ(*table.find("key 1"), 1);
    EXPECT_EQ(table.size(), reference.size() + 1);
}
