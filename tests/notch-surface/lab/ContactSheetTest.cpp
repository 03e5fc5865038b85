// The contact sheet drawn from cells made by hand, read back pixel by pixel at
// two pixels a point.
#include "notch-surface/lab/ContactSheet.h"
#include "notch-surface/lab/FilmLab.h"
#include "tests/notch-surface/lab/LabPixels.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

namespace notch {
namespace {

using platform::Color;
using platform::Json;
using platform::Rect;

const Color ground{0.09, 0.09, 0.10, 1};
const Color grey{0.86, 0.86, 0.88, 1};
const Color alarm{1.0, 0.36, 0.32, 1};
const Color yellow{1.0, 0.82, 0.29, 1};
const Color cyan{0.13, 0.83, 0.93, 0.8};
const Color capture{0.2, 0.6, 0.3, 1};
const Color stripe{0.9, 0.1, 0.7, 1};

// Eight steps of 255, about 0.031 a channel, leave room for rounding but not enough to confuse two
// colours of the palette above.
constexpr double tolerance = 8.0 / 255;

// Alpha is left out of the comparison, so a translucent colour has to be blended with what lies
// under it before it is passed here.
bool near(const Color& a, const Color& b) {
    return std::fabs(a.red - b.red) <= tolerance && std::fabs(a.green - b.green) <= tolerance &&
           std::fabs(a.blue - b.blue) <= tolerance;
}

// A capture of the whole window, `w` by `h` points at two pixels a point: one
// colour with a stripe 10 points wide at x 100.
std::string windowPng(double w = 600, double h = 300, std::optional<Color> top = std::nullopt) {
    // The bitmap is sized in pixels and the context scaled by 2, so the fills below are given in
    // points: 600 by 300 points is 1200 by 600 pixels.
    platform::Bitmap bitmap(static_cast<int>(w * 2), static_cast<int>(h * 2));
    platform::GraphicsContext context(bitmap, 2);
    context.fillRect({0, 0, w, h}, capture);
    context.fillRect({100, 0, 10, h}, stripe);
    // Painted last, so the top 20 points hide the stripe as well.
    if (top) context.fillRect({0, 0, w, 20}, *top);
    return *bitmap.pngData();
}

// The default picture is drawn and encoded again at each call that leaves it out. The number goes
// both into the cell and into its facts under "k".
FilmLab::Cell cell(std::int64_t k, Json facts = Json::object(), std::string png = windowPng()) {
    facts["k"] = k;
    return {k, std::move(png), std::move(facts)};
}

// Only one of the two laws changes with `holds`, so a single broken law is enough to turn the
// header red.
Json summaryHolding(bool holds) {
    return {{"label", ""}, {"law", {{"alphaStays1", true}, {"cropStays0", holds}}}, {"focusLostMs", nullptr}};
}

// The band starts at window x 50 and y 0: a window x lies x - 50 points into a cell's picture, and
// a window y is kept as it is.
const Rect crop{50, 0, 420, 120};

// The finished sheet with its questions asked in points, which are doubled here to reach pixels.
struct Sheet {
    platform::Bitmap pixels{0, 0};
    // Whether some pixel of the rectangle (points) is near `color`.
    bool shows(const Rect& area, const Color& color) const {
        // The right and bottom edges are left out, so areas that touch do not share pixels.
        for (int y = static_cast<int>(area.minY() * 2); y < static_cast<int>(area.maxY() * 2); ++y) {
            for (int x = static_cast<int>(area.minX() * 2); x < static_cast<int>(area.maxX() * 2); ++x) {
                if (near(pixels.pixel(x, y), color)) return true;
            }
        }
        return false;
    }
    // One pixel off the ground colour fails the whole area, which makes this the check for nothing
    // having been drawn there.
    bool allGround(const Rect& area) const {
        for (int y = static_cast<int>(area.minY() * 2); y < static_cast<int>(area.maxY() * 2); ++y) {
            for (int x = static_cast<int>(area.minX() * 2); x < static_cast<int>(area.maxX() * 2); ++x) {
                if (!near(pixels.pixel(x, y), ground)) return false;
            }
        }
        return true;
    }
    // The cast cuts the fraction off: 116.25 points is 232.5, hence pixel 232, the first of the
    // two that make up point 116.
    Color at(double x, double y) const { return pixels.pixel(static_cast<int>(x * 2), static_cast<int>(y * 2)); }
};

// Draws through a real file and decodes it again. The pixels are in memory before the temporary
// folder goes away at the return.
Sheet drawn(const std::vector<FilmLab::Cell>& cells, const Json& summary = summaryHolding(true), const Rect& band = crop) {
    vesk::test::TempDir dir;
    const std::string path = dir / "sheet.png";
    FilmLab::writeSheet(cells, band, 600, 300, "film-classic", summary, path);
    return {vesk::test::pixelsOf(vesk::test::readFile(path))};
}

TEST(ContactSheet, TheGridHasUpToFourColumnsAndTheSheetItsSize) {
    struct Case {
        int cells;
        int cols;
        int rows;
    };
    for (const Case& c : {Case{1, 1, 1}, Case{4, 4, 1}, Case{5, 4, 2}}) {
        std::vector<FilmLab::Cell> cells;
        for (int i = 0; i < c.cells; ++i) cells.push_back(cell(i - 1));
        Sheet sheet = drawn(cells);
        // 16 points of margin on each side and 10 between columns: four columns give 32 + 1680 +
        // 30 = 1742 points, 3484 pixels.
        const double w = 32 + c.cols * crop.width + (c.cols - 1) * 10;
        // The 118 is the 102 points above the first row and 16 below the last. A row is 30 points
        // of text over the band: one row gives 268 points, two give 428.
        const double h = 118 + c.rows * (crop.height + 30) + (c.rows - 1) * 10;
        EXPECT_NEAR(sheet.pixels.width(), std::round(2 * w), 1) << c.cells;
        EXPECT_NEAR(sheet.pixels.height(), std::round(2 * h), 1) << c.cells;
        EXPECT_TRUE(near(sheet.at(2, 2), ground)) << c.cells;
        for (int i = 0; i < c.cells; ++i) {
            // Cells fill a row from the left before the next one starts. The steps are 430 across
            // and 160 down, so the fifth cell stands at x 16, y 262.
            const double x = 16 + (i % 4) * (crop.width + 10), y = 102 + (i / 4) * (crop.height + 40);
            // The band's left edge is the window's x 50: the stripe at 100 shows 50 points in.
            EXPECT_TRUE(near(sheet.at(x + 20, y + 30 + 60), capture)) << c.cells << " " << i;
            EXPECT_TRUE(near(sheet.at(x + 55, y + 30 + 60), stripe)) << c.cells << " " << i;
        }
        // The fifth cell stands alone in the second row. The three places beside it, with the two
        // gaps between them, must stay bare.
        if (c.cells == 5) {
            const double y = 102 + crop.height + 40;
            EXPECT_TRUE(sheet.allGround({16 + crop.width + 10, y, 3 * crop.width + 20, crop.height + 30}));
        }
    }
}

TEST(ContactSheet, TheHeaderIsGreyWhileTheLawsHoldAndRedOtherwise) {
    for (bool holds : {true, false}) {
        Sheet sheet = drawn({cell(-1)}, summaryHolding(holds));
        // The area of the measures line only. The title above it is looked at apart, as it stays
        // grey in both cases.
        const Rect measures{16, 38, 400, 26};
        EXPECT_EQ(sheet.shows(measures, alarm), !holds) << holds;
        EXPECT_EQ(sheet.shows(measures, grey), holds) << holds;
        EXPECT_TRUE(sheet.shows({16, 16, 200, 18}, grey)) << holds;
    }
}

TEST(ContactSheet, CaptionsAndEventLinesTakeTheirColours) {
    struct Case {
        const char* what;
        Json facts;
        bool captionRed;
        std::optional<Color> eventLine;
    };
    // The cases sit on the edges of the rules: a jump of 0.01 is not yet a snap while 0.011 is, a
    // snap turns the event line red even when there are events, and "rowMissing" reddens the
    // caption although its value is false.
    const std::vector<Case> cases = {
        {"a plain frame", {{"alpha", 1.0}, {"tMs", 12.5}}, false, std::nullopt},
        {"faded to 0.9985", {{"alpha", 0.9985}}, true, std::nullopt},
        {"cropped", {{"crop", 0.02}}, true, std::nullopt},
        {"its row missing", {{"rowMissing", false}}, true, std::nullopt},
        {"a snap of 0.01", {{"barJumpPt", 0.01}}, false, std::nullopt},
        {"a snap of 0.011", {{"barJumpPt", 0.011}}, false, alarm},
        {"events without a snap", {{"events", {"type +3ch"}}, {"barJumpPt", 0.0}}, false, yellow},
        {"events with a snap", {{"events", {"type +3ch"}}, {"rowJumpPt", 12.0}}, false, alarm},
    };
    for (const Case& c : cases) {
        Sheet sheet = drawn({cell(3, c.facts)});
        // Caption and event line have 12 points each with one point between them, so the colour of
        // one cannot be taken for the other's.
        const Rect captionArea{16, 104, crop.width, 12};
        const Rect eventArea{16, 117, crop.width, 12};
        EXPECT_EQ(sheet.shows(captionArea, alarm), c.captionRed) << c.what;
        EXPECT_EQ(sheet.shows(captionArea, grey), !c.captionRed) << c.what;
        if (c.eventLine) {
            EXPECT_TRUE(sheet.shows(eventArea, *c.eventLine)) << c.what;
            // The other colour must be absent too, or a line drawn partly in each would pass.
            EXPECT_FALSE(sheet.shows(eventArea, *c.eventLine == alarm ? yellow : alarm)) << c.what;
        } else {
            // Without events or a snap the second line stays empty, also for the jump of 0.01.
            EXPECT_TRUE(sheet.allGround(eventArea)) << c.what;
        }
    }
}

TEST(ContactSheet, MarksOverTheRowAndTheMaskLine) {
    const Json box = {{"x", 150.0}, {"y", 40.0}, {"w", 100.0}, {"h", 20.0}};
    // The stroke's cyan is 0.8 opaque, so what shows is a blend with the capture and not the plain
    // colour.
    const Color boxOverCapture = capture.composited(cyan);
    // The top left corner of the first picture: the margin across, and the header plus 30 points
    // of text down. Window x 150 is then at x + 100.
    const double x = 16, y = 102 + 30;
    struct Case {
        const char* what;
        Json facts;
        bool maskLine;
    };
    for (const Case& c : {Case{"no crop", {{"composeBox", box}, {"clipH", 80.0}}, false},
                          Case{"a crop", {{"composeBox", box}, {"clipH", 80.0}, {"crop", 3.0}}, true},
                          Case{"a crop without its clip", {{"composeBox", box}, {"crop", 3.0}}, false}}) {
        Sheet sheet = drawn({cell(0, c.facts)});
        // The stroke lies half a point inside the box's left edge, on window x 150 - 50.
        EXPECT_TRUE(near(sheet.at(x + 100 + 0.25, y + 50), boxOverCapture)) << c.what;
        // A point and a half inside the edge the capture shows again: the box is an outline and is
        // not filled.
        EXPECT_TRUE(near(sheet.at(x + 100 + 1.5, y + 50), capture)) << c.what;
        EXPECT_TRUE(near(sheet.at(x + 200 - 0.25, y + 50), boxOverCapture)) << c.what;
        // The mask line lies at clipH, 80 points under the band's top, and needs both a crop and a
        // clip. At x + 300 the probe is clear of the box, which ends at x + 200, and of the stripe
        // at x + 50 to 60.
        EXPECT_EQ(near(sheet.at(x + 300, y + 80 + 0.25), alarm), c.maskLine) << c.what;
        // Two points below the clip the capture is back, so the mark is a thin line and not a
        // shaded area.
        EXPECT_TRUE(near(sheet.at(x + 300, y + 82), capture)) << c.what;
    }
}

TEST(ContactSheet, EachPictureKeepsItsOwnSizeAndABrokenOneLeavesGround) {
    // The band shown is the window's top, upright.
    Sheet upright = drawn({cell(0, Json::object(), windowPng(600, 300, yellow))});
    // Yellow covers the window's top 20 points: it must show 10 points down and be gone at 30. The
    // probe 118 points down would meet it if the band were upside down.
    EXPECT_TRUE(near(upright.at(16 + 20, 102 + 30 + 10), yellow));
    EXPECT_TRUE(near(upright.at(16 + 20, 102 + 30 + 30), capture));
    EXPECT_TRUE(near(upright.at(16 + 20, 102 + 30 + crop.height - 2), capture));

    // A capture narrower than the window the film ended with is not stretched to it.
    Sheet narrow = drawn({cell(0, Json::object(), windowPng(400, 300))});
    // Stretched from 400 to 600 points, the stripe would move to window x 150, 100 points into the
    // band. Drawn at its own size it stays 50 to 60 points in.
    EXPECT_TRUE(near(narrow.at(16 + 55, 102 + 30 + 60), stripe));
    EXPECT_TRUE(near(narrow.at(16 + 75, 102 + 30 + 60), capture));

    // Only the picture of the broken cell is lost: its caption and event line are still written,
    // and the next cell keeps its place.
    Sheet broken = drawn({cell(0, {{"events", {"view reply a"}}}, "not a png"), cell(1)});
    EXPECT_TRUE(broken.allGround({16, 102 + 30, crop.width, crop.height}));
    EXPECT_TRUE(broken.shows({16, 104, crop.width, 12}, grey));
    EXPECT_TRUE(broken.shows({16, 117, crop.width, 12}, yellow));
    EXPECT_TRUE(near(broken.at(16 + crop.width + 10 + 20, 102 + 30 + 60), capture));
}

TEST(ContactSheet, TheHeaderLinesReadTheSummary) {
    // The two broken laws are listed in the opposite order to the one the header prints, and the
    // numbers include whole ones such as 1.0, which print without their decimals.
    const Json full = Json::parse(R"({
        "minAlpha": 1.0, "minContentAlpha": 0.5, "minInlineAlpha": 1.0, "minViewAlpha": 1.0, "blankMs": 208.333,
        "maxCrop": 0.0, "cropMs": 0.0, "maxVisibleCrop": 0.0, "visibleCropMs": 0.0, "maxBarStepPt": 3.966,
        "barJumps": 1, "maxBarJumpPt": 12.5, "rowJumps": 0, "maxRowJumpPt": 0.0, "discJumps": 0, "maxDiscJumpPt": 0.0,
        "textJumps": 0, "maxTextJumpPt": 0.0, "readerJumps": 2, "maxReaderJumpPt": 0.01, "rowMissingFrames": 0,
        "rowRebuilds": 3, "focusLostMs": 58.333, "refocusClicks": 1,
        "law": {"readerStaysPut": false, "alphaStays1": true, "geometryOnTheSpring": false}})");
    EXPECT_EQ(sheetMeasuresLine(full),
              "dt 1/120s  ·  cells: settled start, every event frame, every 33.3ms of motion, last frame  ·  min α 1 "
              "(content 0.5, inline 1, view 1)  ·  blank 208.333ms  ·  max crop 0pt for 0ms (0pt for 0ms while "
              "visible)  ·  max bar step 3.966pt/frame");
    EXPECT_EQ(sheetSnapsLine(full),
              "snaps: bar 1 (max 12.5pt), row 0 (max 0pt), disc 0 (max 0pt), text 0 (max 0pt), reader 2 (max 0.01pt)  ·  "
              "row missing on 0 frames  ·  editor: rebuilt 3×, focus lost at 58.333ms, clicked back in 1×  ·  law "
              "BROKEN (geometryOnTheSpring, readerStaysPut)");

    // Takes away what the lines normally read. A missing count leaves its place blank, hence the
    // two spaces after "bar", and a null focusLostMs reads as focus kept.
    Json lawless = full;
    lawless.erase("law");
    lawless["focusLostMs"] = nullptr;
    lawless.erase("barJumps");
    const std::string snaps = sheetSnapsLine(lawless);
    EXPECT_TRUE(snaps.starts_with("snaps: bar  (max 12.5pt)")) << snaps;
    EXPECT_TRUE(snaps.ends_with("focus kept, clicked back in 1×  ·  law BROKEN ()")) << snaps;
    EXPECT_FALSE(sheetLawsHold(lawless));
    // Holding takes at least one law: an empty set counts as broken, just as a missing one does.
    EXPECT_FALSE(sheetLawsHold({{"law", Json::object()}}));
    EXPECT_TRUE(sheetLawsHold({{"law", {{"a", true}}}}));
}

TEST(ContactSheet, AFilmWithMoreRowsThanOneBitmapHoldsGoesOnInNumberedSheets) {
    // 700 cells of a 120-point band: 175 rows, about 28,000 points, past what one sheet holds.
    const std::string png = windowPng();
    // The picture is encoded once and copied into the cells, as the default argument of cell()
    // would draw it 700 times.
    std::vector<FilmLab::Cell> cells;
    for (int i = 0; i < 700; ++i) cells.push_back(cell(i - 1, Json::object(), png));
    vesk::test::TempDir dir;
    FilmLab::writeSheet(cells, crop, 600, 300, "long-classic", summaryHolding(true), dir / "long-classic.png");
    std::vector<platform::Bitmap> sheets;
    // The first sheet has the plain name and the next ones count from ".2". The loop ends at the
    // first name not found, so a gap in the numbers shows up below as missing rows or too many
    // files.
    for (int i = 1; std::filesystem::exists(dir / (i == 1 ? "long-classic.png" : "long-classic." + std::to_string(i) + ".png"));
         ++i) {
        sheets.push_back(vesk::test::pixelsOf(
            vesk::test::readFile(dir / (i == 1 ? "long-classic.png" : "long-classic." + std::to_string(i) + ".png"))));
    }
    ASSERT_GE(sheets.size(), 2u);
    int rows = 0;
    for (const auto& sheet : sheets) {
        EXPECT_LE(sheet.height(), platform::Image::maxSide);
        EXPECT_NEAR(sheet.width(), std::round(2 * (32 + 4 * crop.width + 30)), 1);
        // Every row keeps its size: the sheet's height tells its rows.
        const double h = sheet.height() / 2.0;
        // The height formula turned round: h = 118 + 160r - 10, so 268 points give (268 - 108) /
        // 160 = 1 row. A fraction here would mean a row was cut between two sheets.
        const double r = (h - 118 + 10) / (crop.height + 40);
        EXPECT_NEAR(r, std::round(r), 0.01);
        rows += static_cast<int>(std::round(r));
    }
    // 700 cells in rows of four: the sheets together hold each row once.
    EXPECT_EQ(rows, 175);
    // Each sheet's first cell shows its capture at the first cell's place.
    for (auto& sheet : sheets) {
        // The bitmap is moved out of the vector. Only the number of sheets is used after this
        // loop.
        Sheet drawnSheet{std::move(sheet)};
        EXPECT_TRUE(near(drawnSheet.at(16 + 55, 102 + 30 + 60), stripe));
    }
    // The folder holds the sheets read above and no other file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), static_cast<long>(sheets.size()));
}

TEST(ContactSheet, ASheetThatCannotBeMadeOrWrittenEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    vesk::test::ChildTempFolders children;
    // The child runs the test again from its start, in a folder of its own.
    vesk::test::TempDir dir;
    // A folder under the sheet's own name makes the write fail with a known system error.
    std::filesystem::create_directory(dir / "taken.png");
    struct Case {
        std::vector<FilmLab::Cell> cells;
        Rect band;
        std::string path;
        std::string line;
    };
    // The patterns run from start to end of the child's error output, so each failure must print
    // its one line and nothing else. The folder part of the path is left open, because the child's
    // folder has another name than this one.
    for (const Case& c : {
             Case{{}, crop, dir / "none.png", "^film: film-classic: not one frame could be captured\n$"},
             Case{{cell(0)},
                  Rect{0, 0, 1e7, 120},
                  dir / "huge.png",
                  "^film: film-classic: the contact sheet's bitmap could not be allocated\n$"},
             Case{{cell(0)}, crop, dir / "taken.png", "^film: cannot write /.*/taken\\.png: Is a directory\n$"},
         }) {
        EXPECT_EXIT(FilmLab::writeSheet(c.cells, c.band, 600, 300, "film-classic", summaryHolding(true), c.path),
                    ::testing::ExitedWithCode(1), c.line);
    }
    // The failed writes left the parent's folder as it was: the "taken.png" folder is the one
    // entry.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "none.png"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

} // namespace
} // namespace notch
