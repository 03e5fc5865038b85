/*
 * Checks pictures of the whole screen and the geometry recorded with them, from plain crop
 * arithmetic up to PNG files read back from disk. The first tests call FullScreenFrame and
 * menuBarPlaces directly; the rest go through FullScreenRig, which sets a material, sends a view
 * and renders it. A render that succeeds leaves a file in the folder, a record in run.layouts()
 * under the file's name and a line in lines, and the tests hold these against each other. Window
 * rectangles reach the picture by adding windowRelX and taking off the crop's left edge, and a
 * point is two pixels. The surface keeps its state between renders, so the order of sends, poses
 * and renders matters.
 */
#include "notch-surface/lab/DefaultScenes.h"
#include "notch-surface/lab/FullScreenFrame.h"
#include "notch-surface/lab/LabFixtures.h"
#include "notch-surface/lab/MaterialFixtures.h"
#include "notch-surface/lab/ScreenBackdrop.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/DrawnText.h"
#include "notch-surface/wire/RectJson.h"
#include "platform/gfx/GaussianBlur.h"
#include "platform/gfx/Image.h"
#include "platform/text/Font.h"
#include "tests/notch-surface/lab/LabPixels.h"
#include "tests/notch-surface/lab/LabRunRig.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace notch {
namespace {

using platform::Json;
using vesk::test::pixelsOf;
using vesk::test::readFile;

// Eight steps of a 255-step channel, about 0.031. near() applies it to red, green and blue
// separately, so a larger error in one channel can't hide behind the other two.
constexpr double tolerance = 8 / 255.0;

TEST(FullScreenFrame, MaterialsBlurByTheirRadiusAndOpaqueOnesNotAtAll) {
    // No radius means no blur at all, which is not the same as a radius of 0. The automatic
    // material must agree with dark glass.
    struct Case {
        NotchMaterial material;
        std::optional<double> radius;
    };
    for (const Case& c :
         {Case{NotchMaterial::automatic, 56}, Case{NotchMaterial::solid, std::nullopt}, Case{NotchMaterial::paper, std::nullopt},
          Case{NotchMaterial::darkGlass, 56}, Case{NotchMaterial::pearl, 60}, Case{NotchMaterial::clear, 88}})
        EXPECT_EQ(FullScreenFrame::blurRadius(c.material), c.radius) << rawValue(c.material);
}

TEST(FullScreenFrame, TheCropSetsThePicturesSizeAndMovesEveryRectangle) {
    auto screen = FullScreenFrame::screen();
    // The full screen is 1512 × 982 points at two pixels a point.
    EXPECT_EQ(screen.size.pxW, 3024);
    EXPECT_EQ(screen.size.pxH, 1964);
    EXPECT_EQ(screen.origin.x, 0);

    auto study = FullScreenFrame::cropped(FullScreenFrame::studyCrop);
    ASSERT_TRUE(study);
    EXPECT_EQ(study->size.pxW, 2180);
    EXPECT_EQ(study->size.pxH, 1280);
    EXPECT_DOUBLE_EQ(study->size.ptW, 1090);
    auto odd = FullScreenFrame::cropped({10, 5, 100.25, 50.75});
    ASSERT_TRUE(odd);
    // The height goes the same way: 50.75 × 2 = 101.5 becomes 102. The width is the telling one,
    // since rounding half to even would give 200.
    EXPECT_EQ(odd->size.pxW, 201); // 200.5 away from zero
    EXPECT_EQ(odd->size.pxH, 102);
    // 0.2 points come to 0.4 pixels, which rounds to an empty picture, and a height of two million
    // pixels is refused as well. Both return nothing, so callers need a fallback.
    EXPECT_FALSE(FullScreenFrame::cropped({0, 0, 0.2, 100}));
    EXPECT_FALSE(FullScreenFrame::cropped({0, 0, 100, 1e6}));

    // A control at window x 0 lands at the window's place less the crop's left edge.
    platform::Rect moved = FullScreenFrame::inPicture({0, 10, 40, 20}, 466, *study);
    // 0 + 466 − 211 = 255, where 211 is the left edge of the study crop. A control left of the
    // crop gets a negative x, 100 − 211 = -111, and is not clamped to the edge.
    EXPECT_EQ(moved, (platform::Rect{255, 10, 40, 20}));
    EXPECT_EQ(FullScreenFrame::inPicture({0, 10, 40, 20}, 100, *study).x, -111);
    EXPECT_EQ(FullScreenFrame::inPicture({5, 10, 40, 20}, 466, screen), (platform::Rect{471, 10, 40, 20}));
}

TEST(ScreenBackdrop, TheMenuBarRunsFromTheLogoAndTheClockEndsAt1496) {
    const platform::Font regular = platform::Font::system(13);
    // Widths are rounded up to whole points before they are added, so the places below match
    // exactly only with the same rounding.
    auto width = [&](const std::string& text, const platform::Font& font) {
        return std::ceil(DrawnText::size(text, font).width);
    };

    MenuBarPlaces bare = menuBarPlaces(std::nullopt);
    EXPECT_FALSE(bare.logo);
    EXPECT_EQ(bare.nameX, 16);
    const double finder = width("Finder", platform::Font::system(13, platform::FontWeight::semibold));
    ASSERT_EQ(bare.titleXs.size(), 6u);
    // Places build on one another from the left: the name starts at 16, the first title follows 18
    // points after its end, and each further title 17 points after the one before. A change in one
    // width moves everything to its right.
    EXPECT_EQ(bare.titleXs[0], 16 + finder + 18);
    EXPECT_EQ(bare.titleXs[1], bare.titleXs[0] + width("File", regular) + 17);
    // The right side is laid out from the clock's right end, 16 points short of the screen's 1512.
    // The clock's left edge depends on its text, and the symbols are placed leftwards from there.
    EXPECT_EQ(bare.clockX + width(menuClock, regular), 1496);
    EXPECT_EQ(bare.controlCentreX, bare.clockX - 32);
    EXPECT_EQ(bare.batteryX, bare.controlCentreX - 44);
    EXPECT_EQ(bare.wifiX, bare.controlCentreX - 72);

    MenuBarPlaces withLogo = menuBarPlaces(platform::Size{15, 15});
    ASSERT_TRUE(withLogo.logo);
    EXPECT_EQ(*withLogo.logo, (platform::Rect{16, 8.5, 15, 15})); // centred on the bar's middle, 16 from the top
    // The logo pushes the name to 48 and leaves the clock where it was, as the two sides are
    // placed independently.
    EXPECT_EQ(withLogo.nameX, 16 + 15 + 17);
    EXPECT_EQ(withLogo.clockX, bare.clockX);
}

bool near(const platform::Color& a, const platform::Color& b) {
    return std::fabs(a.red - b.red) <= tolerance && std::fabs(a.green - b.green) <= tolerance &&
           std::fabs(a.blue - b.blue) <= tolerance;
}

// A plain mean of the channels, not a perceptual weighting; it serves only to rank pictures and to
// tell light from dark.
double lightness(const platform::Color& c) { return (c.red + c.green + c.blue) / 3; }

struct FullScreenRig : RunRig {
    // The material studies' reply in `material`, pictured in it.
    void reply(NotchMaterial material, const std::string& file, const std::optional<platform::Rect>& crop) {
        // The material is pushed before the view is sent, and the render comes last. The view's
        // name contains the file's, so two replies with different files are sent under different
        // names. Without a crop the whole screen is pictured.
        pushMaterial(run, material, false);
        run.sendView("fs-" + file, "reply", materialPayload());
        run.renderFullScreen(file, material, crop);
    }
    const Layout& layout() const { return machine.surface.snapshot().layout; }
};

TEST_F(FullScreenRig, TheWholeScreenIsPicturedWithItsRecordAndLine) {
    reply(NotchMaterial::solid, "whole.png", std::nullopt);
    ASSERT_EQ(lines.size(), 1u);
    const Json& line = lines[0];
    std::vector<std::string> keys;
    for (const auto& [key, value] : line.items()) keys.push_back(key);
    // Compared as a list, so the order of the keys counts as well as their names.
    EXPECT_EQ(keys, (std::vector<std::string>{"t", "file", "state", "fullscreen", "panelW", "bytes", "w", "h"}));
    EXPECT_EQ(line["fullscreen"], true);
    EXPECT_EQ(line["w"], 3024);
    EXPECT_EQ(line["h"], 1964);
    std::string png = readFile(dir / "whole.png");
    // The size reported must be that of the finished file, read back from disk.
    EXPECT_EQ(line["bytes"], png.size());
    auto image = platform::Image::decodePng(png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 3024);

    const Json& record = run.layouts()["whole.png"];
    // Fixes the number of entries, so a key added to the record fails here even though the checks
    // below read only eight by name.
    EXPECT_EQ(record.size(), 9u);
    EXPECT_EQ(record["ptW"], 1512);
    EXPECT_EQ(record["ptH"], 982);
    EXPECT_EQ(record["pxW"], 3024);
    EXPECT_EQ(record["pxH"], 1964);
    EXPECT_EQ(record["state"], "reply");
    const double relX = layout().windowRelX;
    EXPECT_EQ(record["bar"], rectJSON(layout().bar.offsetBy(relX, 0)));
    EXPECT_EQ(record["notch"], rectJSON(layout().notch.offsetBy(relX, 0)));
    EXPECT_EQ(line["panelW"], record["bar"]["w"]);
    // The loop below walks the layout's controls only; the equal count is what rules out extra
    // ones in the record.
    ASSERT_EQ(record["controls"].size(), layout().controls.size());
    for (const auto& [key, rect] : layout().controls) EXPECT_EQ(record["controls"][key], rectJSON(rect.offsetBy(relX, 0))) << key;
}

TEST_F(FullScreenRig, TheStudyCropKeepsItsPartAndMovesTheRectanglesIntoIt) {
    reply(NotchMaterial::solid, "crop.png", FullScreenFrame::studyCrop);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["w"], 2180);
    EXPECT_EQ(lines[0]["h"], 1280);
    const Json& record = run.layouts()["crop.png"];
    EXPECT_EQ(record["ptW"], 1090);
    EXPECT_EQ(record["ptH"], 640);
    // Points to add to a window rectangle: the window's place on the screen less the crop's left
    // edge at 211.
    const double shift = layout().windowRelX - 211;
    EXPECT_EQ(record["bar"], rectJSON(layout().bar.offsetBy(shift, 0)));
    for (const auto& [key, rect] : layout().controls)
        EXPECT_EQ(record["controls"][key], rectJSON(rect.offsetBy(shift, 0))) << key;
    // The picture is that part of the whole screen.
    reply(NotchMaterial::solid, "whole.png", std::nullopt);
    // Both pictures show the same reply in the same material, so they may differ only in where
    // they start: 211 points are 422 pixels. The samples include the crop's first and last pixel,
    // which would expose a shift or a wrong size.
    platform::Bitmap part = pixelsOf(readFile(dir / "crop.png"));
    platform::Bitmap whole = pixelsOf(readFile(dir / "whole.png"));
    for (auto [x, y] : {std::pair{0, 0}, std::pair{300, 40}, std::pair{1200, 500}, std::pair{2179, 1279}})
        EXPECT_TRUE(near(part.pixel(x, y), whole.pixel(x + 422, y))) << x << "," << y;
}

TEST_F(FullScreenRig, ACropThatCannotBeHadLeavesTheWholeScreenAndSaysSo) {
    // A width of 0.1 points rounds to 0 pixels, so no crop can be made and the whole screen is
    // taken instead. The record has to follow: the bar is offset by windowRelX alone, without the
    // 211 of the crop that was asked for.
    reply(NotchMaterial::solid, "fallback.png", platform::Rect{211, 0, 0.1, 640});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["w"], 3024);
    const Json& record = run.layouts()["fallback.png"];
    EXPECT_EQ(record["ptW"], 1512);
    EXPECT_EQ(record["bar"], rectJSON(layout().bar.offsetBy(layout().windowRelX, 0)));
}

TEST_F(FullScreenRig, TheHousingStaysBlackOverGlassAndSolidAndPaperCoversIt) {
    struct Case {
        NotchMaterial material;
        bool housingBlack;
    };
    // Paper is the one material here that paints over the housing; with the others the black must
    // show unchanged, glass included.
    for (const Case& c :
         {Case{NotchMaterial::solid, true}, Case{NotchMaterial::paper, false}, Case{NotchMaterial::darkGlass, true},
          Case{NotchMaterial::clear, true}, Case{NotchMaterial::pearl, true}}) {
        const std::string file = std::string(rawValue(c.material)) + ".png";
        reply(c.material, file, FullScreenFrame::studyCrop);
        // The sample lies on the screen's middle, 1512 / 2 = 756 points, which is pixel (756 −
        // 211) × 2 = 1090 of the crop, in row 20.
        platform::Bitmap picture = pixelsOf(readFile(dir / file));
        // The housing's middle, 10 points down, in the crop.
        const platform::Color housing = picture.pixel(static_cast<int>((756 - 211) * 2), 20);
        EXPECT_EQ(near(housing, platform::Color::black()), c.housingBlack) << file;
        if (!c.housingBlack) {
            EXPECT_GT(lightness(housing), 0.8) << file;
        }
    }
}

TEST_F(FullScreenRig, GlassShowsTheBlurredDesktopThroughTheSurface) {
    // The desktop blurred as each glass blurs it, where the surface's shape
    // shows it: at the bar's left edge, half way down, clear of its content.
    platform::Bitmap desktop(3024, 1964);
    {
        // The backdrop is painted alone at two pixels a point, with no surface over it, to get an
        // independent reference. The braces end the context before the bitmap is blurred.
        platform::GraphicsContext context(desktop, 2);
        paintBackdrop(context, menuLogo());
    }
    struct Case {
        NotchMaterial material;
        double tintWhite, tintAlpha;
    };
    std::vector<double> seen;
    for (const Case& c :
         {Case{NotchMaterial::darkGlass, 0, 0.7}, Case{NotchMaterial::clear, 0, 0.3}, Case{NotchMaterial::pearl, 1, 0.62}}) {
        const std::string file = std::string(rawValue(c.material)) + ".png";
        reply(c.material, file, FullScreenFrame::studyCrop);
        const platform::Rect bar = layout().bar.offsetBy(layout().windowRelX, 0);
        // Six points in from the bar's left edge, in pixels of the whole screen. The picture is
        // cropped, so the same spot is read at sx − 422 there.
        const int sx = static_cast<int>((bar.x + 6) * 2), sy = static_cast<int>((bar.y + bar.height / 2) * 2);
        // Only the one pixel that is compared is asked for, out of a blur of the whole desktop.
        auto blurred = platform::GaussianBlur::blurred(desktop, *FullScreenFrame::blurRadius(c.material), {sx, sy, 1, 1});
        ASSERT_TRUE(blurred);
        const platform::Color behind = blurred->pixel(0, 0);
        // Ordinary source-over of a grey tint. With 0.5 behind it, dark glass gives 0.5 × 0.3 =
        // 0.15, clear 0.5 × 0.7 = 0.35, and pearl 0.62 + 0.5 × 0.38 = 0.81, the ranking checked at
        // the end.
        auto over = [&](double b) { return c.tintWhite * c.tintAlpha + b * (1 - c.tintAlpha); };
        const platform::Color expected = platform::Color::rgb(over(behind.red), over(behind.green), over(behind.blue));
        const platform::Color shown = pixelsOf(readFile(dir / file)).pixel(sx - 422, sy);
        EXPECT_TRUE(near(shown, expected)) << file << ": " << shown.red << " " << shown.green << " " << shown.blue << " against "
                                           << expected.red << " " << expected.green << " " << expected.blue;
        // Not the sharp desktop: the blur has smoothed what lay there.
        seen.push_back(lightness(shown));
    }
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_LT(seen[0], seen[1]); // dark glass below clear
    EXPECT_LT(seen[1], seen[2]); // clear below pearl
}

TEST_F(FullScreenRig, AHandSteppedAnimationIsPicturedAsPosed) {
    run.sendView("anim", "hint", {{"hotkeyGlyph", "⌥Space"}});
    auto& spring = SurfaceLabAccess::spring(machine.surface);
    auto& view = SurfaceLabAccess::view(machine.surface);
    auto& content = SurfaceLabAccess::content(machine.surface);
    // The pose differs from the target in the first three of the five channels, so any settling
    // during the render would show.
    spring.cur = {spring.target[0] + 30, spring.target[1] - 60, spring.target[2] / 2, spring.target[3], spring.target[4]};
    const auto posed = spring.cur;
    view.setAlphaValue(0.2);
    content.setAlphaValue(0.3);
    // A nonzero mode marks an animation stepped by hand. The render must then keep the spring and
    // the content's alpha as posed, and raises only the view's own alpha from 0.2 to 1.
    view.animMode = 5;
    run.renderFullScreen("posed.png", NotchMaterial::solid, FullScreenFrame::studyCrop);
    EXPECT_EQ(spring.cur, posed);
    EXPECT_DOUBLE_EQ(content.alphaValue(), 0.3);
    EXPECT_DOUBLE_EQ(view.alphaValue(), 1);

    // The surface is still posed from the first render, so it is this second one, with the mode
    // back at 0, that brings the spring to its target and the content to full alpha.
    view.animMode = 0;
    run.renderFullScreen("rested.png", NotchMaterial::solid, FullScreenFrame::studyCrop);
    EXPECT_EQ(spring.cur, spring.target);
    EXPECT_DOUBLE_EQ(content.alphaValue(), 1);
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(FullScreenRig, PressStepsWithoutTheirButtonAreSkippedAndTheRestStillTaken) {
    // Under another word for "Send" no send button is found, in either ground.
    run.send({{"t", "config"}, {"strings", {{"send", "Enviar"}}}});
    pressSequences(run);
    std::vector<std::string> files;
    for (const auto& line : lines) files.push_back(line["file"]);
    // Thirteen files for each ground. Steps 2, 13 and 14 are missing and the others keep their
    // numbers, so a skipped step must not renumber those after it.
    std::vector<std::string> expected;
    for (std::string ground : {"dark", "light"}) {
        for (const char* step : {"-1-send-before.png", "-3-expand-before.png", "-4-expand-after.png", "-5-scrolled-to-top.png",
                                 "-6-scrolled-to-bottom.png", "-7-collapse-after.png", "-8-dismiss-before.png",
                                 "-9-dismiss-held.png", "-10-row-before.png", "-11-row-held.png", "-12-hover-before.png",
                                 "-15-hover-bare-target.png", "-16-hover-left.png"})
            expected.push_back("P-" + ground + step);
    }
    // The lines are compared in order, the folder as a set: the first proves the sequence of
    // steps, the second that no other file was left behind.
    EXPECT_EQ(files, expected);
    EXPECT_EQ(folderNames(), std::set<std::string>(expected.begin(), expected.end()));
}

TEST_F(FullScreenRig, APictureThatCannotBeWrittenLeavesNoRecordNoLineAndNoFile) {
    // The two calls fail at different stages. When the rename fails the data has already been
    // written under another name, so an empty folder also means that this file was removed.
    for (auto call : {platform::FsCall::write, platform::FsCall::rename}) {
        platform::failFsCall(call, 1, ENOSPC);
        ::testing::internal::CaptureStderr();
        reply(NotchMaterial::darkGlass, "failed.png", FullScreenFrame::studyCrop);
        // Both failures print the same single line, with the path and the system's text for the
        // error.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "snapshot: write failed " + (dir / "failed.png") + ": " + std::strerror(ENOSPC) + "\n");
        EXPECT_TRUE(lines.empty());
        EXPECT_FALSE(run.layouts().contains("failed.png"));
        EXPECT_TRUE(folderNames().empty());
    }
    // A failed render must not spoil the next one: the same rig takes a picture again and reports
    // exactly one line.
    reply(NotchMaterial::darkGlass, "next.png", FullScreenFrame::studyCrop);
    EXPECT_EQ(lines.size(), 1u);
}

} // namespace
} // namespace notch
