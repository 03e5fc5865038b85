/*
 * Checks that a typed value answers only through the accessor for its type, and that lists are
 * read by position from one. Accessors hand back pointers, so a mismatch or a missing item shows
 * as null.
 */
#include "platform/desktop/Descriptor.h"

#include <gtest/gtest.h>

using platform::desktop::Descriptor;

TEST(Descriptor, ValuesReadBackOnlyAsWhatTheyHold) {
    auto text = Descriptor::text("héllo");
    ASSERT_NE(text.stringValue(), nullptr);
    EXPECT_EQ(*text.stringValue(), "héllo");
    EXPECT_EQ(text.type(), "utxt");
    EXPECT_EQ(text.dateValue(), nullptr);
    EXPECT_EQ(*Descriptor::utf8Text("x").stringValue(), "x");

    auto date = Descriptor::date(1714555800);
    EXPECT_EQ(date.type(), "ldt ");
    EXPECT_EQ(*date.dateValue(), 1714555800);
    EXPECT_EQ(date.stringValue(), nullptr);

    EXPECT_EQ(*Descriptor::boolean(false).booleanValue(), false);
    // "true" and "fals" carry their meaning in the type, not in data.
    EXPECT_EQ(Descriptor("true").booleanValue(), nullptr);
    // A type that came without its data reads as nothing.
    EXPECT_EQ(Descriptor("utxt").stringValue(), nullptr);
    EXPECT_EQ(Descriptor("ldt ").dateValue(), nullptr);

    // The missing value is an ordinary type code, msng, and not a descriptor without data.
    auto missing = Descriptor::missingValue();
    EXPECT_EQ(missing.type(), "type");
    EXPECT_EQ(*missing.typeCodeValue(), "msng");
}

TEST(Descriptor, ListItemsCountFromOne) {
    auto list = Descriptor::list({Descriptor::text("a"), Descriptor::list({}), Descriptor::missingValue()});
    EXPECT_EQ(list.count(), 3u);
    EXPECT_EQ(list.item(0), nullptr);
    EXPECT_EQ(*list.item(1), Descriptor::text("a"));
    EXPECT_EQ(list.item(2)->count(), 0u);
    EXPECT_EQ(*list.item(3), Descriptor::missingValue());
    EXPECT_EQ(list.item(4), nullptr);
    // A value that is not a list counts 0, as an empty list does, so the count cannot tell them
    // apart.
    EXPECT_EQ(Descriptor::text("a").count(), 0u);
    EXPECT_EQ(Descriptor::text("a").item(1), nullptr);
    // Equal letters are not enough: the kind of text also counts.
    EXPECT_NE(Descriptor::text("a"), Descriptor::utf8Text("a"));
}
