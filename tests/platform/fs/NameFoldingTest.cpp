#include "platform/fs/NameFolding.h"

#include <gtest/gtest.h>

using platform::looselyFolded;

namespace {

TEST(NameFolding, IgnoresCaseDiacriticsAndWidth) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"._Report.pdf", "._report.pdf", true},
        {"caf\u00e9", "cafe\u0301", true}, // composed and decomposed
        {"caf\u00e9", "CAFE", true},       // diacritic and case
        {"\uff21\uff22", "ab", true},      // full-width letters
        {"report", "rep0rt", false},
        {"a", "b", false},
        {"\xff.txt", "\xfe.txt", false}, // not UTF-8: kept as the bytes they are
    };
    for (const auto& c : cases) EXPECT_EQ(looselyFolded(c.a) == looselyFolded(c.b), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(looselyFolded("Caf\xe9"), "Caf\xe9") << "a Latin-1 name comes back unchanged";
}

} // namespace
