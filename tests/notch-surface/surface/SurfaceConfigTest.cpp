/*
 * Sends two config messages to one surface and checks how the second is laid over the first:
 * design and strings it leaves out stay, while the fonts folder it names is not registered. The
 * two messages must come in this order, because the first folder is the one that counts.
 */
#include "notch-surface/surface/Surface.h"
#include "notch-surface/wire/BrandFonts.h"
#include "tests/notch-surface/surface/SurfaceRig.h"
#include "tests/platform/text/RenamedFont.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace notch;
using platform::Json;

TEST(SurfaceConfig, RegistersFontsOnceAndRebuildsTokensOverTheCurrentValue) {
    // Both folders hold usable fonts under made-up family names, so a failed lookup at the end
    // means the folder was skipped.
    vesk::test::TempDir fonts, later;
    ASSERT_TRUE(vesk::test::writeRenamedFont(fonts / "Brand.otf", "VeskBrand E"));
    ASSERT_TRUE(vesk::test::writeRenamedFont(later / "Later.ttf", "VeskLater F"));

    notch::testing::SurfaceRig rig;
    Surface& surface = rig.surface;
    surface.handle(Json::parse(R"({"t":"config","fontsPath":")" + fonts.path() +
                               R"(","tokens":{"design":"neo","fonts":{"ui":"VeskBrand E"},"colors":{"accent":"#ff0000"}},
            "strings":{"escKey":"Esc"}})"));
    EXPECT_TRUE(brandFontsRegistered);
    EXPECT_EQ(surface.tokens().design, SurfaceDesign::neo);
    EXPECT_EQ(surface.tokens().uiFont(13).family(), "VeskBrand E");
    // The "accent" colour arrives in the teal token: #ff0000 becomes 1, 0, 0.
    EXPECT_EQ(surface.tokens().teal, platform::Color::rgb(1, 0, 0));
    EXPECT_EQ(surface.tokens().str("escKey", "esc"), "Esc");

    // A later "config" keeps what it leaves out and registers no other folder.
    surface.handle(Json::parse(R"({"t":"config","fontsPath":")" + later.path() +
                               R"(","tokens":{"material":"pearl"},"strings":{"dropType":"Tippen"}})"));
    EXPECT_EQ(surface.tokens().design, SurfaceDesign::neo);
    EXPECT_EQ(surface.tokens().material, NotchMaterial::pearl);
    EXPECT_EQ(surface.tokens().str("escKey", "esc"), "Esc");
    EXPECT_EQ(surface.tokens().str("dropType", "Type"), "Tippen");
    EXPECT_FALSE(platform::Font::named("VeskLater F", 12));
}
