/*
 * Walks brand font registration through one process-wide sequence: unusable folders first, then a
 * folder that registers, then a later one that is ignored. The steps share the global flag and the
 * fonts already registered, so their order matters.
 */
#include "notch-surface/wire/BrandFonts.h"
#include "notch-surface/wire/ConfigTokens.h"
#include "tests/platform/text/RenamedFont.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace notch;
using platform::Font;
using platform::Json;

// Registration happens once per process, so the whole sequence is one case.
TEST(BrandFonts, RegisterOncePerRunAfterTheFirstFolderThatLists) {
    vesk::test::TempDir first, second;
    ASSERT_TRUE(vesk::test::writeRenamedFont(first / "Brand.ttf", "VeskBrand B"));
    // A valid font file, so only its upper-case suffix can keep it out.
    ASSERT_TRUE(vesk::test::writeRenamedFont(first / "Shout.TTF", "VeskShout C"));
    vesk::test::writeFile(first / "broken.otf", "not a font");
    ASSERT_TRUE(vesk::test::writeRenamedFont(second / "Late.ttf", "VeskLater D"));

    // The sequence needs a process in which no earlier test has registered fonts.
    ASSERT_FALSE(brandFontsRegistered);
    registerBrandFonts("");
    registerBrandFonts(first / "missing");
    EXPECT_FALSE(brandFontsRegistered) << "a folder that cannot be listed leaves the next one free";

    // One message carries both the folder and the family name, and the resulting tokens can
    // already use that family.
    Tokens tokens = tokensAfterConfig(
        Json::parse(R"({"t":"config","fontsPath":")" + first.path() + R"(","tokens":{"fonts":{"ui":"VeskBrand B"}}})"), Tokens());
    EXPECT_TRUE(brandFontsRegistered);
    ASSERT_TRUE(Font::named("VeskBrand B", 12));
    EXPECT_EQ(tokens.uiFont(12).family(), "VeskBrand B");
    EXPECT_FALSE(Font::named("VeskShout C", 12)) << "suffixes are case-sensitive";

    tokensAfterConfig(Json::parse(R"({"t":"config","fontsPath":")" + second.path() + R"("})"), tokens);
    EXPECT_FALSE(Font::named("VeskLater D", 12)) << "a later folder registers nothing";
    // A mistyped path is ignored and the tokens still merge.
    Tokens again = tokensAfterConfig(Json::parse(R"({"fontsPath":7,"tokens":{"design":"neo"}})"), tokens);
    EXPECT_EQ(again.design, SurfaceDesign::neo);
}
