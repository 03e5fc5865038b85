#include "platform/core/StringTable.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using platform::StringTable;

// The table answers as an ordinary map would, through growth, overwrites,
// keys that share prefixes or hashes' low bits, the empty key and clearing.
TEST(StringTable, AnswersAsAMapDoes)
{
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
