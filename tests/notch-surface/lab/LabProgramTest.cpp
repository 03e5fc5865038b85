// The probe and the snapshot run as their makers start them: the real program,
// its lines, its exit status and the files it leaves.
#include "platform/core/Clock.h"
#include "platform/core/Json.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Image.h"
#include "tests/notch-surface/lab/LabPixels.h"
#include "tests/platform/gfx/LargestDifference.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <array>
#include <utility>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <unistd.h>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using vesk::test::ChildProcess;
using vesk::test::namesIn;
using vesk::test::pixelsOf;
using vesk::test::programPath;
using vesk::test::readFile;
using vesk::test::TempDir;
using vesk::test::writeFile;

// A run is slow on a loaded machine (every film under the sanitizer, beside other
// work, takes over ten minutes); it is waited for, never timed.
constexpr double runSeconds = 1500;

// The order is checked, not just the contents, and the list's length is also an offset: these 19
// names are followed by the studies from picture 19 on and by the later scenes from picture 19 +
// 106 = 125. Adding or removing a name here moves both.
const std::vector<std::string> firstPictures = {
    "A1-dormant.png",
    "VI1-virtual-island-rest.png",
    "VI2-virtual-island-hover.png",
    "VI3-virtual-island-listening.png",
    "OPT-bubble-A-current.png",
    "OPT-bubble-B-bolder-pill.png",
    "OPT-bubble-C-outline.png",
    "OPT-bubble-D-quiet-large.png",
    "OPT2-typerow-E-bare-askvesk.png",
    "OPT2-typerow-F-hairline-askanything.png",
    "OPT2-typerow-G-whisperpill-writetovesk.png",
    "OPT-typerow-A-current.png",
    "OPT-typerow-B-pill.png",
    "OPT-typerow-C-underline.png",
    "OPT-typerow-D-framed.png",
    "OPT-drop-to-attach.png",
    "OPT-notif-with-link.png",
    "OPT-granola-bead-rest.png",
    "OPT-granola-bead-listening.png",
};

// What one run left behind, kept apart from the child process so that the checks can go over it
// again and again.
struct Finished {
    std::vector<platform::Json> lines; // the "snapshot" and "probe" lines, in order
    std::string errors;
    // Stays -1 for a run that gives no exit status, so a comparison with 0 or 1 fails.
    int status = -1;
};

// Reads the output to its end before waiting for the exit, since a child that fills its output
// pipe with no one reading it would block and not finish. A line that is not JSON fails the test
// but does not stop the reading, so the remaining lines still show what happened.
Finished finish(ChildProcess& child) {
    Finished done;
    for (const auto& text : child.readAllLines(runSeconds)) {
        auto line = platform::parseJsonLine(text);
        EXPECT_TRUE(line) << text;
        // Lines of another kind are passed over without a failure, so line counts and the last
        // line, as the tests see them, concern these two kinds alone.
        if (line && (line->value("t", "") == "snapshot" || line->value("t", "") == "probe")) done.lines.push_back(*line);
    }
    done.status = child.wait(runSeconds).value_or(-1);
    done.errors = child.stderrText();
    return done;
}

// Compares channel by channel on the 0 to 1 scale, with six of 255 steps, about 0.0235, to spare.
// A channel of 0.02 still passes for black and one of 0.03 does not. One channel out of range is
// enough to fail.
bool near(const platform::Color& c, double r, double g, double b) {
    const double tolerance = 6 / 255.0;
    return std::fabs(c.red - r) <= tolerance && std::fabs(c.green - g) <= tolerance && std::fabs(c.blue - b) <= tolerance;
}

// The backdrop's gradient at a pixel row of a canvas `pxH` pixels high.
std::array<double, 3> gradientAt(int y, int pxH) {
    // The half samples the middle of the row, so `t` runs from just above 0 at the top to just
    // below 1 at the bottom. For row 60 of 168, t = 60.5 / 168 = 0.36, which gives about 0.138
    // red, 0.492 green and 0.895 blue.
    double t = (y + 0.5) / pxH;
    return {0.16 - 0.06 * t, 0.42 + 0.2 * t, 0.92 - 0.07 * t};
}

// One default run, shared by every check of what it writes: the whole
// catalogue takes a while on a loaded machine.
struct DefaultRun {
    // Declared first because `out` is built from it, and members are initialised in the order they
    // are declared. The checks read the pictures from disk, so the folder has to live as long as
    // this struct.
    TempDir dir;
    // Two levels deep and neither is made here, so the run itself has to create the parent as well
    // as the folder.
    std::string out = dir / "shots/nested";
    Finished done;
    std::vector<platform::Json> pictures; // the picture lines, in order; the face sheet's line has no record
    std::vector<platform::Json> sheets;
    // The records by picture name, as read back from `_layouts.json`; an empty object when that
    // file holds no valid JSON.
    platform::Json layouts;

    // Lets the checks write `run / name` for a path in the output folder, the same way they do
    // with a `TempDir`.
    std::string operator/(const std::string& file) const { return out + "/" + file; }
    std::string png(const std::string& file) const { return readFile(*this / file); }
};

// Fills `run` without judging it: a bad status, missing pictures or unreadable records are left in
// place for the checks to report. It has to come before all of them.
void runDefaultCatalogue(DefaultRun& run) {
    ChildProcess child(programPath("notch-surface"), {"--snapshot", run.out});
    child.closeStdin();
    run.done = finish(child);
    for (const auto& line : run.done.lines) {
        // Field notes and the closing line name no file and are left out here; `checkFieldNotes`
        // goes back to `done.lines` for the notes, because it needs their place among the
        // pictures.
        if (!line.contains("file")) continue;
        (line.contains("faces") ? run.sheets : run.pictures).push_back(line);
    }
    // With exceptions turned off, bad JSON comes back as a discarded value. Putting an empty
    // object in its place makes the comparison of record names fail with a readable difference,
    // instead of an exception ending the test.
    auto layouts = platform::Json::parse(readFile(run / "_layouts.json"), nullptr, false);
    run.layouts = layouts.is_discarded() ? platform::Json::object() : layouts;
}

// Stops at the end of `lines` when fewer than `count` are left, so a run that wrote too little
// gives a shorter list and a failed comparison, not a read past the end.
std::vector<std::string> filesOf(const std::vector<platform::Json>& lines, std::size_t from, std::size_t count) {
    std::vector<std::string> files;
    for (std::size_t i = from; i < lines.size() && i < from + count; ++i) files.push_back(lines[i]["file"]);
    return files;
}

// A failed ASSERT returns from this helper alone, and the test goes on to its next check. That is
// also why the helpers return void, which the ASSERT macros require.
void checkFirstPicturesAndEveryRecord(const DefaultRun& run) {
    SCOPED_TRACE("the first pictures, and every picture's record");
    const Finished& done = run.done;
    const std::string& out = run.out;
    EXPECT_EQ(done.status, 0);
    EXPECT_EQ(done.errors, "");
    // Guards the `back()` below, which is undefined on an empty vector.
    ASSERT_FALSE(done.lines.empty());
    ASSERT_GE(run.pictures.size(), firstPictures.size());
    EXPECT_EQ(filesOf(run.pictures, 0, firstPictures.size()), firstPictures);

    std::vector<std::string> pictured = filesOf(run.pictures, 0, run.pictures.size());
    const platform::Json& last = done.lines.back();
    // The whole object is compared, so an extra key fails too. `layouts` counts the pictures that
    // have a record, which leaves out the face sheet although it is also a file of the run.
    EXPECT_EQ(last, (platform::Json{{"t", "snapshot"}, {"done", true}, {"dir", out}, {"layouts", pictured.size()}}));

    const auto& layouts = run.layouts;
    std::set<std::string> keys;
    for (const auto& [key, value] : layouts.items()) keys.insert(key);
    // Equality in both directions: a picture without a record fails, and so does a record without
    // a picture.
    EXPECT_EQ(keys, std::set<std::string>(pictured.begin(), pictured.end()));
    std::set<std::string> expectedFiles(pictured.begin(), pictured.end());
    // The sheet has no record but does lie in the folder, so it joins the expected names only
    // after the record names have been compared.
    for (const auto& sheet : run.sheets) expectedFiles.insert(sheet["file"].get<std::string>());
    expectedFiles.insert("_layouts.json");
    EXPECT_EQ(namesIn(out), expectedFiles) << "no temporary file is left";

    for (const auto& line : run.pictures) {
        const std::string file = line["file"];
        std::string png = run.png(file);
        // The announced size is held against the file on disk, so a file cut short or written
        // again after its line would show here.
        EXPECT_EQ(line["bytes"], png.size()) << file;
        auto image = platform::Image::decodePng(png);
        // Fatal, because the next lines read the size through `image`, which is empty when the
        // bytes do not decode.
        ASSERT_TRUE(image) << file;
        EXPECT_EQ(image->pixelWidth(), line["w"]) << file;
        EXPECT_EQ(image->pixelHeight(), line["h"]) << file;
        const auto& record = layouts[file];
        EXPECT_EQ(record["pxW"], line["w"]) << file;
        EXPECT_EQ(record["pxH"], line["h"]) << file;
        EXPECT_EQ(record["state"], line["state"]) << file;
        // Full-screen pictures have their own size and line.
        if (line.contains("fullscreen")) continue;
        // The six keys are `t`, `file`, `state`, `w`, `h` and `bytes`. Counting them catches a key
        // added to the ordinary line without these tests knowing of it.
        EXPECT_EQ(line.size(), 6u) << file;
        // Two pixels to a point, rounded because a width or height in points may have a fraction:
        // 84 points make 168 pixels, and 100.3 points make 201.
        EXPECT_EQ(record["pxW"], std::lround(record["ptW"].get<double>() * 2)) << file;
        EXPECT_EQ(record["pxH"], std::lround(record["ptH"].get<double>() * 2)) << file;
    }
    for (const auto& file : firstPictures) {
        const auto& record = layouts[file];
        double bar = record["bar"]["h"], ptH = record["ptH"];
        // The canvas is the bar, taken as at least 30 points, plus 22, and at least 84 in all. A
        // bar of 32 gives 54 and so 84; the floor holds up to a bar of 62, and a bar of 100 gives
        // 122. The tolerance allows a difference of just over a tenth of a point.
        EXPECT_NEAR(ptH, std::max(std::max(bar, 30.0) + 22, 84.0), 0.11) << file;
    }
    EXPECT_EQ(layouts["VI3-virtual-island-listening.png"]["state"], "listening");
    EXPECT_EQ(layouts["OPT-notif-with-link.png"]["state"], "notif");
    EXPECT_EQ(layouts["OPT-granola-bead-rest.png"]["state"], "dormant");
}

// The studies that follow the first pictures, in order, with the state each shows.
const std::vector<std::pair<std::string, std::string>> studyPictures = [] {
    // Built once, when the program starts, by a lambda called on the spot, so the list can be
    // const and still be put together with loops. The order of the calls below is the expected
    // order of the pictures.
    std::vector<std::pair<std::string, std::string>> pictures;
    auto add = [&](const std::string& state, std::initializer_list<const char*> files) {
        for (const char* file : files) pictures.emplace_back(file, state);
    };
    add("reply", {"S1A-one-voice.png", "S1B-serif-disciplined.png", "S1C-current-baseline.png", "S2A-525-current.png",
                  "S2B-580.png", "S2C-620.png", "S3A-current-bare.png", "S3B-hairline.png", "S3C-soft-pill.png",
                  "S4A-footer-left.png", "S4B-corner-glyph.png"});
    add("notif", {"S5A-with-link.png", "S5B-no-link.png", "S5C-with-time-chip.png", "S6A-reminder-card.png",
                  "S6B-reminder-with-meta.png"});
    add("reply", {"U1-geist-medium.png", "U2-geist-regular.png", "U3-system-sf.png", "U4-serif-bubble.png", "FS-525-current.png",
                  "FS-580.png", "FS-620.png", "IN1-middot.png", "IN2-parens.png"});
    add("notif", {"MTG-final-serif-link.png"});
    add("reply", {"ESC-A-corner-keycap.png", "ESC-B-footer-left.png", "ESC-C-none.png"});
    add("notif", {"JOIN-A-raw-link.png", "JOIN-B-join-button.png", "JOIN-C-join-text-link.png"});
    add("reply", {"BUBBLE-final-sfpro-rect.png", "SENT-A-current.png", "SENT-B-inline-serif.png", "SENT-C-button-morph.png",
                  "T1-at-rest.png", "T2-scrolled.png", "T3-after-send.png", "P-A-taller.png", "P-B-brighter.png",
                  "P-C-accent.png", "P-C-accent-alt-tint.png", "E3-A-plain.png", "E3-B-accent-key.png", "E3-C-symbol.png"});
    add("notif", {"J3-A-fullwidth.png", "J3-B-right-column.png"});
    add("reply", {"M-A-solid.png", "M-B-dark-glass.png", "M-C-pearl.png", "M-D-clear-glass.png"});
    add("thinking", {"M-H-pearl-working.png", "M-I-dark-glass-working.png"});
    add("reply",
        {"M-F-auto-dark.png", "M-G-auto-light.png", "M-E-pearl-reduced-transparency.png", "M-J-paper.png", "M-K-solid.png"});
    add("notif", {"M-L-paper-notifications.png"});
    // The whole dark sequence comes before the light one, 16 pictures each, with names such as
    // `P-dark-1-send-before.png`. Swapping this loop with the steps inside it would keep the same
    // names in an order that no longer matches.
    for (std::string g : {"dark", "light"}) {
        auto step = [&](const std::string& state, std::initializer_list<const char*> suffixes) {
            for (const char* suffix : suffixes) pictures.emplace_back("P-" + g + suffix, state);
        };
        step("reply", {"-1-send-before.png", "-2-send-held.png", "-3-expand-before.png", "-4-expand-after.png",
                       "-5-scrolled-to-top.png", "-6-scrolled-to-bottom.png", "-7-collapse-after.png"});
        step("notice", {"-8-dismiss-before.png", "-9-dismiss-held.png"});
        step("notif", {"-10-row-before.png", "-11-row-held.png"});
        step("reply", {"-12-hover-before.png", "-13-hover-own-ground.png", "-14-hover-then-held.png"});
        step("notif", {"-15-hover-bare-target.png", "-16-hover-left.png"});
    }
    add("reply", {"E5-A-hairline.png", "E5-B-filled.png", "E5-C-shadowed-key.png"});
    add("notif", {"J5-A-short.png", "J5-A-long.png", "J5-B-short.png", "J5-B-long-top.png", "J5-B-long-center.png",
                  "J5-B-long-bottom.png"});
    add("reply", {"G-A-current.png", "G-B-plus8.png", "G-C-plus16.png", "INPUT-font-match.png", "R6-SENT-A-current.png"});
    return pictures;
}();

// Takes the pictures that follow the first 19 and tells three shapes apart by file name: the
// ordinary canvas, the whole screen and the study crop. The latter two share a longer line and
// differ in size and origin.
void checkStudies(const DefaultRun& run) {
    SCOPED_TRACE("the studies, some over the whole painted screen");
    // Checks the list above, not the run: a name lost from it by accident would otherwise weaken
    // the test or show up as a confusing shift.
    ASSERT_EQ(studyPictures.size(), 106u);
    const auto& dir = run;
    const auto& layouts = run.layouts;
    ASSERT_GE(run.pictures.size(), firstPictures.size() + studyPictures.size());

    for (std::size_t i = 0; i < studyPictures.size(); ++i) {
        const auto& line = run.pictures[firstPictures.size() + i];
        const auto& [file, state] = studyPictures[i];
        // Fatal, since one missing or extra picture shifts those after it, and going on would
        // report a failure for nearly every later name.
        ASSERT_EQ(line["file"], file) << i;
        EXPECT_EQ(line["state"], state) << file;
        const auto& record = layouts[file];
        EXPECT_EQ(record["state"], state) << file;
        EXPECT_EQ(record["pxW"], line["w"]) << file;
        EXPECT_EQ(record["pxH"], line["h"]) << file;
        auto image = platform::Image::decodePng(readFile(dir / file));
        ASSERT_TRUE(image) << file;
        EXPECT_EQ(image->pixelWidth(), line["w"]) << file;
        EXPECT_EQ(image->pixelHeight(), line["h"]) << file;

        const bool wholeScreen = file.starts_with("FS-");
        // The full prefixes matter: `P-A-taller.png` starts with `P-` but is an ordinary canvas,
        // and `MTG-final-serif-link.png` is not caught by `M-` because its second character is a
        // letter.
        const bool study = file.starts_with("M-") || file.starts_with("P-dark-") || file.starts_with("P-light-");
        if (!wholeScreen && !study) {
            EXPECT_EQ(line.size(), 6u) << file;
            EXPECT_EQ(record["pxW"], std::lround(record["ptW"].get<double>() * 2)) << file;
            // The canvas covers the bar or the notch, whichever reaches lower, and 22 points more, 84 at least.
            const double reach = std::max(record["bar"]["h"].get<double>(), record["notch"]["h"].get<double>());
            // With a bar of 90 and a notch of 32, the reach is 90 and the canvas 112. When both
            // are below 62, the height is 84. Unlike the check on the first pictures, this one
            // counts the notch and leaves no tolerance.
            EXPECT_DOUBLE_EQ(record["ptH"].get<double>(), std::max(84.0, reach + 22)) << file;
            continue;
        }
        // The six keys of an ordinary line plus `fullscreen` and `panelW`.
        EXPECT_EQ(line.size(), 8u) << file;
        EXPECT_EQ(line["fullscreen"], true) << file;
        EXPECT_EQ(line["panelW"], record["bar"]["w"]) << file;
        // Twice the sizes in points expected below: 1512 by 982 for the screen, 1090 by 640 for
        // the crop.
        EXPECT_EQ(line["w"], wholeScreen ? 3024 : 2180) << file;
        EXPECT_EQ(line["h"], wholeScreen ? 1964 : 1280) << file;
        EXPECT_EQ(record["ptW"], wholeScreen ? 1512 : 1090) << file;
        EXPECT_EQ(record["ptH"], wholeScreen ? 982 : 640) << file;
        // These records must name no control of the thread. `checkCompanionClose` looks for the
        // same prefix in a record where some must be present.
        for (const auto& [key, rect] : record["controls"].items()) EXPECT_FALSE(key.starts_with("thread.")) << file << " " << key;
        // The rectangles stand where the screen shows them, less the crop's origin: the physical
        // notch at x 663 of the screen, the bar centred under it.
        const double cropX = wholeScreen ? 0 : 211;
        // In the whole screen the notch stays at x 663. The crop starts 211 points in, which is
        // half of what its 1090 leaves of the screen's 1512, so there the notch stands at 663 -
        // 211 = 452.
        EXPECT_EQ(record["notch"]["x"], 663 - cropX) << file;
        EXPECT_EQ(record["notch"]["y"], 0) << file;
        // The middle of the bar is compared, not its edge, because the bar's width differs between
        // pictures. The notch is 185 wide, so its middle is at 663 + 92.5 = 755.5 on the screen
        // and 544.5 in the crop.
        EXPECT_DOUBLE_EQ(record["bar"]["x"].get<double>() + record["bar"]["w"].get<double>() / 2, 663 + 185.0 / 2 - cropX)
            << file;
    }
    // The reply widths of the whole-screen pictures.
    EXPECT_EQ(layouts["FS-525-current.png"]["bar"]["w"], 525);
    EXPECT_EQ(layouts["FS-620.png"]["bar"]["w"], 620);

    // The camera housing in the study crop: black over solid and glass, covered
    // by paper, which the automatic material in light and pearl under reduced
    // transparency resolve to.
    struct Housing {
        const char* file;
        // True when the sampled pixel must be black; false when it must be light, which is more
        // than just not black.
        bool black;
    };
    for (const Housing& h :
         {Housing{"M-A-solid.png", true}, Housing{"M-B-dark-glass.png", true}, Housing{"M-C-pearl.png", true},
          Housing{"M-D-clear-glass.png", true}, Housing{"M-F-auto-dark.png", true}, Housing{"M-G-auto-light.png", false},
          Housing{"M-E-pearl-reduced-transparency.png", false}, Housing{"M-J-paper.png", false}, Housing{"M-K-solid.png", true},
          Housing{"P-dark-1-send-before.png", true}, Housing{"P-light-1-send-before.png", false}}) {
        // The sample lies at the middle of the screen, x 756, less the crop's 211, so 545 points
        // or pixel 1090, and 10 points down. The notch covers 452 to 637 points of the crop, so
        // the pixel lies well inside it.
        platform::Color c = pixelsOf(readFile(dir / h.file)).pixel((756 - 211) * 2, 20);
        EXPECT_EQ(near(c, 0, 0, 0), h.black) << h.file;
        if (!h.black) {
            // The three channels add up to 3 for white, so 2.4 asks for an average above 0.8. A
            // grey or half-drawn cover would pass the check for not being black and fail here.
            EXPECT_GT(c.red + c.green + c.blue, 2.4) << h.file;
        }
    }

    // Every held or hovered pose changes its picture.
    for (std::string g : {"dark", "light"}) {
        // The file bytes are compared, so a failure means that two poses gave the very same file.
        // The hover on its own ground stands in two pairs: it must differ from the pose before it
        // and again from the held pose after it.
        for (auto [before, after] :
             {std::pair{"-1-send-before.png", "-2-send-held.png"}, std::pair{"-8-dismiss-before.png", "-9-dismiss-held.png"},
              std::pair{"-10-row-before.png", "-11-row-held.png"}, std::pair{"-12-hover-before.png", "-13-hover-own-ground.png"},
              std::pair{"-13-hover-own-ground.png", "-14-hover-then-held.png"},
              std::pair{"-15-hover-bare-target.png", "-16-hover-left.png"},
              std::pair{"-3-expand-before.png", "-4-expand-after.png"}})
            EXPECT_NE(readFile(dir / ("P-" + g + before)), readFile(dir / ("P-" + g + after))) << g << after;
    }
}

// Reads single pixels at places taken from the records, so it checks that the records and the
// pictures agree as well as the colours themselves.
void checkBackdropHousingAndLogo(const DefaultRun& run) {
    SCOPED_TRACE("the backdrop, the housing and the island's logo");
    const auto& dir = run;
    const auto& layouts = run.layouts;

    // The resting notch: the gradient row by row beside the surface, the band
    // along the top, the housing black under the notch.
    platform::Bitmap rest = pixelsOf(readFile(dir / "A1-dormant.png"));
    const auto& record = layouts["A1-dormant.png"];
    int pxH = record["pxH"];
    // Column 3 lies at the far left, beside the surface. Rows from 60 down show the plain
    // gradient, while row 20, checked below, has the band laid over it; the last sample is three
    // rows from the bottom edge.
    for (int y : {60, 100, pxH - 3}) {
        auto g = gradientAt(y, pxH);
        EXPECT_TRUE(near(rest.pixel(3, y), g[0], g[1], g[2])) << y;
    }
    auto g = gradientAt(20, pxH);
    // The band covers the gradient at 55 percent. In a picture 168 pixels high, row 20 has a
    // gradient red of about 0.153, so the band's red is 0.55 * 0.05 + 0.45 * 0.153, about 0.096.
    auto band = [&](int i) { return 0.55 * std::array<double, 3>{0.05, 0.05, 0.07}[i] + 0.45 * g[i]; };
    EXPECT_TRUE(near(rest.pixel(3, 20), band(0), band(1), band(2)));
    const auto& notch = record["notch"];
    int midX = static_cast<int>((notch["x"].get<double>() + notch["w"].get<double>() / 2) * 2);
    EXPECT_TRUE(near(rest.pixel(midX, 20), 0, 0, 0));
    // Looks just inside the lower edge as well, so a housing drawn too short fails. A notch of 32
    // points ends at pixel 64 and is sampled at row 61.
    EXPECT_TRUE(near(rest.pixel(midX, static_cast<int>(notch["h"].get<double>() * 2) - 3), 0, 0, 0));

    // The island at rest carries the logo: light pixels inside its dark bar.
    platform::Bitmap island = pixelsOf(readFile(dir / "VI1-virtual-island-rest.png"));
    const auto& bar = layouts["VI1-virtual-island-rest.png"]["bar"];
    int lit = 0;
    // The bar's rectangle is in points and is doubled to pixels. The start is cut to a whole pixel
    // and the end compared as a fraction, so pixels that the edge covers in part are counted too.
    for (int y = static_cast<int>(bar["y"].get<double>() * 2); y < (bar["y"].get<double>() + bar["h"].get<double>()) * 2; ++y)
        for (int x = static_cast<int>(bar["x"].get<double>() * 2); x < (bar["x"].get<double>() + bar["w"].get<double>()) * 2;
             ++x) {
            auto c = island.pixel(x, y);
            if (c.red + c.green + c.blue > 1.5) ++lit;
        }
    // A pixel counts as lit when its channels average more than a half. Asking for more than 20 of
    // them keeps a few stray light pixels from passing for a logo.
    EXPECT_GT(lit, 20) << "the resting island shows its logo";

    // Each entry look of the option pictures draws differently from every other.
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& name : firstPictures) {
        if (name.starts_with("OPT-typerow-") || name.starts_with("OPT2-typerow-")) rows.emplace_back(name, readFile(dir / name));
    }
    // Three names with the `OPT2` prefix and four with `OPT`, so 21 pairs are compared below.
    // Without this count, renamed files could leave `rows` empty and the comparison would pass
    // with nothing compared.
    ASSERT_EQ(rows.size(), 7u);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = i + 1; j < rows.size(); ++j)
            EXPECT_NE(rows[i].second, rows[j].second) << rows[i].first << " / " << rows[j].first;
}

// The catalogue's second half, in order, with the state each picture shows.
const std::vector<std::pair<std::string, std::string>> laterPictures = [] {
    std::vector<std::pair<std::string, std::string>> pictures;
    // Takes strings where the studies' `add` takes plain C strings; otherwise it does the same,
    // appending in the order given with one state for the whole call.
    auto add = [&](const std::string& state, std::initializer_list<std::string> files) {
        for (const auto& file : files) pictures.emplace_back(file, state);
    };
    // Production rows.
    add("reply", {"R6-SENT-B-inline-serif.png", "R6-SENT-C-button-morph.png", "FINAL-your-picks-combined.png",
                  "R8-SEND-1-typed-pending.png", "R8-SEND-2-reply-arrived.png", "R8-DROP-1-open-panel.png",
                  "R8-SEND-3-double-tap-last-turn.png", "R9-MD-1-mixed-markdown-reply.png",
                  "R10-DRAFT-1-twenty-lines-short-reply.png", "R10-DRAFT-2-twenty-lines-long-reply.png",
                  "R10-DRAFT-3-twenty-lines-editing.png", "R10-TYPE-SHARPNESS-bold-heading-and-leading.png"});
    add("notif", {"R10-NOTIF-overlong-time-truncates.png"});
    add("reply", {"R9-REST-2-latest-exchange.png", "R9-THREAD-3-scrolled-open.png", "R9-THREAD-3b-pending-while-scrolled.png",
                  "R9-THREAD-4-long-scrollback-row.png", "D1-1-selectable-user-bubble.png", "D1-2a-cmd-enter-before.png"});
    add("thinking", {"D1-2b-cmd-enter-after.png"});
    add("reply", {"D1-3-appshot-attached.png", "D1-4-double-option-typing.png"});
    add("notif", {"D1-5-unread-list-scrollable.png", "D1-6-unread-list-overflowing.png"});
    add("error", {"D1-7-voice-error-honest.png"});
    add("notif", {"FINAL-meeting-card.png", "FINAL-meeting-card-no-link.png"});
    add("error", {"FINAL-error-with-keycap.png"});
    // The lettered set; its first picture keeps the state before it.
    add("error", {"A1b-mock-logo-always.png"});
    add("hint", {"A2-hover-hint.png"});
    add("notice", {"A3-first-run-notice.png"});
    add("notif", {"A4-away-count-sliver.png", "A5-draft-sliver.png"});
    add("notice", {"A6-drop-card.png", "A7-drop-card-multiple.png"});
    add("reply", {"A8-compose-with-attachment.png"});
    add("listening", {"B1-listening.png"});
    add("thinking", {"B2-working.png", "B2b-working-line.png", "B2c-working-line-long.png",
                     "B2d-working-line-cleared-island-holds-its-width.png"});
    add("reply", {"B2e-typed-working-line.png", "B3-reply-answer.png", "B4-reply-streaming.png", "B5-reply-draft.png",
                  "B6-reply-draft-editing.png", "B7-reply-sent.png"});
    add("notif", {"C1-urgent-card.png", "C2-unread-list.png"});
    add("error", {"D1-error-mic.png", "D2-error-signin.png", "D3-error-retry.png"});
    add("reply", {"E1-turn1-answer.png"});
    add("listening", {"E2-turn2-listening.png"});
    add("thinking", {"E3-turn2-working.png"});
    add("reply", {"E4-turn2-draft.png", "E5-turn2-sent.png"});
    add("dormant", {"E6-back-to-rest.png"});
    add("reply", {"F1-multiturn-thread.png", "F2-fiveturn-capped.png", "F3-fiveturn-uncapped.png", "G1-draft-email.png",
                  "G2-draft-text.png", "G3-draft-slack.png", "G4-reply-typerow.png", "G5-reply-chips-experimental.png"});
    // The strips.
    auto strip = [&](const std::string& name, int frames, const std::string& state) {
        // Room for the two digits and the closing zero; the longest strip has 80 frames, so the
        // highest number is 79. `stripFile` builds the same names with its own format, and the two
        // have to stay in step.
        char number[8];
        for (int i = 0; i < frames; ++i) {
            std::snprintf(number, sizeof number, "%02d", i);
            pictures.emplace_back("anim-" + name + "-" + number + ".png", state);
        }
    };
    for (std::string glyph :
         {"", "-siriWave", "-heartbeat", "-ring", "-orbits", "-globe", "-wave", "-web", "-braid", "-rubik", "-morph"})
        strip("orb" + glyph, 48, "thinking");
    strip("swallow", 80, "reply");
    strip("winddown", 16, "listening");
    strip("vocab", 32, "thinking");
    // The neo design.
    add("dormant", {"V4-01-dormant.png"});
    add("reply", {"V4-02-invitation.png"});
    add("listening", {"V4-03-listening.png"});
    add("thinking", {"V4-04-working-heartbeat.png"});
    add("reply", {"V4-05-thread.png"});
    add("thinking", {"V4-06-queued.png"});
    add("reply", {"V4-06b-queued-while-streaming.png", "V4-06c-queued-whole-and-taken.png",
                  "V4-06d-status-row-under-the-question.png", "V4-07-receipt.png", "V4-07b-receipt-024.png",
                  "V4-07c-receipt-079.png", "V4-07d-receipt-093.png", "V4-07e-receipt-160.png"});
    add("notif", {"V4-08-notifications.png"});
    add("listening", {"V4-09-reduced-motion-listening.png"});
    add("thinking", {"V4-09b-reduced-motion-working.png"});
    add("reply", {"V4-10-fullscreen.png", "V4-11-table-as-records.png", "V4-11-table-fullscreen.png",
                  "V4-12-code-and-measured-table.png"});
    // The compose row, the field and the dictation states.
    add("reply", {"PR7-whisper-over-a-full-row-dark.png", "PR7-whisper-over-a-full-row-paper.png", "PR7-selection-dark.png",
                  "PR7-selection-paper.png"});
    add("error", {"PR7-error-keeps-the-row.png"});
    for (std::string design : {"classic", "neo"})
        for (std::string tone : {"dark", "light"})
            for (std::string row : {"empty", "one-line", "three-lines", "focused"})
                pictures.emplace_back("FIELD-" + design + "-" + tone + "-" + row + ".png", "reply");
    for (std::string design : {"classic", "neo"})
        for (std::string material : {"darkGlass", "paper"})
            for (std::string shot : {"S1-empty", "S2-text", "S2-selection", "S3-opening", "S4-listening-empty",
                                     "S4-listening-text", "S5-transcribing", "S7-failed", "S8-denied", "rows4-listening"})
                pictures.emplace_back("DICT-" + shot + "-" + design + "-" + material + ".png", "reply");
    return pictures;
}();

// Compares names and states in order for the whole second half, then picks out single scenes whose
// records must be equal or differ by a known amount.
void checkLaterScenes(const DefaultRun& run) {
    SCOPED_TRACE("the production rows, the lettered set, the strips, neo, compose and dictation");
    // 66 production and lettered scenes, 656 strip frames, 21 neo scenes, 5 of the compose row, 16
    // fields and 40 dictation states. The strips are 11 of 48 frames plus 80, 16 and 32.
    ASSERT_EQ(laterPictures.size(), 804u);
    const std::size_t from = firstPictures.size() + studyPictures.size();
    ASSERT_GE(run.pictures.size(), from + laterPictures.size());
    for (std::size_t i = 0; i < laterPictures.size(); ++i) {
        const auto& line = run.pictures[from + i];
        ASSERT_EQ(line["file"], laterPictures[i].first) << i;
        EXPECT_EQ(line["state"], laterPictures[i].second) << laterPictures[i].first;
    }
    // What follows belongs to the companion design.
    for (std::size_t i = from + laterPictures.size(); i < run.pictures.size(); ++i)
        EXPECT_TRUE(run.pictures[i]["file"].get<std::string>().starts_with("CMP-")) << run.pictures[i]["file"];

    const auto& layouts = run.layouts;
    for (const char* file : {"V4-10-fullscreen.png", "V4-11-table-fullscreen.png"}) {
        // Looked up by name, so the check does not depend on where the two pictures stand in the
        // catalogue. The result is compared with `end()` before it is read.
        const auto it = std::find_if(run.pictures.begin(), run.pictures.end(), [&](const auto& l) { return l["file"] == file; });
        ASSERT_NE(it, run.pictures.end()) << file;
        EXPECT_EQ((*it)["fullscreen"], true) << file;
        EXPECT_EQ((*it)["w"], 3024) << file;
        EXPECT_EQ((*it)["h"], 1964) << file;
        EXPECT_EQ((*it)["panelW"], layouts[file]["bar"]["w"]) << file;
    }
    // One view, two pictures of it.
    EXPECT_EQ(layouts["V4-11-table-as-records.png"]["bar"]["w"], layouts["V4-11-table-fullscreen.png"]["bar"]["w"]);
    EXPECT_EQ(layouts["V4-11-table-as-records.png"]["bar"]["h"], layouts["V4-11-table-fullscreen.png"]["bar"]["h"]);
    // The mock logo widens the bar the error card left by hand.
    EXPECT_EQ(layouts["A1b-mock-logo-always.png"]["bar"]["w"].get<double>(),
              layouts["FINAL-error-with-keycap.png"]["bar"]["w"].get<double>() + 56);
    // The swallow's records keep the lifted bar while its frames move.
    EXPECT_EQ(layouts["anim-swallow-00.png"]["bar"]["h"], layouts["anim-swallow-79.png"]["bar"]["h"]);
    // The draft editor opened by hand sends nothing: the record is the last scene's.
    EXPECT_EQ(layouts["R10-DRAFT-3-twenty-lines-editing.png"], layouts["R10-DRAFT-2-twenty-lines-long-reply.png"]);
    EXPECT_EQ(layouts["B6-reply-draft-editing.png"], layouts["B5-reply-draft.png"]);
    // Pairs that differ only by a lab key or a step taken by hand.
    for (auto [a, b] : {std::pair{"R8-SEND-2-reply-arrived.png", "R8-DROP-1-open-panel.png"},
                        std::pair{"FINAL-meeting-card.png", "FINAL-meeting-card-no-link.png"},
                        std::pair{"DICT-S2-text-classic-darkGlass.png", "DICT-S2-selection-classic-darkGlass.png"}})
        EXPECT_TRUE(run.png(a) != run.png(b)) << a << " / " << b;
    // Four rows of dictated text make the row taller than one line of it.
    EXPECT_GT(layouts["DICT-rows4-listening-neo-paper.png"]["bar"]["h"].get<double>(),
              layouts["DICT-S4-listening-text-neo-paper.png"]["bar"]["h"].get<double>());
}

// Works on the full list of lines, because what matters is that a note and its picture are
// neighbours, and the list of pictures has lost the notes.
void checkFieldNotes(const DefaultRun& run) {
    SCOPED_TRACE("the field notes");
    std::vector<platform::Json> notes;
    const auto& lines = run.done.lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].contains("note")) continue;
        notes.push_back(lines[i]);
        // Each note comes right before its picture.
        ASSERT_LT(i + 1, lines.size());
        // A note with the shot `neo-light-focused` must be followed at once by
        // `FIELD-neo-light-focused.png`.
        EXPECT_EQ(lines[i + 1]["file"], "FIELD-" + lines[i]["shot"].get<std::string>() + ".png");
    }
    // Two designs, two tones and four rows. The count is fatal because the loops below index
    // `notes` without checking its size.
    ASSERT_EQ(notes.size(), 16u);
    std::size_t n = 0;
    for (std::string design : {"classic", "neo"})
        for (std::string tone : {"dark", "light"})
            for (std::string row : {"empty", "one-line", "three-lines", "focused"}) {
                // The notes are taken in turn, so these loops must nest in the same order as those
                // that build the `FIELD-` names in `laterPictures`.
                const auto& note = notes[n++];
                const std::string shot = design + "-" + tone + "-" + row;
                EXPECT_EQ(note.size(), 5u) << shot;
                EXPECT_EQ(note["t"], "snapshot");
                EXPECT_EQ(note["note"], "field");
                EXPECT_EQ(note["shot"], shot);
                EXPECT_EQ(note["focused"], row == "focused") << shot;
                const int rows = note["rows"];
                if (row == "three-lines") {
                    // The three-line text may wrap to two or three rows, and both are accepted;
                    // the other texts must stay on a single row.
                    EXPECT_GE(rows, 2) << shot;
                    EXPECT_LE(rows, 3) << shot;
                } else {
                    EXPECT_EQ(rows, 1) << shot;
                }
            }
}

// `stripFile("orb-ring", 5)` gives `anim-orb-ring-05.png`. The glyph with no name of its own gives
// `anim-orb-05.png`, since the dash belongs to the glyph's name.
std::string stripFile(const std::string& name, int frame) {
    char file[64];
    std::snprintf(file, sizeof file, "anim-%s-%02d.png", name.c_str(), frame);
    return file;
}

// The lowest row of the dark shape in the pixel column `x`.
int shapeBottom(const platform::Bitmap& picture, int x) {
    // Stays -1 when the column has no dark pixel, which no check takes for a real edge.
    int bottom = -1;
    for (int y = 0; y < picture.height(); ++y) {
        auto c = picture.pixel(x, y);
        // Later rows overwrite earlier ones, so light drawings inside the shape do not end the
        // search. The plain backdrop adds up to 1.5 or more at every height, far from the 0.1 that
        // counts as dark.
        if (c.red + c.green + c.blue < 0.1) bottom = y;
    }
    return bottom;
}

// The ink of the surface's bar: the sum of every channel over its pixels.
double barInk(const platform::Bitmap& picture, const platform::Json& bar) {
    // Black adds nothing and white adds 3 a pixel, so on a dark bar the sum grows with the amount
    // of light drawn. It is good for comparing frames over the same rectangle, not as a measure of
    // its own.
    double ink = 0;
    for (int y = 0; y < bar["h"].get<double>() * 2 && y < picture.height(); ++y)
        for (int x = static_cast<int>(bar["x"].get<double>() * 2); x < (bar["x"].get<double>() + bar["w"].get<double>()) * 2;
             ++x) {
            auto c = picture.pixel(x, y);
            ink += c.red + c.green + c.blue;
        }
    return ink;
}

void checkStripPixels(const DefaultRun& run) {
    SCOPED_TRACE("the strips' pixels");
    // Every glyph strip moves.
    for (std::string glyph :
         {"", "-siriWave", "-heartbeat", "-ring", "-orbits", "-globe", "-wave", "-web", "-braid", "-rubik", "-morph"}) {
        platform::Bitmap first = pixelsOf(run.png(stripFile("orb" + glyph, 0)));
        platform::Bitmap later = pixelsOf(run.png(stripFile("orb" + glyph, 20)));
        // Fatal, because the two pictures are compared pixel by pixel and need the same size.
        ASSERT_EQ(first.width(), later.width()) << glyph;
        ASSERT_EQ(first.height(), later.height()) << glyph;
        EXPECT_GT(platform::test::largestDifference(first, later), 8) << "orb" << glyph;
    }

    // The swallow: the lifted bottom edge at rest, then the settled one with a point to spare.
    const auto& record = run.layouts["anim-swallow-40.png"];
    // The records keep the same bar height while the frames move, so one frame's record serves as
    // the fixed measure for the whole strip.
    const double lifted = record["bar"]["h"];
    const int x = static_cast<int>((record["bar"]["x"].get<double>() + record["bar"]["w"].get<double>() / 2) * 2);
    // Decodes the frame and searches the column through the middle of the bar, where rounded
    // corners do not shorten the shape.
    auto bottomAt = [&](int frame) { return shapeBottom(pixelsOf(run.png(stripFile("swallow", frame))), x); };
    // With a bar of 120 points the last dark row is expected near 240; the two pixels to spare
    // cover the row index starting at 0 and a soft edge.
    for (int frame : {40, 52, 63}) EXPECT_NEAR(bottomAt(frame), lifted * 2, 2) << frame;
    // The settled bar is 75 points shorter than the lifted one: from 120 points it goes to 45,
    // with its edge near row 90.
    for (int frame : {77, 79}) EXPECT_NEAR(bottomAt(frame), (lifted - 75) * 2, 2) << frame;
    // One frame earlier the edge stands a point higher than where it settles, near row 88 in the
    // same example, so the motion goes slightly past its end and comes back.
    EXPECT_NEAR(bottomAt(76), (lifted - 76) * 2, 2);
    // Rows count downward from the top, so a smaller number means that the edge has moved up from
    // its lifted place, here by more than two pixels.
    EXPECT_LT(bottomAt(5), lifted * 2 - 2) << "the squash lowers the edge";
    // Frame 68 must be caught on the way, more than two pixels from both ends: for a bar of 120
    // points, between rows 92 and 238. A strip that jumped straight from one to the other would
    // fail here.
    const int settling = bottomAt(68);
    EXPECT_LT(settling, lifted * 2 - 2);
    EXPECT_GT(settling, (lifted - 75) * 2 + 2);

    // The wind-down fades frame by frame.
    const auto& bar = run.layouts["anim-winddown-00.png"]["bar"];
    double previous = 0;
    for (int frame : {0, 1, 3, 15}) {
        const double ink = barInk(pixelsOf(run.png(stripFile("winddown", frame))), bar);
        // The first frame has nothing before it to compare with; it only sets the starting amount.
        // The same bar rectangle is used for the four frames, so the sums can be compared.
        if (frame) {
            EXPECT_LT(ink, previous) << frame;
        }
        previous = ink;
    }
    // The vocabulary's eight renders of one line are one picture.
    EXPECT_TRUE(run.png(stripFile("vocab", 16)) == run.png(stripFile("vocab", 23)));
    // The frames go in groups of eight, so 15 is the last of one group and 16 the first of the
    // next. This shows that the line does change, which the equality above could not tell from a
    // still strip.
    EXPECT_TRUE(run.png(stripFile("vocab", 15)) != run.png(stripFile("vocab", 16)));
}

// The sheet is checked apart from the pictures because its line counts faces and it has no record
// of its own.
void checkCompanionClose(const DefaultRun& run) {
    SCOPED_TRACE("the face sheet and the call row of the run's companion close");
    // Fatal, as the next line takes the first element.
    ASSERT_EQ(run.sheets.size(), 1u);
    const platform::Json& sheet = run.sheets[0];
    EXPECT_EQ(sheet["file"], "CMP-00-face-sheet.png");
    EXPECT_GE(sheet["faces"].get<int>(), 1);
    EXPECT_FALSE(sheet["dir"].get<std::string>().empty());
    // Some face is drawn on the sheet's black: not every pixel of its first column is black.
    const platform::Bitmap face = pixelsOf(run.png("CMP-00-face-sheet.png"));
    // Samples every second pixel of the first 224 columns and stops at the first that is not
    // black. A file that does not decode becomes an empty bitmap, the loops do not run, and the
    // check fails as it should.
    bool inked = false;
    for (int y = 0; y < face.height() && !inked; y += 2)
        for (int x = 0; x < std::min(face.width(), 224) && !inked; x += 2) inked = !near(face.pixel(x, y), 0, 0, 0);
    EXPECT_TRUE(inked);
    // It is enough that one control's name starts with `thread.` and contains `call`; the failure
    // prints the whole set of controls, to show what was there instead.
    const platform::Json& controls = run.layouts["CMP-29-panel-call-row.png"]["controls"];
    std::set<std::string> call;
    for (const auto& [key, rect] : controls.items())
        if (key.starts_with("thread.") && key.find("call") != std::string::npos) call.insert(key);
    EXPECT_FALSE(call.empty()) << controls.dump();
}

// One test for the whole catalogue, so that the slow run happens once. The checks do not change
// `run` and do not depend on each other, so a fatal failure in one still leaves the others to
// report.
TEST(SnapshotProgram, TheDefaultRunWritesItsWholeCatalogueInOrder) {
    DefaultRun run;
    runDefaultCatalogue(run);
    checkFirstPicturesAndEveryRecord(run);
    checkStudies(run);
    checkBackdropHousingAndLogo(run);
    checkLaterScenes(run);
    checkFieldNotes(run);
    checkStripPixels(run);
    checkCompanionClose(run);
}

// The path leads through a plain file, so no folder can be made there, whatever the permissions.
// The output is read directly, without `finish`, so that a line of any kind would fail the test.
TEST(SnapshotProgram, AFolderThatCannotBeMadeEndsTheRunBeforeAnyOutput) {
    TempDir dir;
    writeFile(dir / "plain", "a file");
    ChildProcess child(programPath("notch-surface"), {"--snapshot", dir / "plain/shots"});
    child.closeStdin();
    EXPECT_EQ(child.readAllLines(runSeconds), std::vector<std::string>{});
    EXPECT_EQ(child.wait(runSeconds), 1);
    std::string errors = child.stderrText();
    // The text after the last colon is left open, since the system words the reason; the newline
    // count below makes sure that it is a single message.
    EXPECT_TRUE(errors.starts_with("snapshot: cannot create " + (dir / "plain/shots") + ": ")) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"plain"});
}

TEST(SnapshotProgram, FilesThatCannotBeWrittenAreReportedAndTheRunGoesOn) {
    TempDir dir;
    // Names taken by folders with something in them: no file can be renamed over
    // them. A scene picture, a strip frame, a field picture after its note, the
    // last dictation picture and the records.
    const std::vector<std::string> blocked = {"OPT-bubble-C-outline.png", "anim-swallow-40.png", "FIELD-neo-light-focused.png",
                                              "DICT-rows4-listening-neo-paper.png", "_layouts.json"};
    // A folder stands where the file should go, which makes the final rename fail while the rest
    // of the output folder can still be written.
    for (const auto& name : blocked) std::filesystem::create_directories(dir / (name + "/inside"));
    writeFile(dir / "notes.txt", "kept");
    ChildProcess child(programPath("notch-surface"), {"--snapshot", dir.path()});
    child.closeStdin();
    Finished done = finish(child);
    // A file that cannot be written is reported but does not change the exit status.
    EXPECT_EQ(done.status, 0);

    std::vector<std::string> pictured;
    for (const auto& line : done.lines)
        if (line.contains("file") && !line.contains("faces")) pictured.push_back(line["file"]);
    for (const auto& name : blocked) {
        // A blocked picture must have no line of its own on the output and must be named on the
        // error output, so a reader of the lines does not take it for written.
        EXPECT_EQ(std::count(pictured.begin(), pictured.end(), name), 0) << name;
        EXPECT_NE(done.errors.find("snapshot: write failed " + (dir / name) + ": "), std::string::npos) << done.errors;
    }
    for (const char* after : {"OPT-granola-bead-listening.png", "anim-swallow-41.png", "DICT-S1-empty-classic-darkGlass.png"})
        EXPECT_EQ(std::count(pictured.begin(), pictured.end(), after), 1) << after;
    // The field's note still precedes the picture that could not be written.
    const auto note = std::find_if(done.lines.begin(), done.lines.end(),
                                   [](const platform::Json& line) { return line.value("shot", "") == "neo-light-focused"; });
    EXPECT_NE(note, done.lines.end());
    EXPECT_EQ(done.lines.back()["done"], true);
    // Counts the pictures that were written, so the four blocked ones are missing from the number
    // as well.
    EXPECT_EQ(done.lines.back()["layouts"], pictured.size());
    // One message for each of the five blocked names, the records file included, and nothing else
    // on the error output.
    EXPECT_EQ(std::count(done.errors.begin(), done.errors.end(), '\n'), static_cast<std::ptrdiff_t>(blocked.size()))
        << done.errors;
    EXPECT_EQ(readFile(dir / "notes.txt"), "kept");
    for (const auto& name : namesIn(dir.path())) EXPECT_FALSE(name.starts_with(".")) << "temporary file left: " << name;
}

// The temporaries a folder holds: every dot-led name.
std::set<std::string> temporariesIn(const std::string& folder) {
    // Takes in every name with a leading dot, whoever made it, so a test that puts its own dot
    // file in the folder has to expect it here.
    std::set<std::string> names;
    for (const auto& name : namesIn(folder))
        if (name.starts_with(".")) names.insert(name);
    return names;
}

// Spells a process id as the newer temporary names do, in digits 0 to 9 and a to z: 4242 is 3 *
// 1296 + 9 * 36 + 30 and becomes `39u`. The value must not be negative, as the remainder would
// then give no valid digit.
std::string inBase36(long value) {
    std::string digits;
    // Tests at the end, so that 0 gives `0` and not an empty string.
    do {
        const int digit = static_cast<int>(value % 36);
        // The remainder gives the lowest digit first, so each new digit goes to the front.
        digits.insert(digits.begin(), static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10));
        value /= 36;
    } while (value != 0);
    return digits;
}

TEST(SnapshotProgram, KilledRunsLeaveNoTemporaryOnceARunHasStartedAfterThem) {
    TempDir dir;
    const std::string out = dir / "shots";
    pid_t gone = 0;
    // Killed after a varying number of pictures, so the kills land at many points of a write.
    for (int i = 0; i < 24; ++i) {
        // Three terminations, then one kill, over and over. Run 23 is the last and is killed, so
        // the folder may still hold its leftovers when the clean run starts.
        const bool term = i % 4 != 3;
        ChildProcess child(programPath("notch-surface"), {"--snapshot", out, "--snapshot-face"});
        child.closeStdin();
        int pictures = 0;
        while (pictures < 1 + i % 9) {
            // Follows the output while the run is going, so that the signal comes after one to
            // nine announced pictures. A run that ended by itself before that gives no line and
            // stops the test.
            auto line = child.readLine(runSeconds);
            ASSERT_TRUE(line) << "run " << i;
            if (line->find("\"file\"") != std::string::npos) ++pictures;
        }
        child.kill(term ? SIGTERM : SIGKILL);
        // The status for death by a signal is 128 plus its number: 143 for a termination and 137
        // for a kill.
        EXPECT_EQ(child.wait(runSeconds), 128 + (term ? SIGTERM : SIGKILL)) << i;
        // Taken after the wait, so the id belongs to a process that has ended and been collected.
        // The made-up leftovers below are named after it.
        gone = child.pid();
        // A terminated run took its own temporary with it, and swept what an earlier kill left.
        if (term) {
            EXPECT_EQ(temporariesIn(out), std::set<std::string>{}) << "after run " << i;
        }
    }
    // What a killed writer of either naming leaves, empty or not; a living writer's
    // temporary and a file of the user's own stay.
    const std::string deadNew = std::string(".").append(inBase36(gone)).append("-7~CMP-01-rest");
    // The older naming: the full picture name first, then the writer's id in plain decimal.
    // Folders may hold both, so the sweep has to know both.
    const std::string deadOld = ".CMP-02-hover.png.tmp-" + std::to_string(gone) + "-3";
    // Carries the id of this test program, which is alive during the run, so the sweep must take
    // the file for one still being written.
    const std::string living = std::string(".").append(inBase36(::getpid())).append("-1~CMP-03-hov");
    writeFile(out + "/" + deadNew, "partial");
    writeFile(out + "/" + deadOld, "");
    writeFile(out + "/" + living, "being written");
    writeFile(out + "/.notes", "mine");
    std::filesystem::create_directories(out + "/film");
    // Lies one folder down, in `film`, to check that the sweep goes there too and not just through
    // the output folder itself.
    writeFile(out + "/film/." + inBase36(gone) + "-2~x-classic", "");

    ChildProcess clean(programPath("notch-surface"), {"--snapshot", out, "--snapshot-face"});
    clean.closeStdin();
    Finished done = finish(clean);
    EXPECT_EQ(done.status, 0);
    EXPECT_EQ(done.errors, "");
    // What must remain is the living writer's file and the dot file that follows neither naming: a
    // leading dot alone is no reason to delete.
    EXPECT_EQ(temporariesIn(out), (std::set<std::string>{living, ".notes"}));
    EXPECT_EQ(temporariesIn(out + "/film"), std::set<std::string>{});
    EXPECT_EQ(readFile(out + "/" + living), "being written");
}

TEST(SnapshotProgram, APathThatFitsIsWrittenInAFolderNearThePathLimit) {
    TempDir dir;
    // A folder of 4,055 characters: the longest picture's path fits under the
    // system's limit, with no room for a temporary longer than it.
    std::string out = dir.path();
    while (out.size() < 4055) {
        // One character is kept for the slash, and no folder name is longer than 200, well within
        // the system's limit for a single name. From a path of 20 characters the first round gives
        // 20 + 1 + 200 = 221.
        const std::size_t room = 4055 - out.size() - 1;
        out.push_back('/');
        out.append(std::min<std::size_t>(room, 200), 'd');
    }
    // The test rests on this exact length; a temporary folder with a path already longer than that
    // would skip the loop and be caught here.
    ASSERT_EQ(out.size(), 4055u);
    ChildProcess child(programPath("notch-surface"), {"--snapshot", out, "--snapshot-face"});
    child.closeStdin();
    Finished done = finish(child);
    EXPECT_EQ(done.status, 0);
    EXPECT_EQ(done.errors, "");
    std::size_t pictures = 0;
    for (const auto& line : done.lines) pictures += line.contains("file") ? 1 : 0;
    // Lines that name a file are counted, so a face sheet among them would count as well, unlike
    // in `DefaultRun`, which keeps sheets apart.
    EXPECT_EQ(pictures, 45u);
    EXPECT_EQ(temporariesIn(out), std::set<std::string>{});
}

// A desktop description with the given screens and system version.
std::string desktopWith(const TempDir& dir, const std::string& screens, const std::string& osVersion) {
    std::string path = dir / "desktop.json";
    // `screens` goes in as raw JSON and must be a whole array, while `osVersion` is put between
    // quotes here. Neither is escaped.
    writeFile(path, R"({"screens":)" + screens + R"(,"settings":{"osVersion":")" + osVersion + R"("}})");
    return path;
}

// The two areas beside the housing leave a gap from 663.45 to 848.7, which is 185.25 wide; the
// second area ends at 848.7 + 663.3 = 1512, the screen's right edge.
const std::string notchedScreen = R"([{"id":1,"frame":{"x":0,"y":0,"width":1512,"height":982},"scale":2,"safeAreaTop":37,)"
                                  R"("auxiliaryTopLeft":{"x":0,"y":0,"width":663.45,"height":37},)"
                                  R"("auxiliaryTopRight":{"x":848.7,"y":0,"width":663.3,"height":37}}])";

// Runs the probe against the described desktop and gives back its one line. It checks the status,
// the error output and the line count itself, so the tests using it look at the contents alone.
platform::Json probeOn(const std::string& desktop, double* seconds = nullptr) {
    platform::RealClock clock;
    // Taken before the child starts, so the time measured includes starting the program and
    // reading its output. It can show that a run took at least so long, not how long the probe
    // itself needed.
    double started = clock.uptime();
    ChildProcess child(programPath("notch-surface"), {"--probe"}, {{"VESK_DESKTOP=" + desktop}, ""});
    child.writeLine(R"({"t":"shutdown"})"); // no reader: input is never read
    Finished done = finish(child);
    if (seconds) *seconds = clock.uptime() - started;
    EXPECT_EQ(done.status, 0);
    EXPECT_EQ(done.errors, "");
    EXPECT_EQ(done.lines.size(), 1u);
    // The count above does not stop the function when it fails, so a run without output returns a
    // null value here instead of reading a missing element.
    return done.lines.empty() ? platform::Json() : done.lines.front();
}

TEST(ProbeProgram, ANotchedScreenGivesTheMeasuredHousingAndTheServersView) {
    TempDir dir;
    double seconds = 0;
    platform::Json line = probeOn(desktopWith(dir, notchedScreen, "14.5"), &seconds);
    // A lower bound alone, since a loaded machine can make the run take far longer.
    EXPECT_GE(seconds, 0.4);
    EXPECT_EQ(line.size(), 8u);
    EXPECT_EQ(line["found"], true);
    // The values are the gap between the two side areas, rounded to tenths: 663.45 becomes 663.5
    // and 185.25 becomes 185.3. The height is the screen's `safeAreaTop`.
    EXPECT_EQ(line["geometry"], (platform::Json{{"notchX", 663.5}, {"notchWidth", 185.3}, {"notchHeight", 37}}));
    EXPECT_EQ(line["serverLayer"], line["levelRaw"]);
    // The window hangs from the top: its top-left bounds start at y 0, its
    // bottom-left frame ends at the screen's top.
    const auto& frame = line["appkitFrame"];
    const auto& bounds = line["bounds"];
    EXPECT_EQ(bounds["y"], 0);
    // In a frame counted from the bottom, y plus the height is the top edge, which must meet the
    // screen's 982. The tolerance leaves room for two values rounded to tenths.
    EXPECT_NEAR(frame["y"].get<double>() + frame["h"].get<double>(), 982, 0.11);
    EXPECT_EQ(bounds["x"], frame["x"]);
    EXPECT_EQ(bounds["w"], frame["w"]);
    EXPECT_EQ(bounds["h"], frame["h"]);
}

TEST(ProbeProgram, WithoutAMeasurableHousingTheStartingNotchStays) {
    const std::string plain = R"([{"id":2,"frame":{"x":0,"y":0,"width":1920,"height":1080},"scale":1}])";
    // Three ways to have no measurement: a notched screen under system version 11.7, a screen
    // without the side areas, and no screen at all. The first uses the same screen that is
    // measured under 14.5, so the version alone makes the difference.
    for (auto [screens, version] :
         {std::pair{notchedScreen, "11.7"}, std::pair{plain, "14.5"}, std::pair{std::string("[]"), "14.5"}}) {
        TempDir dir;
        platform::Json line = probeOn(desktopWith(dir, screens, version));
        // The starting notch has its middle at 656 + 100 = 756, half of a screen 1512 wide, and it
        // is not moved for the screen of 1920.
        EXPECT_EQ(line["geometry"], (platform::Json{{"notchX", 656}, {"notchWidth", 200}, {"notchHeight", 32}})) << screens;
        EXPECT_EQ(line["t"], "probe");
    }
}

// Both options are given with the probe first. The snapshot's folder is the relative name `x`, so
// a snapshot that ran after all would leave something in the temporary folder, which must stay
// empty.
TEST(ProbeProgram, TheProbeWinsOverTheSnapshotAndWritesNoFiles) {
    TempDir dir;
    ChildProcess child(programPath("notch-surface"), {"--probe", "--snapshot", "x"}, {{}, dir.path()});
    child.closeStdin();
    Finished done = finish(child);
    EXPECT_EQ(done.status, 0);
    ASSERT_EQ(done.lines.size(), 1u);
    EXPECT_EQ(done.lines[0]["t"], "probe");
    EXPECT_TRUE(namesIn(dir.path()).empty());
}

} // namespace
