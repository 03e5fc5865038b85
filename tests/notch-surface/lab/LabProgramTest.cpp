// The probe and the snapshot run as their makers start them: the real program,
// its lines, its exit status and the files it leaves.
#include "platform/core/Clock.h"
#include "platform/core/Json.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Image.h"
#include "tests/notch-surface/lab/LabPixels.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <array>
#include <utility>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using vesk::test::ChildProcess;
using vesk::test::pixelsOf;
using vesk::test::programPath;
using vesk::test::readFile;
using vesk::test::TempDir;
using vesk::test::writeFile;

// A run is slow on a loaded machine; it is waited for, never timed.
constexpr double runSeconds = 300;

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

struct Finished {
    std::vector<platform::Json> lines; // the "snapshot" and "probe" lines, in order
    std::string errors;
    int status = -1;
};

Finished finish(ChildProcess& child) {
    Finished done;
    for (const auto& text : child.readAllLines(runSeconds)) {
        auto line = platform::parseJsonLine(text);
        EXPECT_TRUE(line) << text;
        if (line && (line->value("t", "") == "snapshot" || line->value("t", "") == "probe")) done.lines.push_back(*line);
    }
    done.status = child.wait(runSeconds).value_or(-1);
    done.errors = child.stderrText();
    return done;
}

std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

bool near(const platform::Color& c, double r, double g, double b) {
    const double tolerance = 6 / 255.0;
    return std::fabs(c.red - r) <= tolerance && std::fabs(c.green - g) <= tolerance && std::fabs(c.blue - b) <= tolerance;
}

// The backdrop's gradient at a pixel row of a canvas `pxH` pixels high.
std::array<double, 3> gradientAt(int y, int pxH) {
    double t = (y + 0.5) / pxH;
    return {0.16 - 0.06 * t, 0.42 + 0.2 * t, 0.92 - 0.07 * t};
}

TEST(SnapshotProgram, WritesTheFirstPicturesInOrderWithTheirRecords) {
    TempDir dir;
    std::string out = dir / "shots/nested";
    ChildProcess child(programPath("notch-surface"), {"--snapshot", out});
    child.closeStdin();
    Finished done = finish(child);
    EXPECT_EQ(done.status, 0);
    EXPECT_EQ(done.errors, "");
    ASSERT_FALSE(done.lines.empty());

    std::vector<std::string> pictured;
    for (std::size_t i = 0; i + 1 < done.lines.size(); ++i) pictured.push_back(done.lines[i]["file"]);
    ASSERT_GE(pictured.size(), firstPictures.size());
    EXPECT_EQ(std::vector<std::string>(pictured.begin(), pictured.begin() + firstPictures.size()), firstPictures);

    const platform::Json& last = done.lines.back();
    EXPECT_EQ(last, (platform::Json{{"t", "snapshot"}, {"done", true}, {"dir", out}, {"layouts", pictured.size()}}));

    auto layouts = platform::Json::parse(readFile(out + "/_layouts.json"));
    std::set<std::string> keys;
    for (const auto& [key, value] : layouts.items()) keys.insert(key);
    EXPECT_EQ(keys, std::set<std::string>(pictured.begin(), pictured.end()));
    std::set<std::string> expectedFiles(pictured.begin(), pictured.end());
    expectedFiles.insert("_layouts.json");
    EXPECT_EQ(namesIn(out), expectedFiles) << "no temporary file is left";

    for (std::size_t i = 0; i + 1 < done.lines.size(); ++i) {
        const auto& line = done.lines[i];
        const std::string file = line["file"];
        // Full-screen pictures have their own size and line.
        if (line.contains("fullscreen")) continue;
        EXPECT_EQ(line.size(), 6u) << file;
        std::string png = readFile(out + "/" + file);
        EXPECT_EQ(line["bytes"], png.size()) << file;
        auto image = platform::Image::decodePng(png);
        ASSERT_TRUE(image) << file;
        EXPECT_EQ(image->pixelWidth(), line["w"]) << file;
        EXPECT_EQ(image->pixelHeight(), line["h"]) << file;
        const auto& record = layouts[file];
        EXPECT_EQ(record["pxW"], line["w"]) << file;
        EXPECT_EQ(record["pxH"], line["h"]) << file;
        EXPECT_EQ(record["state"], line["state"]) << file;
        EXPECT_EQ(record["pxW"], std::lround(record["ptW"].get<double>() * 2)) << file;
        double bar = record["bar"]["h"], ptH = record["ptH"];
        EXPECT_NEAR(ptH, std::max(std::max(bar, 30.0) + 22, 84.0), 0.11) << file;
    }
    EXPECT_EQ(layouts["VI3-virtual-island-listening.png"]["state"], "listening");
    EXPECT_EQ(layouts["OPT-notif-with-link.png"]["state"], "notif");
    EXPECT_EQ(layouts["OPT-granola-bead-rest.png"]["state"], "dormant");
}

// The studies that follow the first pictures, in order, with the state each shows.
const std::vector<std::pair<std::string, std::string>> studyPictures = [] {
    std::vector<std::pair<std::string, std::string>> pictures;
    auto add = [&](const std::string& state, std::initializer_list<const char*> files) {
        for (const char* file : files) pictures.emplace_back(file, state);
    };
    add("reply", {"S1A-one-voice.png", "S1B-serif-disciplined.png", "S1C-current-baseline.png", "S2A-525-current.png",
                  "S2B-580.png", "S2C-620.png", "S3A-current-bare.png", "S3B-hairline.png", "S3C-soft-pill.png",
                  "S4A-footer-left.png", "S4B-corner-glyph.png"});
    add("notif", {"S5A-with-link.png", "S5B-no-link.png", "S5C-with-time-chip.png", "S6A-reminder-card.png",
                  "S6B-reminder-with-meta.png"});
    add("reply", {"U1-geist-medium.png", "U2-geist-regular.png", "U3-system-sf.png", "U4-serif-bubble.png",
                  "FS-525-current.png", "FS-580.png", "FS-620.png", "IN1-middot.png", "IN2-parens.png"});
    add("notif", {"MTG-final-serif-link.png"});
    add("reply", {"ESC-A-corner-keycap.png", "ESC-B-footer-left.png", "ESC-C-none.png"});
    add("notif", {"JOIN-A-raw-link.png", "JOIN-B-join-button.png", "JOIN-C-join-text-link.png"});
    add("reply", {"BUBBLE-final-sfpro-rect.png", "SENT-A-current.png", "SENT-B-inline-serif.png", "SENT-C-button-morph.png",
                  "T1-at-rest.png", "T2-scrolled.png", "T3-after-send.png", "P-A-taller.png", "P-B-brighter.png",
                  "P-C-accent.png", "P-C-accent-alt-tint.png", "E3-A-plain.png", "E3-B-accent-key.png", "E3-C-symbol.png"});
    add("notif", {"J3-A-fullwidth.png", "J3-B-right-column.png"});
    add("reply", {"M-A-solid.png", "M-B-dark-glass.png", "M-C-pearl.png", "M-D-clear-glass.png"});
    add("thinking", {"M-H-pearl-working.png", "M-I-dark-glass-working.png"});
    add("reply", {"M-F-auto-dark.png", "M-G-auto-light.png", "M-E-pearl-reduced-transparency.png", "M-J-paper.png",
                  "M-K-solid.png"});
    add("notif", {"M-L-paper-notifications.png"});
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

TEST(SnapshotProgram, TheStudiesFollowInOrderSomeOverTheWholePaintedScreen) {
    ASSERT_EQ(studyPictures.size(), 106u);
    TempDir dir;
    ChildProcess child(programPath("notch-surface"), {"--snapshot", dir.path()});
    child.closeStdin();
    Finished done = finish(child);
    ASSERT_EQ(done.status, 0);
    EXPECT_EQ(done.errors, "");
    ASSERT_EQ(done.lines.size(), firstPictures.size() + studyPictures.size() + 1);
    auto layouts = platform::Json::parse(readFile(dir / "_layouts.json"));

    for (std::size_t i = 0; i < studyPictures.size(); ++i) {
        const auto& line = done.lines[firstPictures.size() + i];
        const auto& [file, state] = studyPictures[i];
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
        const bool study = file.starts_with("M-") || file.starts_with("P-dark-") || file.starts_with("P-light-");
        if (!wholeScreen && !study) {
            EXPECT_EQ(line.size(), 6u) << file;
            EXPECT_EQ(record["pxW"], std::lround(record["ptW"].get<double>() * 2)) << file;
            // The canvas covers the bar or the notch, whichever reaches lower, and 22 points more, 84 at least.
            const double reach = std::max(record["bar"]["h"].get<double>(), record["notch"]["h"].get<double>());
            EXPECT_DOUBLE_EQ(record["ptH"].get<double>(), std::max(84.0, reach + 22)) << file;
            continue;
        }
        EXPECT_EQ(line.size(), 8u) << file;
        EXPECT_EQ(line["fullscreen"], true) << file;
        EXPECT_EQ(line["panelW"], record["bar"]["w"]) << file;
        EXPECT_EQ(line["w"], wholeScreen ? 3024 : 2180) << file;
        EXPECT_EQ(line["h"], wholeScreen ? 1964 : 1280) << file;
        EXPECT_EQ(record["ptW"], wholeScreen ? 1512 : 1090) << file;
        EXPECT_EQ(record["ptH"], wholeScreen ? 982 : 640) << file;
        for (const auto& [key, rect] : record["controls"].items()) EXPECT_FALSE(key.starts_with("thread.")) << file << " " << key;
        // The rectangles stand where the screen shows them, less the crop's origin: the physical
        // notch at x 663 of the screen, the bar centred under it.
        const double cropX = wholeScreen ? 0 : 211;
        EXPECT_EQ(record["notch"]["x"], 663 - cropX) << file;
        EXPECT_EQ(record["notch"]["y"], 0) << file;
        EXPECT_DOUBLE_EQ(record["bar"]["x"].get<double>() + record["bar"]["w"].get<double>() / 2, 663 + 185.0 / 2 - cropX) << file;
    }
    // The reply widths of the whole-screen pictures.
    EXPECT_EQ(layouts["FS-525-current.png"]["bar"]["w"], 525);
    EXPECT_EQ(layouts["FS-620.png"]["bar"]["w"], 620);

    // The camera housing in the study crop: black over solid and glass, covered
    // by paper, which the automatic material in light and pearl under reduced
    // transparency resolve to.
    struct Housing {
        const char* file;
        bool black;
    };
    for (const Housing& h : {Housing{"M-A-solid.png", true}, Housing{"M-B-dark-glass.png", true}, Housing{"M-C-pearl.png", true},
                             Housing{"M-D-clear-glass.png", true}, Housing{"M-F-auto-dark.png", true},
                             Housing{"M-G-auto-light.png", false}, Housing{"M-E-pearl-reduced-transparency.png", false},
                             Housing{"M-J-paper.png", false}, Housing{"M-K-solid.png", true},
                             Housing{"P-dark-1-send-before.png", true}, Housing{"P-light-1-send-before.png", false}}) {
        platform::Color c = pixelsOf(readFile(dir / h.file)).pixel((756 - 211) * 2, 20);
        EXPECT_EQ(near(c, 0, 0, 0), h.black) << h.file;
        if (!h.black) {
            EXPECT_GT(c.red + c.green + c.blue, 2.4) << h.file;
        }
    }

    // Every held or hovered pose changes its picture.
    for (std::string g : {"dark", "light"}) {
        for (auto [before, after] : {std::pair{"-1-send-before.png", "-2-send-held.png"},
                                     std::pair{"-8-dismiss-before.png", "-9-dismiss-held.png"},
                                     std::pair{"-10-row-before.png", "-11-row-held.png"},
                                     std::pair{"-12-hover-before.png", "-13-hover-own-ground.png"},
                                     std::pair{"-13-hover-own-ground.png", "-14-hover-then-held.png"},
                                     std::pair{"-15-hover-bare-target.png", "-16-hover-left.png"},
                                     std::pair{"-3-expand-before.png", "-4-expand-after.png"}})
            EXPECT_NE(readFile(dir / ("P-" + g + before)), readFile(dir / ("P-" + g + after))) << g << after;
    }
}

TEST(SnapshotProgram, ThePicturesShowTheBackdropTheHousingAndTheIslandsLogo) {
    TempDir dir;
    ChildProcess child(programPath("notch-surface"), {"--snapshot", dir.path()});
    child.closeStdin();
    ASSERT_EQ(finish(child).status, 0);
    auto layouts = platform::Json::parse(readFile(dir / "_layouts.json"));

    // The resting notch: the gradient row by row beside the surface, the band
    // along the top, the housing black under the notch.
    platform::Bitmap rest = pixelsOf(readFile(dir / "A1-dormant.png"));
    const auto& record = layouts["A1-dormant.png"];
    int pxH = record["pxH"];
    for (int y : {60, 100, pxH - 3}) {
        auto g = gradientAt(y, pxH);
        EXPECT_TRUE(near(rest.pixel(3, y), g[0], g[1], g[2])) << y;
    }
    auto g = gradientAt(20, pxH);
    auto band = [&](int i) { return 0.55 * std::array<double, 3>{0.05, 0.05, 0.07}[i] + 0.45 * g[i]; };
    EXPECT_TRUE(near(rest.pixel(3, 20), band(0), band(1), band(2)));
    const auto& notch = record["notch"];
    int midX = static_cast<int>((notch["x"].get<double>() + notch["w"].get<double>() / 2) * 2);
    EXPECT_TRUE(near(rest.pixel(midX, 20), 0, 0, 0));
    EXPECT_TRUE(near(rest.pixel(midX, static_cast<int>(notch["h"].get<double>() * 2) - 3), 0, 0, 0));

    // The island at rest carries the logo: light pixels inside its dark bar.
    platform::Bitmap island = pixelsOf(readFile(dir / "VI1-virtual-island-rest.png"));
    const auto& bar = layouts["VI1-virtual-island-rest.png"]["bar"];
    int lit = 0;
    for (int y = static_cast<int>(bar["y"].get<double>() * 2); y < (bar["y"].get<double>() + bar["h"].get<double>()) * 2; ++y)
        for (int x = static_cast<int>(bar["x"].get<double>() * 2); x < (bar["x"].get<double>() + bar["w"].get<double>()) * 2; ++x) {
            auto c = island.pixel(x, y);
            if (c.red + c.green + c.blue > 1.5) ++lit;
        }
    EXPECT_GT(lit, 20) << "the resting island shows its logo";

    // Each entry look of the option pictures draws differently from every other.
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& name : firstPictures) {
        if (name.starts_with("OPT-typerow-") || name.starts_with("OPT2-typerow-")) rows.emplace_back(name, readFile(dir / name));
    }
    ASSERT_EQ(rows.size(), 7u);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = i + 1; j < rows.size(); ++j) EXPECT_NE(rows[i].second, rows[j].second) << rows[i].first << " / " << rows[j].first;
}

TEST(SnapshotProgram, AFolderThatCannotBeMadeEndsTheRunBeforeAnyOutput) {
    TempDir dir;
    writeFile(dir / "plain", "a file");
    ChildProcess child(programPath("notch-surface"), {"--snapshot", dir / "plain/shots"});
    child.closeStdin();
    EXPECT_EQ(child.readAllLines(runSeconds), std::vector<std::string>{});
    EXPECT_EQ(child.wait(runSeconds), 1);
    std::string errors = child.stderrText();
    EXPECT_TRUE(errors.starts_with("snapshot: cannot create " + (dir / "plain/shots") + ": ")) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"plain"});
}

TEST(SnapshotProgram, FilesThatCannotBeWrittenAreReportedAndTheRunGoesOn) {
    TempDir dir;
    // Names taken by folders with something in them: no file can be renamed over them.
    std::filesystem::create_directories(dir / "OPT-bubble-C-outline.png/inside");
    std::filesystem::create_directories(dir / "_layouts.json/inside");
    writeFile(dir / "notes.txt", "kept");
    ChildProcess child(programPath("notch-surface"), {"--snapshot", dir.path()});
    child.closeStdin();
    Finished done = finish(child);
    EXPECT_EQ(done.status, 0);

    std::vector<std::string> pictured;
    for (const auto& line : done.lines)
        if (line.contains("file")) pictured.push_back(line["file"]);
    EXPECT_EQ(std::count(pictured.begin(), pictured.end(), "OPT-bubble-C-outline.png"), 0);
    EXPECT_EQ(std::count(pictured.begin(), pictured.end(), "OPT-granola-bead-listening.png"), 1);
    EXPECT_EQ(done.lines.back()["layouts"], pictured.size());
    EXPECT_NE(done.errors.find("snapshot: write failed " + (dir / "OPT-bubble-C-outline.png") + ": "), std::string::npos)
        << done.errors;
    EXPECT_NE(done.errors.find("snapshot: write failed " + (dir / "_layouts.json") + ": "), std::string::npos) << done.errors;
    EXPECT_EQ(std::count(done.errors.begin(), done.errors.end(), '\n'), 2) << done.errors;
    EXPECT_EQ(readFile(dir / "notes.txt"), "kept");
    for (const auto& name : namesIn(dir.path())) EXPECT_FALSE(name.starts_with(".")) << "temporary file left: " << name;
}

// A desktop description with the given screens and system version.
std::string desktopWith(const TempDir& dir, const std::string& screens, const std::string& osVersion) {
    std::string path = dir / "desktop.json";
    writeFile(path, R"({"screens":)" + screens + R"(,"settings":{"osVersion":")" + osVersion + R"("}})");
    return path;
}

const std::string notchedScreen =
    R"([{"id":1,"frame":{"x":0,"y":0,"width":1512,"height":982},"scale":2,"safeAreaTop":37,)"
    R"("auxiliaryTopLeft":{"x":0,"y":0,"width":663.45,"height":37},)"
    R"("auxiliaryTopRight":{"x":848.7,"y":0,"width":663.3,"height":37}}])";

platform::Json probeOn(const std::string& desktop, double* seconds = nullptr) {
    platform::RealClock clock;
    double started = clock.uptime();
    ChildProcess child(programPath("notch-surface"), {"--probe"}, {{"VESK_DESKTOP=" + desktop}, ""});
    child.writeLine(R"({"t":"shutdown"})"); // no reader: input is never read
    Finished done = finish(child);
    if (seconds) *seconds = clock.uptime() - started;
    EXPECT_EQ(done.status, 0);
    EXPECT_EQ(done.errors, "");
    EXPECT_EQ(done.lines.size(), 1u);
    return done.lines.empty() ? platform::Json() : done.lines.front();
}

TEST(ProbeProgram, ANotchedScreenGivesTheMeasuredHousingAndTheServersView) {
    TempDir dir;
    double seconds = 0;
    platform::Json line = probeOn(desktopWith(dir, notchedScreen, "14.5"), &seconds);
    EXPECT_GE(seconds, 0.4);
    EXPECT_EQ(line.size(), 8u);
    EXPECT_EQ(line["found"], true);
    EXPECT_EQ(line["geometry"], (platform::Json{{"notchX", 663.5}, {"notchWidth", 185.3}, {"notchHeight", 37}}));
    EXPECT_EQ(line["serverLayer"], line["levelRaw"]);
    // The window hangs from the top: its top-left bounds start at y 0, its
    // bottom-left frame ends at the screen's top.
    const auto& frame = line["appkitFrame"];
    const auto& bounds = line["bounds"];
    EXPECT_EQ(bounds["y"], 0);
    EXPECT_NEAR(frame["y"].get<double>() + frame["h"].get<double>(), 982, 0.11);
    EXPECT_EQ(bounds["x"], frame["x"]);
    EXPECT_EQ(bounds["w"], frame["w"]);
    EXPECT_EQ(bounds["h"], frame["h"]);
}

TEST(ProbeProgram, WithoutAMeasurableHousingTheStartingNotchStays) {
    const std::string plain = R"([{"id":2,"frame":{"x":0,"y":0,"width":1920,"height":1080},"scale":1}])";
    for (auto [screens, version] : {std::pair{notchedScreen, "11.7"}, std::pair{plain, "14.5"}, std::pair{std::string("[]"), "14.5"}}) {
        TempDir dir;
        platform::Json line = probeOn(desktopWith(dir, screens, version));
        EXPECT_EQ(line["geometry"], (platform::Json{{"notchX", 656}, {"notchWidth", 200}, {"notchHeight", 32}})) << screens;
        EXPECT_EQ(line["t"], "probe");
    }
}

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
