#include "platform/core/StringTable.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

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
