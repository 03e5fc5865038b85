/*
 * Drives the scene lab without a person at the screen: views are sent to a surface, pictures are
 * rendered into a temporary folder, and the files, the output lines and the layout records are
 * compared with each other. A render adds its line and its record in memory, and writeLayouts
 * later puts the records on disk. Some cases reach into the surface through SurfaceLabAccess to
 * pose it or to read its state. The failure cases arm one file system fault just before the call
 * under test and then check what is left in the folder.
 */
#include "notch-surface/lab/LabJson.h"
#include "notch-surface/lab/LabMachine.h"
#include "notch-surface/lab/SceneCanvas.h"
#include "notch-surface/lab/SceneInputs.h"
#include "notch-surface/lab/SnapshotMode.h"
#include "notch-surface/lab/SnapshotRun.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/wire/Emit.h"
#include "notch-surface/wire/RunMode.h"
#include "platform/fs/FaultInjection.h"
#include "platform/gfx/Image.h"
#include "tests/notch-surface/lab/LabRunRig.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <set>

namespace notch {
namespace {

using vesk::test::readFile;
using vesk::test::TempDir;
using vesk::test::writeFile;

TEST(SceneCanvas, CoversTheBarOrNotchWithAMarginWithinTheWindow) {
    struct Case {
        platform::Size window;
        double bar;
        double notch;
        double ptW, ptH;
        int pxW, pxH;
    };
    // The height is the taller of bar and notch plus 22, at least 84 and at most the window: 120 +
    // 22 = 142 and 70 + 22 = 92, while 50 + 22 = 72 is raised to 84. Pixels are twice the points,
    // rounded to whole numbers.
    for (const Case& c : {
             Case{{0, 300}, 32, 32, 1, 84, 2, 168},             // no width: one point
             Case{{600, 60}, 32, 32, 600, 60, 1200, 120},       // shorter than 84: the window
             Case{{600, 400}, 120, 32, 600, 142, 1200, 284},    // the bar and its margin
             Case{{600, 400}, 20, 50, 600, 84, 1200, 168},      // never below 84
             Case{{600, 400}, 30, 70, 600, 92, 1200, 184},      // a taller notch wins
             Case{{360.25, 400}, 32, 32, 360.25, 84, 721, 168}, // 720.5 rounds away from zero
         }) {
        SceneCanvas canvas = SceneCanvas::of(c.window, c.bar, c.notch);
        EXPECT_DOUBLE_EQ(canvas.ptW, c.ptW) << c.window.width;
        EXPECT_DOUBLE_EQ(canvas.ptH, c.ptH) << c.window.height << " " << c.bar;
        EXPECT_EQ(canvas.pxW, c.pxW);
        EXPECT_EQ(canvas.pxH, c.pxH);
    }
    // A zero, a huge and a not-a-number height or width give no canvas, so a caller has to test
    // the result before using it.
    EXPECT_FALSE(SceneCanvas::sized(600, 0));
    EXPECT_FALSE(SceneCanvas::sized(600, 1e9));
    EXPECT_FALSE(SceneCanvas::sized(NAN, 84));
}

TEST(SceneInputs, WavesFadesAndTheSixRowHistory) {
    // The wave starts in the middle of its range, (0.3 + 0.75) / 2 = 0.525. The bounds in the loop
    // get 1e-12 of slack for rounding.
    EXPECT_NEAR(waveLevel(0), 0.525, 1e-12);
    for (int i = 0; i < 100; ++i) {
        EXPECT_GE(waveLevel(i), 0.3 - 1e-12);
        EXPECT_LE(waveLevel(i), 0.75 + 1e-12);
    }
    EXPECT_TRUE(fadedLevels({}, 0.78).empty());
    // Each level is multiplied by the factor and keeps its place, so 1 at 0.5 becomes 0.5 and
    // silence stays 0.
    auto faded = fadedLevels({0.5, 1, 0}, 0.5);
    EXPECT_EQ(faded, (std::vector<double>{0.25, 0.5, 0}));

    auto rows = sixRowHistory(0, 6);
    ASSERT_EQ(rows.size(), 6u);
    for (std::size_t k = 0; k < rows.size(); ++k) EXPECT_EQ(rows[k]["who"], k % 2 == 0 ? "user" : "vesk") << k;
    EXPECT_EQ(rows[0]["text"], "And where did we land on the pricing page?");
    EXPECT_EQ(rows[1]["text"], "Marketing has it. Back Thursday, final read is yours.");
    // The first argument is the row to start from. Row 1 keeps its speaker when the slice starts
    // there, so who speaks depends on the place in the whole history and not in the slice.
    EXPECT_EQ(sixRowHistory(1, 2)[0]["who"], "vesk");
}

TEST(LabJson, SortsKeysAtEveryLevelPrettyAndWritesWholeNumbersPlain) {
    platform::Json value = {{"b", {{"z", 1}, {"a", 32.0}}}, {"a", 0.5}};
    // 32.0 is a floating point value and still comes out as 32, while 0.5 keeps its fraction. The
    // text ends with a newline.
    EXPECT_EQ(*labJsonFile(value), "{\n  \"a\": 0.5,\n  \"b\": {\n    \"a\": 32,\n    \"z\": 1\n  }\n}\n");
    // JSON has no way to write NaN, so the caller gets no text at all instead of a file with a
    // changed value.
    EXPECT_FALSE(labJsonFile({{"a", NAN}}));
}

TEST(LabJson, ObjectsBuiltMemberByMemberKeepTheirOrderAndTheirValues) {
    using platform::Json;
    // Sorted keys would put n first, so this dump shows that members stay in the order they were
    // passed. The array takes an object and a string side by side.
    Json built = labObject("t", "view", "n", 3, "payload", labArray(Json{{"x", 1}}, "two"));
    EXPECT_EQ(built.dump(), R"({"t":"view","n":3,"payload":[{"x":1},"two"]})");

    // Set: in place when the key is there, else at the end, through every growth.
    struct Case {
        const char* key;
        Json value;
        const char* after;
    };
    // One object is carried through all the steps, so each expected text also proves that the
    // earlier members survived. The last step sets b to null, which keeps the key in second place
    // and does not remove it.
    Json grown = labObject("a", 1);
    for (const auto& step : std::vector<Case>{
             {"b", Json::array({1, 2}), R"({"a":1,"b":[1,2]})"},
             {"a", "one", R"({"a":"one","b":[1,2]})"},
             {"c", true, R"({"a":"one","b":[1,2],"c":true})"},
             {"d", 0.5, R"({"a":"one","b":[1,2],"c":true,"d":0.5})"},
             {"e", Json::object(), R"({"a":"one","b":[1,2],"c":true,"d":0.5,"e":{}})"},
             {"b", nullptr, R"({"a":"one","b":null,"c":true,"d":0.5,"e":{}})"},
         }) {
        setMember(grown, step.key, step.value);
        EXPECT_EQ(grown.dump(), step.after) << step.key;
    }
    // A null value turns into an object on its first set, so callers need not create an empty one
    // beforehand.
    Json none;
    setMember(none, "k", 1);
    EXPECT_EQ(none.dump(), R"({"k":1})");
}

TEST_F(RunRig, WaveBurstsFollowTheSequenceAndReachTheListeningWave) {
    run.sendView("w1", "listening", platform::Json::object());
    // Read after the view was sent, so the differences below cover the burst alone.
    const auto before = run.lastSeq();
    run.feedWaves("w1", 24);
    EXPECT_EQ(run.lastSeq(), before + 24);
    const auto& levels = SurfaceLabAccess::view(machine.surface).waveLevels;
    ASSERT_EQ(levels.size(), 24u);
    // The levels arrive oldest first: the front is waveLevel(0) = 0.525 and the back is
    // waveLevel(23), the last of the 24.
    EXPECT_NEAR(levels.front(), 0.525, 1e-9);
    EXPECT_NEAR(levels.back(), waveLevel(23), 1e-9);
    EXPECT_EQ(run.nextSeq(), before + 25); // one rising counter, no gaps
}

TEST_F(RunRig, RenderWritesThePictureItsRecordAndItsLine) {
    run.sendView("r1", "hint", {{"hotkeyGlyph", "⌥Space"}});
    run.render("hint.png");
    ASSERT_EQ(lines.size(), 1u);
    const auto& line = lines[0];
    // The field counts here and on the record pin the format: a field added or dropped fails the
    // test even when the named ones still match.
    EXPECT_EQ(line.size(), 6u);
    EXPECT_EQ(line["file"], "hint.png");
    EXPECT_EQ(line["state"], "hint");
    std::string png = readFile(dir / "hint.png");
    // The line reports the size of the encoded file on disk, not of the pixels in memory.
    EXPECT_EQ(line["bytes"], png.size());
    auto image = platform::Image::decodePng(png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), line["w"]);
    EXPECT_EQ(image->pixelHeight(), line["h"]);

    const auto& layout = machine.surface.snapshot().layout;
    // Pictures have two pixels per point. Only the width is held against the window, as the canvas
    // may be shorter than the window is.
    EXPECT_EQ(line["w"], std::lround(layout.windowSize.width * 2));
    const auto& record = run.layouts()["hint.png"];
    EXPECT_EQ(record.size(), 9u);
    EXPECT_EQ(record["scale"], 2);
    EXPECT_EQ(record["pxW"], line["w"]);
    EXPECT_EQ(record["pxH"], line["h"]);
    EXPECT_EQ(record["state"], "hint");
    EXPECT_EQ(record["controls"].size(), layout.controls.size());
    // No temporary file is left behind, and the layouts file does not exist until writeLayouts is
    // called.
    EXPECT_EQ(folderNames(), std::set<std::string>{"hint.png"});
}

TEST_F(RunRig, RenderingOneNameTwiceReplacesTheFileAndTheRecord) {
    run.sendView("t1", "dormant", platform::Json::object());
    run.render("same.png");
    run.sendView("t2", "hint", {{"hotkeyGlyph", "⌥Space"}});
    run.render("same.png");
    // Output lines pile up, one for each render, while records are keyed by file name, so two
    // renders of one name give two lines and one record.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(run.layouts().size(), 1u);
    EXPECT_EQ(run.layouts()["same.png"]["state"], "hint");
    // The size on disk matches the second line, so nothing of the first picture remains in the
    // file.
    EXPECT_EQ(readFile(dir / "same.png").size(), lines[1]["bytes"]);
    ASSERT_TRUE(run.writeLayouts());
    auto written = platform::Json::parse(readFile(dir / "_layouts.json"));
    EXPECT_EQ(written.size(), 1u);
    EXPECT_EQ(written["same.png"]["state"], "hint");
}

TEST_F(RunRig, FrameSteppingKeepsTheShapeAndTheContentWhereTheRunPutThem) {
    run.sendView("f1", "hint", {{"hotkeyGlyph", "⌥Space"}});
    // These are references into the live surface, so the pose below changes what the next render
    // finds, and the checks afterwards see what the render did to it.
    auto& spring = SurfaceLabAccess::spring(machine.surface);
    auto& view = SurfaceLabAccess::view(machine.surface);
    auto& content = SurfaceLabAccess::content(machine.surface);
    // Puts the surface in a state like the middle of an animation: 30 points to the right and 60
    // narrower, which keeps the centre, at half the height and with both opacities low.
    auto pose = [&] {
        spring.cur = {spring.target[0] + 30, spring.target[1] - 60, spring.target[2] / 2, spring.target[3], spring.target[4]};
        view.setAlphaValue(0.2);
        content.setAlphaValue(0.3);
    };

    pose();
    const auto posed = spring.cur;
    run.frameStepping = true;
    run.render("stepped.png");
    // While stepping, the render leaves the spring and the content's opacity as posed, because a
    // film sets these for each frame. The view itself is still made fully opaque.
    EXPECT_EQ(spring.cur, posed);
    EXPECT_DOUBLE_EQ(content.alphaValue(), 0.3);
    EXPECT_DOUBLE_EQ(view.alphaValue(), 1);

    // Posed afresh, since the first render already changed the view's opacity. With stepping off
    // the render brings everything to rest: the spring jumps to its target and both opacities go
    // to 1.
    pose();
    run.frameStepping = false;
    run.render("rested.png");
    EXPECT_EQ(spring.cur, spring.target);
    EXPECT_DOUBLE_EQ(content.alphaValue(), 1);
    EXPECT_DOUBLE_EQ(view.alphaValue(), 1);
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(RunRig, HistoryCallRowsAreListedWhereTheThreadShowsThem) {
    platform::Json history = platform::Json::array({{{"who", "user"}, {"text", "Did the call happen?"}},
                                                    {{"who", "call"}, {"text", "Call with Priya"}, {"meta", "12 min"}},
                                                    {{"who", "vesk"}, {"text", "Yes, it did."}}});
    // The second turn layout: the history shows as a thread.
    run.sendView("c1", "reply", {{"transcript", "And then?"}, {"replyText", "Noted."}, {"history", history}, {"_turn", 2}});
    run.render("thread.png");
    ASSERT_EQ(lines.size(), 1u);
    const auto& controls = run.layouts()["thread.png"]["controls"];
    std::vector<std::string> threadKeys;
    for (const auto& [key, rect] : controls.items())
        if (key.starts_with("thread.")) threadKeys.push_back(key);
    const auto* scroll = machine.surface.reader().threadScroll.get();
    // The document view is needed below to convert the row rectangles, so the test stops here
    // without it.
    ASSERT_TRUE(scroll && scroll->documentView());
    // Without this check the loop below would pass on an empty list.
    ASSERT_FALSE(threadKeys.empty());
    for (const auto& key : threadKeys) {
        EXPECT_NE(key.find(".call"), std::string::npos) << key;
        EXPECT_TRUE(key.starts_with("thread.hist.")) << key;
        // Dropping the seven characters of "thread." from the record's key leaves the key by which
        // the layout knows the row.
        auto rowRect = machine.surface.snapshot().layout.threadRow(key.substr(7));
        ASSERT_TRUE(rowRect) << key;
        // Row rectangles are in the coordinates of the scrolled document and the record is in
        // those of the surface's view, so the expected place has to go through the conversion,
        // which takes in the scroll offset.
        auto shown = machine.surface.view().convertFrom(*rowRect, scroll->documentView());
        // The tolerance admits a value rounded to one decimal, which can be off by 0.05.
        EXPECT_NEAR(controls[key]["x"].get<double>(), shown.x, 0.051) << key;
        EXPECT_NEAR(controls[key]["y"].get<double>(), shown.y, 0.051) << key;
    }
    EXPECT_FALSE(controls.contains("thread.hist.0.user"));

    // Without a thread there are no thread entries.
    run.sendView("c2", "reply", {{"transcript", "And then?"}, {"replyText", "Noted."}, {"history", history}});
    // The same history without the _turn key, so it is the turn and not the history alone that
    // brings the thread.
    run.render("plain.png");
    for (const auto& [key, rect] : run.layouts()["plain.png"]["controls"].items())
        EXPECT_FALSE(key.starts_with("thread.")) << key;
}

// The faults a picture can meet on its way to the folder: each leaves the
// earlier picture of that name whole, no record, no line and no temporary file.
TEST_F(RunRig, APictureThatCannotBeWrittenIsSkippedAndTheEarlierFileStays) {
    struct Case {
        platform::FsCall call;
        int error;
    };
    // The two faults hit different moments: a failed write leaves the new picture incomplete, a
    // failed rename comes when it is complete but not yet under its final name.
    for (const Case& c : {Case{platform::FsCall::write, ENOSPC}, Case{platform::FsCall::rename, EIO}}) {
        writeFile(dir / "kept.png", "earlier picture");
        lines.clear();
        // Fails the first call of this kind with the given error. It is armed right before the
        // render so that the picture's own call meets it.
        platform::failFsCall(c.call, 1, c.error);
        ::testing::internal::CaptureStderr();
        run.render("kept.png");
        std::string errors = ::testing::internal::GetCapturedStderr();
        // No fault left waiting means the render did reach the failing call; otherwise the checks
        // below would prove nothing.
        EXPECT_FALSE(platform::fsFaultPending());
        EXPECT_EQ(errors, "snapshot: write failed " + (dir / "kept.png") + ": " + std::strerror(c.error) + "\n");
        EXPECT_TRUE(lines.empty());
        EXPECT_FALSE(run.layouts().contains("kept.png"));
        EXPECT_EQ(readFile(dir / "kept.png"), "earlier picture");
        EXPECT_EQ(folderNames(), std::set<std::string>{"kept.png"});
    }
    run.render("next.png"); // the run goes on
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(RunRig, LayoutsThatCannotBeWrittenSayWhereAndKeepTheEarlierFile) {
    // Gives the run a record, so that there is something to write besides the earlier file's empty
    // object.
    run.render("a.png");
    writeFile(dir / "_layouts.json", "{}\n");
    for (auto call : {platform::FsCall::write, platform::FsCall::rename}) {
        platform::failFsCall(call, 1, EIO);
        ::testing::internal::CaptureStderr();
        // Unlike a render, which reports and moves on, writeLayouts also tells its caller of the
        // failure through its result.
        EXPECT_FALSE(run.writeLayouts());
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "snapshot: write failed " + (dir / "_layouts.json") + ": " + std::strerror(EIO) + "\n");
        EXPECT_EQ(readFile(dir / "_layouts.json"), "{}\n");
        EXPECT_EQ(folderNames(), (std::set<std::string>{"_layouts.json", "a.png"}));
    }
}

TEST_F(RunRig, ACanvasBeyondABitmapGivesTheAllocationLineNotACrash) {
    // One height is empty, one too large and one not a number. Each must be refused before a
    // bitmap is used, with the label passed to composite named in the message.
    for (double height : {0.0, 1e7, double(NAN)}) {
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(run.composite(height, "film-frame"));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "snapshot: bitmap alloc failed for film-frame\n") << height;
    }
    // An ordinary height still works afterwards, so a refusal does not spoil the run.
    EXPECT_TRUE(run.composite(84, "film-frame"));
}

TEST_F(RunRig, TheBackdropShowsAroundTheSurfaceAndTheHousingHangsFromTheTop) {
    run.sendView("p1", "dormant", platform::Json::object());
    SurfaceLabAccess::view(machine.surface).setHidden(true); // the backdrop alone
    auto picture = run.composite(84, "backdrop");
    ASSERT_TRUE(picture);
    const auto& notch = machine.surface.snapshot().layout.notch;
    // Allows six steps of 255 in each colour channel for rounding and blending; opacity is not
    // compared.
    auto near = [](const platform::Color& c, double r, double g, double b) {
        return std::fabs(c.red - r) <= 6 / 255.0 && std::fabs(c.green - g) <= 6 / 255.0 && std::fabs(c.blue - b) <= 6 / 255.0;
    };
    // Below the band: the gradient, top colour to bottom colour.
    auto row = [&](double t) { return std::array<double, 3>{0.16 - 0.06 * t, 0.42 + 0.2 * t, 0.92 - 0.07 * t}; };
    // The 84 points are 168 pixel rows, and a colour is taken at the row's centre. Row 60 gives t
    // = 60.5 / 168 = 0.36, so red is 0.16 - 0.06 * 0.36 = 0.138. Column 4 lies near the left edge,
    // away from the housing.
    for (int y : {60, 100, 160}) {
        auto expected = row((y + 0.5) / 168.0);
        EXPECT_TRUE(near(picture->pixel(4, y), expected[0], expected[1], expected[2])) << y;
    }
    // The band: the band's colour at 0.55 over the gradient.
    auto top = row(10.5 / 168.0);
    // Red at row 10, for example: the gradient gives about 0.156 there, and 0.55 * 0.05 + 0.45 *
    // 0.156 is about 0.098.
    auto band = [&](int i, double under) { return 0.55 * std::array<double, 3>{0.05, 0.05, 0.07}[i] + 0.45 * under; };
    EXPECT_TRUE(near(picture->pixel(4, 10), band(0, top[0]), band(1, top[1]), band(2, top[2])));
    // The housing: black in its middle, rounded at its lower corners.
    int midX = static_cast<int>((notch.x + notch.width / 2) * 2);
    EXPECT_TRUE(near(picture->pixel(midX, 10), 0, 0, 0));
    EXPECT_TRUE(near(picture->pixel(midX, static_cast<int>(notch.height * 2) - 2), 0, 0, 0));
    // One pixel in from the housing's left side and two up from its bottom: inside the plain
    // rectangle, but outside once the corner is rounded.
    int cornerX = static_cast<int>(notch.x * 2) + 1, cornerY = static_cast<int>(notch.height * 2) - 2;
    EXPECT_FALSE(near(picture->pixel(cornerX, cornerY), 0, 0, 0)) << "the corner is cut round";
    EXPECT_TRUE(near(picture->pixel(cornerX, 10), 0, 0, 0)) << "the housing's side runs straight to the top";

    // The housing hangs from the top whatever the notch's own top.
    SurfaceLabAccess::snapshot(machine.surface).layout.notch.y = 40;
    auto lowered = run.composite(84, "backdrop");
    ASSERT_TRUE(lowered);
    EXPECT_TRUE(near(lowered->pixel(midX, 10), 0, 0, 0));
    // Had the housing followed the notch down to 40, this pixel, four above its lower edge, would
    // be black.
    EXPECT_FALSE(near(lowered->pixel(midX, static_cast<int>((40 + notch.height) * 2) - 4), 0, 0, 0));
}

} // namespace
} // namespace notch
