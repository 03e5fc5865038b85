// The face and logo runs of the snapshot mode as their makers start them: a
// copy of the program with a small asset of two clips beside it, its lines, its
// exit status and the files it leaves.
#include "platform/core/Json.h"
#include "platform/core/LeakCheck.h"
#include "platform/gfx/Bitmap.h"
#include "tests/notch-surface/companion/AssetFixture.h"
#include "tests/notch-surface/lab/LabPixels.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DrawingProcess.h"
#include "tests/support/HostileSvg.h"
#include "tests/support/OrdinarySvg.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

using platform::Json;
using vesk::test::ChildProcess;
using vesk::test::namesIn;
using vesk::test::pixelsOf;
using vesk::test::programPath;
using vesk::test::readFile;
using vesk::test::TempDir;

// A run is slow on a loaded machine; it is waited for, never timed.
constexpr double runSeconds = 300;

// The fixture paints the logo body in this colour, and the sheet tests look for it at chosen
// points. It has to differ from the black and white grounds by more than the tolerance of near(),
// or a bare ground would pass for a drawn logo.
const platform::Color bodyRed = platform::Color::rgb(0.8, 0.2, 0.2);

// The program copied to <root>/app/bin, where it finds the logo and face folder
// at <root>/assets/brand: the small asset, or nothing.
struct PlacedProgram {
    // Builds the tree in the order the file calls need: app/bin before the copy into it,
    // assets/brand before the fixture writes there. Without an asset it returns early, so
    // assets/brand does not exist at all. A test that wants other brand files writes them after
    // this constructor, over what the fixture left.
    explicit PlacedProgram(bool withAsset, const std::string& secondClip = "b") {
        std::filesystem::create_directories(root / "app/bin");
        std::filesystem::copy_file(programPath("notch-surface"), program);
        if (!withAsset) return;
        notch::test::AssetFixture fixture;
        // This is a copy by value, so renaming it leaves the first clip's id alone. The two clips
        // then differ in id and nothing else, which is enough to give each its own column and
        // pictures.
        Json second = fixture.motion["motions"][0];
        second["id"] = secondClip;
        fixture.motion["motions"].push_back(second);
        fixture.bodyColor = bodyRed;
        std::filesystem::create_directories(root / "assets/brand");
        fixture.write(root / "assets/brand");
    }
    // The asset folder as the program names it.
    std::string assetDir() const { return root / "app/bin/../../assets/brand"; }

    // Declared before program, whose initializer reads it: members are initialized in declaration
    // order, so swapping the two would build the path from a folder that is not there yet.
    TempDir root;
    std::string program = root / "app/bin/notch-surface";
};

// The status starts at -1, which no test expects, so a run whose end was never seen cannot pass
// for one that exited with 0 or 1.
struct Finished {
    std::vector<Json> lines;
    std::string errors;
    int status = -1;
};

// Runs the placed program to its end. Standard input is closed at once, since these runs are
// driven by their arguments alone. Output is read to its end before the wait: a child that fills
// its pipe while nobody reads would block, and the wait would last until its limit.
Finished runIn(const PlacedProgram& placed, const std::vector<std::string>& args) {
    ChildProcess child(placed.program, args, {{}, placed.root.path()});
    child.closeStdin();
    Finished done;
    for (const auto& text : child.readAllLines(runSeconds)) {
        auto line = platform::parseJsonLine(text);
        // A line that is not JSON fails the test here and is left out of the result, so the lines
        // after it move up by one index and the checks by position may fail as well.
        EXPECT_TRUE(line) << text;
        if (line) done.lines.push_back(*line);
    }
    // A wait that yields no status within the limit becomes -1 and fails the status check of the
    // caller, instead of being read as an empty optional.
    done.status = child.wait(runSeconds).value_or(-1);
    done.errors = child.stderrText();
    return done;
}

// Compares channel by channel and leaves alpha out. The tolerance is 8 steps of 255, about 0.031,
// so a wanted red of 0.8 accepts roughly 0.769 to 0.831. That leaves room for rounding and colour
// blending, yet keeps body, black and white apart.
bool near(const platform::Color& c, const platform::Color& want) {
    const double tolerance = 8 / 255.0;
    return std::fabs(c.red - want.red) <= tolerance && std::fabs(c.green - want.green) <= tolerance &&
           std::fabs(c.blue - want.blue) <= tolerance;
}

// The 23 pictures the face run takes before its proof line, in the order of their lines. The lists
// are compared as sequences, so a new fixture must be entered at its place, and the counts of 23
// and 44 in the tests below must be raised with it.
const std::vector<std::string> beforeProof = {"CMP-01-rest.png",
                                              "CMP-02-hover.png",
                                              "CMP-03-hover-tip.png",
                                              "CMP-04-status-working.png",
                                              "CMP-05-status-done.png",
                                              "CMP-06-unread.png",
                                              "CMP-07-hover-while-working.png",
                                              "CMP-08-ptt.png",
                                              "CMP-08b-ptt-voice.png",
                                              "CMP-09-panel-empty.png",
                                              "CMP-10-panel-thread.png",
                                              "CMP-11-panel-dictating-4-lines.png",
                                              "CMP-12-live-free-to-cancel.png",
                                              "CMP-13-live.png",
                                              "CMP-14-live-muted.png",
                                              "CMP-15-live-switch.png",
                                              "CMP-16-live-type.png",
                                              "CMP-16b-live-type-words.png",
                                              "CMP-17-call-ended.png",
                                              "CMP-18-cancelled-not-billed.png",
                                              "CMP-19-hidden.png",
                                              "CMP-20-first-run.png",
                                              "CMP-21-first-run-step-2.png"};
// The 21 pictures that follow a proof that held. A run whose proof fails ends before the first of
// them.
const std::vector<std::string> afterProof = {"CMP-21b-first-run-eye-loop.png",  "CMP-22-draft-to-review.png",
                                             "CMP-23-error-card.png",           "CMP-24-virtual-rest.png",
                                             "CMP-25-virtual-hover.png",        "CMP-26-virtual-live.png",
                                             "CMP-27-live-cards.png",           "CMP-28-live-captions.png",
                                             "CMP-29-panel-call-row.png",       "CMP-30-ear-gives-way-to-menus.png",
                                             "CMP-31-hover-beside-menus.png",   "CMP-32-ear-unknown-reach.png",
                                             "CMP-33-hover-unknown-reach.png",  "CMP-34-call-list-a-en-dark.png",
                                             "CMP-35-call-list-a-pt-dark.png",  "CMP-36-call-list-b-en-dark.png",
                                             "CMP-37-call-list-b-pt-dark.png",  "CMP-38-call-list-a-en-light.png",
                                             "CMP-39-call-list-a-pt-light.png", "CMP-40-call-list-b-en-light.png",
                                             "CMP-41-call-list-b-pt-light.png"};

// The logo run's pictures in the order of their lines: 8 single ones, then 29 for each of the two
// materials (10 + 10 + 3 + 6), which gives 8 + 2 * 29 = 66. The 02-a and 03-b names carry the ids
// of the fixture's two clips, so they hold only for an asset with clips a and b.
std::vector<std::string> logoPictures() {
    std::vector<std::string> names = {"VESK-02-a-hint.png",    "VESK-02-a-working.png",        "VESK-03-b-hint.png",
                                      "VESK-03-b-working.png", "VESK-notification-header.png", "VESK-inline-pending.png",
                                      "VESK-island-rest.png",  "VESK-reduced-motion.png"};
    // Pads to two digits, 3 becoming "03". The first operand is made a std::string so that the
    // plus joins text and does not try to add two pointers.
    auto two = [](int k) { return std::string(k < 10 ? "0" : "") + std::to_string(k); };
    for (std::string material : {"solid", "pearl"}) {
        for (int k = 0; k < 10; ++k) names.push_back("VESK-pirouette-" + material + "-" + two(k) + ".png");
        for (int k = 0; k < 10; ++k) names.push_back("VESK-expression-" + material + "-" + two(k) + ".png");
        for (int k = 0; k < 3; ++k) names.push_back("VESK-loop-seam-" + material + "-" + two(k) + ".png");
        for (int k = 0; k < 6; ++k) names.push_back("VESK-turn-seam-" + material + "-" + two(k) + ".png");
    }
    return names;
}

// The files of picture lines, in order.
std::vector<std::string> picturedIn(const std::vector<Json>& lines, std::size_t from, std::size_t to) {
    // The range is half open and also stops at the last line, so a run that ended early gives a
    // shorter list and a plain mismatch, not a read past the end. A line without a file shows up
    // as "?", which matches no expected name.
    std::vector<std::string> files;
    for (std::size_t i = from; i < to && i < lines.size(); ++i) files.push_back(lines[i].value("file", "?"));
    return files;
}

// Every picture line's file is in the folder, as wide as its record says, and
// its record as wide as the window it pictures at two pixels a point.
void expectRecorded(const std::string& folder, const std::vector<Json>& pictureLines) {
    // The equal count and the lookup of each line's file work together: as the names differ from
    // one another, the layouts can then hold no record without a line. Sheets and the proof have
    // no record, so callers must leave their lines out.
    Json layouts = Json::parse(readFile(folder + "/_layouts.json"));
    EXPECT_EQ(layouts.size(), pictureLines.size());
    for (const auto& line : pictureLines) {
        const std::string file = line["file"];
        // An assertion in a helper returns from the helper alone. The lookups below rely on it,
        // while the calling test carries on after the failure.
        ASSERT_TRUE(layouts.contains(file)) << file;
        const Json& record = layouts[file];
        EXPECT_EQ(line["w"], record["pxW"]) << file;
        EXPECT_EQ(line["h"], record["pxH"]) << file;
        // Two pixels a point: a window 100 points wide must be recorded as 200 pixels wide. The
        // same width is then checked against the decoded picture, so line, record and file agree.
        EXPECT_EQ(record["pxW"].get<double>(), 2 * record["ptW"].get<double>()) << file;
        auto pixels = pixelsOf(readFile(folder + "/" + file));
        EXPECT_EQ(pixels.width(), line["w"].get<int>()) << file;
        EXPECT_EQ(pixels.height(), line["h"].get<int>()) << file;
    }
}

TEST(FaceRunProgram, TheSheetTheFixturesAroundTheProofAndTheDoneLine) {
    PlacedProgram placed(true);
    const std::string shots = placed.root / "shots";
    Finished done = runIn(placed, {"--snapshot", shots, "--snapshot-face"});
    EXPECT_EQ(done.status, 0);
    EXPECT_EQ(done.errors, "");
    // An assertion and not an expectation, because the fixed indices below would read past the end
    // of a shorter run.
    ASSERT_EQ(done.lines.size(), 1 + 23 + 1 + 21 + 1u);

    // Three faces are the neutral one and one for each of the asset's two clips. The folder is
    // compared as text, so assetDir() keeps the "../.." as the program prints it.
    EXPECT_EQ(done.lines[0],
              (Json{{"t", "snapshot"}, {"file", "CMP-00-face-sheet.png"}, {"faces", 3}, {"dir", placed.assetDir()}}));
    EXPECT_EQ(picturedIn(done.lines, 1, 24), beforeProof);
    EXPECT_EQ(done.lines[24],
              (Json{{"t", "snapshot-proof"}, {"firstRunKeepsClockWithoutEar", true}, {"firstRunFaceRepainted", true}}));
    EXPECT_EQ(picturedIn(done.lines, 25, 46), afterProof);
    // The 44 layouts are the 23 and 21 pictures on either side of the proof; the sheet is not
    // counted.
    EXPECT_EQ(done.lines.back(), (Json{{"t", "snapshot"}, {"done", true}, {"dir", shots}, {"layouts", 44}}));

    // Joins the two stretches of picture lines and steps over the sheet line, the proof line and
    // the done line, none of which has a layout record.
    std::vector<Json> pictureLines(done.lines.begin() + 1, done.lines.begin() + 24);
    pictureLines.insert(pictureLines.end(), done.lines.begin() + 25, done.lines.end() - 1);
    expectRecorded(shots, pictureLines);

    // Five columns of four rows, a face in every cell.
    auto sheet = pixelsOf(readFile(shots + "/CMP-00-face-sheet.png"));
    ASSERT_GT(sheet.height(), 0);
    // Five columns of 112 points make 560 and four rows of 120 make 480. Multiplying crosswise
    // checks the proportion without fixing the scale: at two pixels a point, 1120 * 480 equals 960
    // * 560. The scale itself is then taken from the height.
    EXPECT_EQ(sheet.width() * 480, sheet.height() * 560);
    const double scale = sheet.height() / 480.0;
    const double sizes[] = {24, 40, 52, 88};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 5; ++column) {
            // The point probed lies 15% in from the left and 30% down from the top of the face's
            // square. For the 24-point face in column 0 the square starts at (44, 10), so the
            // probe is at 44 + 3.6 = 47.6 and 10 + 7.2 = 17.2.
            double side = sizes[row];
            double x = column * 112 + (112 - side) / 2 + 0.15 * side;
            double y = row * 120 + 10 + 0.3 * side;
            EXPECT_TRUE(near(sheet.pixel(int(x * scale), int(y * scale)), bodyRed)) << column << "," << row;
        }
        // The faces start 10 points below the row's top, and even the 88-point one starts 12
        // points into its column, so a point at 3 across and 5 down shows the bare ground.
        EXPECT_TRUE(near(sheet.pixel(int(3 * scale), int((row * 120 + 5) * scale)), platform::Color::black())) << row;
    }
    for (const auto& name : namesIn(shots)) EXPECT_FALSE(name.starts_with(".")) << "temporary file left: " << name;
}

// The lines that report a refused asset.
std::vector<std::string> refusals(const std::vector<Json>& lines) {
    // Keeps the whole message, path and reason included, so that callers can compare the exact
    // text. The defaults given to value() let lines without a type or message pass through without
    // throwing.
    std::vector<std::string> found;
    for (const auto& line : lines)
        if (line.value("t", "") == "log" && line.value("msg", "").starts_with("asset refused ")) found.push_back(line["msg"]);
    return found;
}

// Feeds the program one costly or malformed brand picture after another. In each case the run must
// still reach its done line with status 0 and report the picture at most once, however many of its
// pictures would have shown it.
TEST(FaceRunProgram, AHostileBrandPictureIsARefusedAssetWithOneLogLine) {
    using vesk::test::HostileSvg;
    // The reasons are matched letter for letter against the end of the log line, so a change of
    // wording in the program has to be made here too.
    const std::string late = "takes more than 2 seconds to draw", undecodable = "does not decode as SVG",
                      crashed = "fails to draw";
    struct Case {
        const char* name;
        std::string document;
        // The reasons it may be refused for; none when it may also be drawn within
        // the limits, as fast as the machine is.
        std::set<std::string> reasons;
    };
    // Drawn whole, each crashes the renderer, is refused by it, holds it for minutes
    // or takes gigabytes; the drawing's limits end it.
    const Case cases[] = {
        {"convolution", HostileSvg::convolution(22), {"asks for a convolution order beyond 20"}},
        {"picture", HostileSvg::embeddedPng(20000, 20000), {"embeds pictures of more than 16777216 pixels"}},
        {"entities", HostileSvg::entityBomb(), {"declares entities that expand to markup or other files"}},
        {"nested", HostileSvg::nestedPatterns(1000), {undecodable}},
        {"prologue", "GIF-like noise " + HostileSvg::chainedPatterns(1000), {undecodable}},
        {"chained", HostileSvg::chainedPatterns(1000), {crashed}},
        {"chainedCompressed", HostileSvg::compressed(HostileSvg::chainedPatterns(1000)), {crashed}},
        {"turbulence", HostileSvg::turbulence(1000000), {late}},
        {"morphology", HostileSvg::morphology(1600), {late}},
        {"crossing", HostileSvg::crossingPath(20000), {late}},
        {"uses", HostileSvg::useChain(8, 10), {late, undecodable}},
        {"dashes", HostileSvg::dashedLine(2e6, 0.01), {late, undecodable, crashed}},
        {"text", HostileSvg::longText(4000000), {late, undecodable, crashed}},
        {"texts", HostileSvg::manyTexts(100000), {}},
        {"blurs", HostileSvg::blurredRects(5000, 300), {}},
        // Each stands for far more than its size; read by the drawing, within its limits.
        {"defaults", HostileSvg::defaultedImages(6, 50), {}},
        {"ampersands", HostileSvg::ampersands(4 << 20), {late, undecodable, crashed}},
        {"nestedAddresses", HostileSvg::nestedAddresses(1000), {late, undecodable, crashed}},
        {"upperCaseAddress",
         HostileSvg::embedding(HostileSvg::pngClaiming(5000, 5000), "DATA:image/png;BASE64,"),
         {"embeds pictures of more than 16777216 pixels"}},
    };
    for (const auto& c : cases) {
        // A new tree for each case, so neither the pictures nor the brand file of one case can
        // affect the next.
        PlacedProgram placed(true);
        vesk::test::writeFile(placed.root / "assets/brand/corvane.svg", c.document);
        const std::string shots = placed.root / "shots";
        Finished done = runIn(placed, {"--snapshot", shots, "--snapshot-face"});
        EXPECT_EQ(done.status, 0) << c.name;
        // A drawing ended by a crash may leave the sanitizers' report of it.
        if (!c.reasons.contains(crashed)) {
            EXPECT_EQ(done.errors, "") << c.name;
        }
        const auto refused = refusals(done.lines);
        // The prefix ends in the colon and space before the reason, so cutting it off leaves
        // exactly the text listed in the case. For "turbulence" the remainder must be "takes more
        // than 2 seconds to draw".
        const std::string prefix = "asset refused " + placed.assetDir() + "/corvane.svg: ";
        EXPECT_LE(refused.size(), 1u) << c.name;
        // A case with reasons demands exactly one refusal. A case without them allows none or one,
        // and the reason is then not compared, since the speed of the machine decides.
        if (!c.reasons.empty()) {
            EXPECT_EQ(refused.size(), 1u) << c.name;
        }
        for (const auto& line : refused) {
            ASSERT_TRUE(line.starts_with(prefix)) << line;
            if (!c.reasons.empty()) {
                EXPECT_TRUE(c.reasons.contains(line.substr(prefix.size()))) << c.name << ": " << line;
            }
        }
        ASSERT_FALSE(done.lines.empty()) << c.name;
        EXPECT_EQ(done.lines.back()["done"], true) << c.name;
    }
}

// The picture is drawn in a process of its own, a grandchild of this test. The test kills the
// program while that process is at work and checks how the drawing ended.
TEST(FaceRunProgram, AKilledRunTakesTheDrawingOfItsBrandPictureWithIt) {
    // A process can collect the exit status of its own children only. The drawing must therefore
    // pass to this test when the program dies, and that has to be arranged before the kill.
    vesk::test::adoptOrphans();
    PlacedProgram placed(true);
    // Seconds of drawing at the size a brand picture is drawn, every bound kept.
    vesk::test::writeFile(placed.root / "assets/brand/corvane.svg", vesk::test::HostileSvg::noiseLayers(200, 8));
    // Started directly and not through runIn(), which would read the output to its end and leave
    // no moment to stop the run halfway.
    ChildProcess child(placed.program, {"--snapshot", placed.root / "shots", "--snapshot-face"}, {{}, placed.root.path()});
    child.closeStdin();
    const auto drawing = vesk::test::drawingStartedBy(child);
    ASSERT_TRUE(drawing) << "the run ended before it drew";
    // SIGKILL cannot be caught, so the program has no chance to end its drawing itself; whatever
    // ends the drawing must work without the parent's help.
    child.kill(SIGKILL);
    child.wait(runSeconds);
    // Ended by the death of its parent, not left to spend its processor time.
    const int status = vesk::test::waitForAdopted(*drawing);
    // The signal matters as much as the end: a drawing that finished normally or ran into a limit
    // with another signal would give a different status and fail here.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status)) : "exit " + std::to_string(WEXITSTATUS(status)));
    // A pipe reaches its end only when the last process holding its write side has gone. If a
    // process of the run were still alive with the output open, the end would not come.
    child.readAllLines(runSeconds);
    EXPECT_TRUE(child.outputEnded());
}

// The counterpart of the hostile pictures: the limits must not turn away ordinary ones. A refused
// asset would still end in status 0 and a done line, so the refusals have to be checked as well.
TEST(FaceRunProgram, AnOrdinaryBrandPictureIsDrawn) {
    for (const auto& svg : vesk::test::ordinarySvgs()) {
        PlacedProgram placed(true);
        vesk::test::writeFile(placed.root / "assets/brand/corvane.svg", svg.document);
        Finished done = runIn(placed, {"--snapshot", placed.root / "shots", "--snapshot-face"});
        EXPECT_EQ(done.status, 0) << svg.name;
        EXPECT_EQ(done.errors, "") << svg.name;
        // Under the leak checker each allocation is unwound in full, which takes the
        // larger of these past the two seconds of drawing: there, only that ends them.
        std::vector<std::string> allowed;
        if (platform::leakCheckBuild())
            allowed = {"asset refused " + placed.assetDir() + "/corvane.svg: takes more than 2 seconds to draw"};
        const auto refused = refusals(done.lines);
        // Outside a leak-checking build the allowed list is empty, so one refusal is enough to
        // fail. The message can call front() because it is evaluated only on failure, and the
        // check fails only when there is a refusal to show.
        EXPECT_TRUE(refused.empty() || refused == allowed) << svg.name << ": " << refused.front();
        ASSERT_FALSE(done.lines.empty()) << svg.name;
        EXPECT_EQ(done.lines.back()["done"], true) << svg.name;
    }
}

// The sheet is still drawn, with the neutral face alone, and the 23 pictures are taken. The proof
// then fails, and the run stops there with status 1: no done line, no layouts file and no later
// picture.
TEST(FaceRunProgram, WithoutAMotionAssetTheFailedProofIsTheLastLine) {
    PlacedProgram placed(false);
    const std::string shots = placed.root / "shots";
    Finished done = runIn(placed, {"--snapshot", shots, "--snapshot-face"});
    EXPECT_EQ(done.status, 1);
    EXPECT_EQ(done.errors, "");
    ASSERT_EQ(done.lines.size(), 1 + 23 + 1u);
    EXPECT_EQ(done.lines[0]["faces"], 1);
    EXPECT_EQ(picturedIn(done.lines, 1, 24), beforeProof);
    EXPECT_EQ(done.lines.back()["t"], "snapshot-proof");
    EXPECT_EQ(done.lines.back()["firstRunKeepsClockWithoutEar"], false);
    EXPECT_FALSE(std::filesystem::exists(shots + "/_layouts.json"));
    EXPECT_FALSE(std::filesystem::exists(shots + "/CMP-21b-first-run-eye-loop.png"));
}

TEST(FaceRunProgram, ASheetThatCannotBeWrittenIsReportedAndTheFixturesFollow) {
    PlacedProgram placed(true);
    const std::string shots = placed.root / "shots";
    // A folder with something in it stands where the sheet should go, and a file cannot be renamed
    // over a folder. This makes one write fail without touching permissions, which would not stop
    // a test run as root.
    std::filesystem::create_directories(shots + "/CMP-00-face-sheet.png/inside");
    Finished done = runIn(placed, {"--snapshot", shots, "--snapshot-face"});
    EXPECT_EQ(done.status, 0);
    // One line fewer than in a good run: a sheet that was not written is not announced, so the
    // first picture moves up to index 0. The single newline counted below shows that the failure
    // was reported once.
    ASSERT_EQ(done.lines.size(), 23 + 1 + 21 + 1u);
    EXPECT_EQ(done.lines[0]["file"], "CMP-01-rest.png");
    EXPECT_TRUE(done.errors.starts_with("snapshot: write failed " + shots + "/CMP-00-face-sheet.png: ")) << done.errors;
    EXPECT_EQ(std::count(done.errors.begin(), done.errors.end(), '\n'), 1) << done.errors;
}

// The word after --snapshot is itself a flag, so it is not taken as the folder and the default one
// is used. With both run flags given the face run wins: 44 layouts, its sheet, and no file of the
// logo run.
TEST(FaceRunProgram, BothRunFlagsRunTheFaceRunIntoTheDefaultFolder) {
    PlacedProgram placed(true);
    Finished done = runIn(placed, {"--snapshot", "--snapshot-face", "--snapshot-logo"});
    EXPECT_EQ(done.status, 0);
    const std::string shots = placed.root / "vesk-notch-shots";
    ASSERT_FALSE(done.lines.empty());
    EXPECT_EQ(done.lines.back(), (Json{{"t", "snapshot"}, {"done", true}, {"dir", shots}, {"layouts", 44}}));
    auto names = namesIn(shots);
    EXPECT_TRUE(names.count("CMP-00-face-sheet.png"));
    for (const auto& name : names) EXPECT_FALSE(name.starts_with("VESK-")) << name;
}

TEST(LogoRunProgram, SheetsParityFileAndPicturesInOrder) {
    PlacedProgram placed(true);
    const std::string shots = placed.root / "shots";
    Finished done = runIn(placed, {"--snapshot", shots, "--snapshot-logo"});
    EXPECT_EQ(done.status, 0);
    EXPECT_EQ(done.errors, "");
    // The 66 pictures and the done line. The two contact sheets and the parity file are written
    // without lines of their own, so they are checked through the folder.
    ASSERT_EQ(done.lines.size(), 66 + 1u);
    EXPECT_EQ(picturedIn(done.lines, 0, 66), logoPictures());
    EXPECT_EQ(done.lines.back(), (Json{{"t", "snapshot"}, {"done", true}, {"dir", shots}, {"layouts", 66}}));
    expectRecorded(shots, std::vector<Json>(done.lines.begin(), done.lines.end() - 1));

    // Four seconds swept twice by tenths, two turning frames after three turn
    // starts, the probes and the turn seams.
    Json parity = Json::parse(readFile(shots + "/_vesk-native-motion-parity.json"));
    // Sweeping 0 to 8 seconds by tenths gives 81 samples with both ends. Then come 3 * 2 turning
    // frames, 10 probes and 6 seam times, 103 records in all. Index 81 is thus the first of the
    // turning frames and index 88 the second probe.
    ASSERT_EQ(parity.size(), 81 + 6 + 10 + 6u);
    EXPECT_EQ(parity[81]["time"], 30);
    // The fixture's turns start every 8 seconds and last 1.5. At 30 the turn begun at 24 is long
    // over, so the frame is -1; at 24 itself a turn starts with frame 0.
    EXPECT_EQ(parity[81]["frame"], -1);
    EXPECT_EQ(parity[81 + 6 + 1]["time"], 24);
    EXPECT_EQ(parity[81 + 6 + 1]["frame"], 0);

    for (const std::string sheetName : {"pirouette", "expressions"}) {
        auto sheet = pixelsOf(readFile(shots + "/VESK-" + sheetName + "-native-contact-sheet.png"));
        ASSERT_GT(sheet.height(), 0) << sheetName;
        // Ten columns of 128 points make 1280, and two bands of 168 make 336.
        EXPECT_EQ(sheet.width() * 336, sheet.height() * 1280) << sheetName;
        const double scale = sheet.height() / 336.0;
        auto at = [&](double x, double y) { return sheet.pixel(int(x * scale), int(y * scale)); };
        for (int i = 0; i < 10; ++i) {
            // Both grounds are probed 4 points below the top of their band, above the large logo
            // that starts at 16. The logo probes are the centres: 16 + 64 = 80 for the large one,
            // 146 + 10 = 156 for the small one, and 168 more for each in the light band.
            EXPECT_TRUE(near(at(128 * i + 2, 4), platform::Color::black())) << sheetName << " " << i;
            EXPECT_TRUE(near(at(128 * i + 2, 172), platform::Color::white())) << sheetName << " " << i;
            EXPECT_TRUE(near(at(128 * i + 64, 80), bodyRed)) << sheetName << " " << i;
            EXPECT_TRUE(near(at(128 * i + 64, 248), bodyRed)) << sheetName << " " << i;
            EXPECT_TRUE(near(at(128 * i + 64, 156), bodyRed)) << sheetName << " " << i;
            EXPECT_TRUE(near(at(128 * i + 64, 324), bodyRed)) << sheetName << " " << i;
        }
    }
}

// Uses the built program where it stands, with the asset it finds there, because the fixture's
// small asset is not meant to show ten different poses.
TEST(LogoRunProgram, WithTheProjectsAssetEachMomentShowsItsOwnPose) {
    TempDir dir;
    ChildProcess child(programPath("notch-surface"), {"--snapshot", dir.path(), "--snapshot-logo"});
    child.closeStdin();
    child.readAllLines(runSeconds);
    ASSERT_EQ(child.wait(runSeconds), 0);
    for (const std::string series : {"pirouette-solid", "expression-pearl"}) {
        // The set holds whole file contents, so identical pictures fall together. At least 6 of
        // the 10 must differ; poses may repeat, but a clock that stood still would leave a single
        // entry.
        std::set<std::string> distinct;
        for (int k = 0; k < 10; ++k) distinct.insert(readFile(dir / ("VESK-" + series + "-0" + std::to_string(k) + ".png")));
        EXPECT_GT(distinct.size(), 5u) << series;
    }
}

// The clip's id goes into file names, and this one contains path separators. The run leaves out
// that clip's two pictures, says so once, and carries on: 66 - 2 = 64 picture lines and the done
// line.
TEST(LogoRunProgram, AClipWhoseNameWouldLeaveTheFolderIsRefused) {
    PlacedProgram placed(true, "../../escaped");
    const std::string shots = placed.root / "shots";
    Finished done = runIn(placed, {"--snapshot", shots, "--snapshot-logo"});
    EXPECT_EQ(done.status, 0);
    EXPECT_EQ(done.errors, "snapshot: clip id not usable in a file name: ../../escaped\n");
    ASSERT_EQ(done.lines.size(), 64 + 1u);
    EXPECT_EQ(done.lines[1]["file"], "VESK-02-a-working.png");
    // Index 2 would hold the second clip's hint picture in a full run; here the notification
    // header follows directly on the first clip's pair.
    EXPECT_EQ(done.lines[2]["file"], "VESK-notification-header.png");
    // Looks at the root and not just the output folder, so a file written beside shots would be
    // noticed.
    EXPECT_EQ(namesIn(placed.root.path()), (std::set<std::string>{"app", "assets", "shots"}));
}

// Unlike the face run, the logo run has nothing to show without an asset. It logs one line, exits
// with 1 and leaves the folder empty, with no done line for a caller to mistake for success.
TEST(LogoRunProgram, WithoutAnAssetTheLogLineAndNothingWritten) {
    PlacedProgram placed(false);
    const std::string shots = placed.root / "shots";
    Finished done = runIn(placed, {"--snapshot", shots, "--snapshot-logo"});
    EXPECT_EQ(done.status, 1);
    EXPECT_EQ(done.lines, (std::vector<Json>{{{"t", "log"}, {"msg", "snapshot: logo assets missing"}}}));
    EXPECT_EQ(namesIn(shots), std::set<std::string>{});
}

// Blocks one sheet and the parity file with folders of the same names. Neither has a line of its
// own, so the count stays at 67 and the two lines on stderr are the sole sign of the failures.
TEST(LogoRunProgram, SheetsAndParityFileThatCannotBeWrittenAreReportedAndTheRunGoesOn) {
    PlacedProgram placed(true);
    const std::string shots = placed.root / "shots";
    for (const char* name : {"VESK-pirouette-native-contact-sheet.png", "_vesk-native-motion-parity.json"})
        std::filesystem::create_directories(shots + "/" + name + "/inside");
    Finished done = runIn(placed, {"--snapshot", shots, "--snapshot-logo"});
    EXPECT_EQ(done.status, 0);
    EXPECT_EQ(done.lines.size(), 66 + 1u);
    for (const char* name : {"VESK-pirouette-native-contact-sheet.png", "_vesk-native-motion-parity.json"})
        EXPECT_NE(done.errors.find("snapshot: write failed " + shots + "/" + name + ": "), std::string::npos) << done.errors;
    EXPECT_EQ(std::count(done.errors.begin(), done.errors.end(), '\n'), 2) << done.errors;
    EXPECT_TRUE(std::filesystem::exists(shots + "/VESK-expressions-native-contact-sheet.png"));
    for (const auto& name : namesIn(shots)) EXPECT_FALSE(name.starts_with(".")) << "temporary file left: " << name;
}

} // namespace
