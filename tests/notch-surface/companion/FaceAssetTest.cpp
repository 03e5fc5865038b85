/*
 * Checks how the face's assets are found, loaded, refused and drawn. Folders written from
 * AssetFixture, or the project's own brand folder, go through VeskMotionAsset::load or the folder
 * search of VeskFaceAsset, and the outcome is judged by the returned objects, the log lines, the
 * number of file opens and the painted pixels. Loaded folders and logged refusals are remembered
 * for the whole process, so cases that must start fresh use a temporary folder of their own. A
 * LogLines has to exist before the load whose messages it collects.
 */
#include "AssetFixture.h"
#include "FileOpens.h"

#include "notch-surface/companion/AssetImage.h"
#include "notch-surface/companion/SnapshotAssetPath.h"
#include "notch-surface/companion/VeskFaceAsset.h"
#include "notch-surface/companion/VeskFaceView.h"
#include "notch-surface/companion/VeskMotionAsset.h"
#include "notch-surface/wire/Emit.h"
#include "platform/ui/ViewRendering.h"
#include "tests/support/HostileSvg.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <sys/resource.h>
#include <unistd.h>

namespace notch {
namespace {

using platform::Json;
using vesk::test::TempDir;
using vesk::test::writeFile;

const std::string brandFolder = std::string(VESK_SOURCE_DIR) + "/assets/brand";

// Collects the "log" lines written while it lives.
struct LogLines {
    std::vector<std::string> lines;
    LogLines() {
        // The tap is a single shared slot that captures `this`: only one LogLines may live at a
        // time, and it must not be copied or moved.
        emitTap = [this](const Json& object) {
            if (object.value("t", "") == "log") lines.push_back(object.value("msg", ""));
        };
    }
    // Cleared because the lambda would otherwise point at a dead object when the next line is
    // emitted.
    ~LogLines() { emitTap = nullptr; }
};

// A folder written from the fixture, loaded through a file beside it.
struct Folder {
    TempDir dir;
    test::AssetFixture fixture;
    std::string path(const std::string& name) const { return dir / name; }
    // Only the folder part of the path matters; no logo.svg is ever written there.
    std::shared_ptr<const VeskMotionAsset> load() const { return VeskMotionAsset::load(dir / "logo.svg"); }
};

// A motion asset that records the times it is drawn at.
struct TimeSpy : VeskMotionAsset {
    // Mutable because draw is const. Nothing is painted, so a test reads what the view passed on
    // instead of pixels.
    mutable std::vector<std::optional<double>> times;
    void draw(platform::GraphicsContext&, const platform::Rect&, double, std::optional<double> time, bool) const override {
        times.push_back(time);
    }
};

TEST(FaceAsset, LoadsOnceAFolderAndSharesIt) {
    Folder a, b;
    a.fixture.write(a.dir.path());
    b.fixture.write(b.dir.path());
    auto first = a.load();
    ASSERT_TRUE(first);
    // Another file name in the same folder gives the very same object, while an equal folder
    // elsewhere gives a different one.
    EXPECT_EQ(VeskMotionAsset::load(a.dir / "other-name.png"), first);
    EXPECT_NE(b.load(), first);
    std::filesystem::remove_all(a.dir.path() + "/vesk-motion.json");
    EXPECT_EQ(a.load(), first) << "a loaded folder is never read again";
    EXPECT_EQ(first->atlas.frameCount, 2);
    // The sheet's PNG is only 16 by 8 pixels, yet its size is 8 columns and 4 rows of 256, that is
    // 2048 by 1024. The body keeps its pixel size.
    EXPECT_EQ(first->pearlAtlas.size(), (platform::Size{8 * 256, 4 * 256})) << "sheets are measured in tile units";
    EXPECT_EQ(first->body.size(), (platform::Size{8, 8}));
}

TEST(FaceAsset, MissingFilesRefuseSilently) {
    LogLines logs;
    EXPECT_FALSE(VeskMotionAsset::load("/nonexistent-folder/for/sure/logo.svg"));
    // An absent file makes the load fail without a word, unlike a file that is present but broken,
    // which is logged. One file of each kind is removed from an otherwise good folder.
    for (const char* name : {"vesk-motion.json", "vesk-pirouette.json", "vesk-body-3d.png", "vesk-pirouette-charcoal.png"}) {
        Folder folder;
        folder.fixture.write(folder.dir.path());
        std::filesystem::remove(folder.path(name));
        EXPECT_FALSE(folder.load()) << name;
    }
    EXPECT_TRUE(logs.lines.empty());
}

// Rewrites a picture of the folder so that its header claims `width` pixels.
std::function<void(const Folder&)> claimingWidth(const char* file, std::uint32_t width) {
    return [file, width](const Folder& f) {
        std::string png = vesk::test::readFile(f.path(file));
        // A PNG's width is the big-endian number at bytes 16 to 19, after the 8-byte signature and
        // the header chunk's length and type. For 4097 the four bytes become 0, 0, 16 and 1. The
        // picture data stays that of the small image, so the refusal has to come from the claimed
        // size.
        for (int i = 0; i < 4; ++i) png[16 + static_cast<std::size_t>(i)] = static_cast<char>(width >> (24 - 8 * i));
        writeFile(f.path(file), png);
    };
}

TEST(FaceAsset, BrokenFilesRefuseTheFolderWithOneLineEach) {
    // A case breaks the folder in one of two places: `motionOrAtlas` edits the scores before they
    // are written, `files` damages what is on disk afterwards. The other hook does nothing. `file`
    // and `reasonHas` are what the log line must name.
    struct Case {
        const char* name;
        std::function<void(test::AssetFixture&)> motionOrAtlas;
        std::function<void(const Folder&)> files;
        const char* file;
        const char* reasonHas;
    };
    auto none = [](const Folder&) {};
    auto keep = [](test::AssetFixture&) {};
    // Several values sit just past a limit: 65 columns of 256 make 16640 points against 16384, and
    // 3601 frames exceed 3600 by one. In the overflow row, 2^32 columns of 2^32 points multiply to
    // 2^64, more than 64 bits hold. The rows on turn length and scale break the agreement between
    // the two scores.
    const Case cases[] = {
        {"version 1", [](auto& f) { f.motion["version"] = 1; }, none, "vesk-motion.json", "\"version\" is not 2"},
        {"zero duration", [](auto& f) { f.motion["duration"] = 0; }, none, "vesk-motion.json", "duration"},
        {"eye size 0", [](auto& f) { f.motion["eye"]["height"] = 0; }, none, "vesk-motion.json", "eye.height"},
        {"59 fps", [](auto& f) { f.atlas["fps"] = 59; }, none, "vesk-pirouette.json", "fps"},
        {"short frames", [](auto& f) { f.atlas["frames"].erase(1); }, none, "vesk-pirouette.json", "frameCount"},
        {"turn length", [](auto& f) { f.atlas["duration"] = 1.25; }, none, "vesk-pirouette.json", "pirouette duration"},
        {"scale", [](auto& f) { f.atlas["worldToView"] = 100.0000001; }, none, "vesk-pirouette.json", "worldToView"},
        {"few tiles", [](auto& f) { f.atlas["columns"] = 1, f.atlas["rows"] = 1; }, none, "vesk-pirouette.json", "columns"},
        {"tile 0", [](auto& f) { f.atlas["tileSize"] = 0; }, none, "vesk-pirouette.json", "tileSize"},
        {"rows 0", [](auto& f) { f.atlas["rows"] = 0; }, none, "vesk-pirouette.json", "rows"},
        {"overflow", [](auto& f) { f.atlas["columns"] = 4294967296, f.atlas["tileSize"] = 4294967296; }, none,
         "vesk-pirouette.json", "overflows"},
        {"over 4 MiB", keep,
         [](const Folder& f) { writeFile(f.path("vesk-motion.json"), std::string(4 * 1024 * 1024 + 1, ' ')); },
         "vesk-motion.json", "4 MiB"},
        {"not JSON", keep, [](const Folder& f) { writeFile(f.path("vesk-pirouette.json"), "{\"version\":"); },
         "vesk-pirouette.json", "JSON"},
        {"bad PNG", keep,
         [](const Folder& f) {
             std::string png = vesk::test::readFile(f.path("vesk-body-3d.png"));
             // Half a file still begins like a PNG but lacks the data to decode.
             png.resize(png.size() / 2);
             writeFile(f.path("vesk-body-3d.png"), png);
         },
         "vesk-body-3d.png", "decode"},
        {"huge PNG", keep, claimingWidth("vesk-pirouette-pearl.png", 20480), "vesk-pirouette-pearl.png", "4096"},
        // Four pictures just past the bound would take gigabytes together.
        {"PNG past the bound", keep, claimingWidth("vesk-body-3d.png", 4097), "vesk-body-3d.png",
         "is larger than 4096 pixels a side"},
        // Every sample of a run over the asset's time is counted from its durations.
        {"long motion", [](auto& f) { f.motion["duration"] = 1e4; }, none, "vesk-motion.json",
         "\"duration\" is more than 60 seconds"},
        {"endless clip", [](auto& f) { f.motion["motions"][0]["duration"] = 1e308; }, none, "vesk-motion.json",
         "\"motions[0].duration\" is more than 60 seconds"},
        {"long interval", [](auto& f) { f.motion["pirouette"]["interval"] = 61; }, none, "vesk-motion.json",
         "\"pirouette.interval\" is more than 60 seconds"},
        {"long turn", [](auto& f) { f.atlas["duration"] = 1e5; }, none, "vesk-pirouette.json",
         "\"duration\" is more than 60 seconds"},
        {"many clips",
         [](auto& f) {
             // With the fixture's own clip this makes 65, one more than allowed.
             for (int i = 0; i < 64; ++i) f.motion["motions"].push_back(f.motion["motions"][0]);
         },
         none, "vesk-motion.json", "\"motions\" holds more than 64 clips"},
        {"many frames", [](auto& f) { f.atlas["frameCount"] = 3601; }, none, "vesk-pirouette.json",
         "\"frameCount\" is more than 3600"},
        {"wide sheet", [](auto& f) { f.atlas["columns"] = 65; }, none, "vesk-pirouette.json",
         "the sheet is larger than 16384 points a side"},
    };
    for (const Case& c : cases) {
        LogLines logs;
        Folder folder;
        c.motionOrAtlas(folder.fixture);
        folder.fixture.write(folder.dir.path());
        c.files(folder);
        EXPECT_FALSE(folder.load()) << c.name;
        // An assertion that stops the test, since the checks below read the first line.
        ASSERT_EQ(logs.lines.size(), 1u) << c.name;
        // rfind with position 0 can match only at the start, so the result 0 means that the line
        // begins with this text.
        EXPECT_EQ(logs.lines[0].rfind("asset refused " + folder.path(c.file) + ": ", 0), 0u) << logs.lines[0];
        EXPECT_NE(logs.lines[0].find(c.reasonHas), std::string::npos) << logs.lines[0];
        // The second load must fail again without adding a line: the folder is read anew, but its
        // file has already been reported.
        EXPECT_FALSE(folder.load()) << "still refused: failures are not cached";
        EXPECT_EQ(logs.lines.size(), 1u) << "one line per file per process";
    }
}

TEST(FaceAsset, AFixedFileLoadsOnTheNextTry) {
    LogLines logs;
    Folder folder;
    folder.fixture.motion["version"] = 1;
    folder.fixture.write(folder.dir.path());
    EXPECT_FALSE(folder.load());
    // The path stays the same, so loading succeeds only because a failed folder is not remembered
    // the way a loaded one is.
    folder.fixture.motion["version"] = 2;
    folder.fixture.write(folder.dir.path());
    EXPECT_TRUE(folder.load());
}

TEST(FaceAsset, ExpressionIsOptionalAndDroppedWhenBroken) {
    Folder plain;
    plain.fixture.write(plain.dir.path());
    auto without = plain.load();
    ASSERT_TRUE(without);
    // Without an expression the asset lasts as long as the motion score, 4 seconds, and has no
    // body transform at any time.
    EXPECT_EQ(without->duration(), 4);
    for (double t : {0.0, 1.0, 5.0}) EXPECT_FALSE(without->bodyTransform(t, nullptr)) << t;

    Folder with;
    // The expression plays first, for 2 seconds, and the motion score's 4 seconds follow, which
    // gives the 6 seconds expected below. Its legacyDuration has to equal the motion score's
    // duration.
    with.fixture.expression = Json::parse(R"({"version": 2, "duration": 2, "legacyDuration": 4,
        "channels": {"x": [[0, 10], [2, 30]], "scaleX": [[0, 2], [2, 2]], "roundness": [[0, 1], [2, 1]]}})");
    with.fixture.write(with.dir.path());
    auto asset = with.load();
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->duration(), 6);
    // Halfway through, x lies midway between 10 and 30 at 20, and scaleX stays 2. The channels
    // that were left out take their neutral values: 0 for the shift, 1 for the scale.
    EXPECT_EQ(asset->bodyTransform(1, nullptr), (VeskMotionAsset::BodyTransform{20, 0, 2, 1}));
    EXPECT_FALSE(asset->bodyTransform(3, nullptr)) << "no transform while the motion score plays";
    VeskPirouetteAtlas::Frame blended;
    blended.faceBlend = 1;
    // A faceBlend of 1 cancels the expression entirely: no shift, and a scale of 1.
    EXPECT_EQ(asset->bodyTransform(1, &blended), (VeskMotionAsset::BodyTransform{0, 0, 1, 1}));
    EXPECT_EQ(asset->contour(true, 1, &blended), asset->score.contour(true, 0, &blended, nullptr, 0))
        << "a fully blended frame takes the roundness away";
    // Time 3 is 1 second into the motion score, because the expression's 2 seconds are taken off.
    EXPECT_EQ(asset->contour(true, 3, nullptr), asset->score.contour(true, 1)) << "the legacy part plays the motion score";

    // In turn: a legacyDuration that is not the motion's 4, a wrong version, a zero duration, and
    // a key with a time but no value.
    for (const char* broken : {R"({"version": 2, "duration": 2, "legacyDuration": 5, "channels": {}})",
                               R"({"version": 3, "duration": 2, "legacyDuration": 4, "channels": {}})",
                               R"({"version": 2, "duration": 0, "legacyDuration": 4, "channels": {}})",
                               R"({"version": 2, "duration": 2, "legacyDuration": 4, "channels": {"x": [[0]]}})"}) {
        LogLines logs;
        Folder folder;
        folder.fixture.expression = Json::parse(broken);
        folder.fixture.write(folder.dir.path());
        auto loaded = folder.load();
        ASSERT_TRUE(loaded) << broken;
        // Unlike the other files, a broken expression costs only itself: the folder loads and
        // plays as if the file were absent, apart from the log line.
        EXPECT_FALSE(loaded->expression);
        EXPECT_EQ(loaded->duration(), 4);
        ASSERT_EQ(logs.lines.size(), 1u) << broken;
        EXPECT_NE(logs.lines[0].find("vesk-expression.json"), std::string::npos);
    }
}

TEST(FaceAsset, TileRectanglesCountFromTheSheetsBottom) {
    Folder folder;
    // Both are changed together, since a frameCount that differs from the number of frames is
    // refused.
    folder.fixture.atlas["frameCount"] = 0;
    folder.fixture.atlas["frames"] = Json::array();
    folder.fixture.write(folder.dir.path());
    auto asset = folder.load();
    ASSERT_TRUE(asset);
    // With 8 columns, tile 13 is column 5 of row 1, so x is 5 * 256 = 1280. Rows are numbered from
    // the top but y is measured from the bottom: (4 - 1 - 1) * 256 = 512.
    EXPECT_EQ(asset->tileRect(13), (platform::Rect{1280, 512, 256, 256}));
    EXPECT_EQ(asset->tileRect(0), (platform::Rect{0, 768, 256, 256}));
    // The interval is 8 and the turn lasts 1.5 seconds, so 8.2 falls inside a turn.
    EXPECT_EQ(asset->spinAt(8.2), nullptr) << "an atlas without frames shows the still body during a turn";
}

// The rows and columns of the bitmap that hold any paint.
platform::Rect paintedBounds(const platform::Bitmap& bitmap) {
    // The minimums start past the last pixel and the maximums before the first, so any painted
    // pixel replaces them, and a maxX still at -1 means that nothing was painted.
    int minX = bitmap.width(), minY = bitmap.height(), maxX = -1, maxY = -1;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            if (bitmap.pixel(x, y).alpha > 0)
                minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    if (maxX < 0) return {};
    // Both ends are included, hence the + 1: a single painted pixel at (3, 4) gives a rectangle of
    // 1 by 1 there.
    return {double(minX), double(minY), double(maxX - minX + 1), double(maxY - minY + 1)};
}

TEST(FaceAsset, TheBrandAssetPaintsOnlyInsideTheCentredSquare) {
    LogLines logs;
    auto asset = VeskMotionAsset::load(brandFolder + "/corvane.svg");
    ASSERT_TRUE(asset);
    EXPECT_TRUE(asset->expression);
    EXPECT_TRUE(logs.lines.empty());
    for (double t : {0.0, 0.9, 2.5, 3.7, 8.0, 8.6, 9.1, 11.0}) {
        for (bool light : {false, true}) {
            // In a 200 by 100 rectangle the centred square runs from x = 50 to 150. The checks
            // below allow one pixel more on either side for soft edges.
            platform::Bitmap bitmap(200, 100);
            platform::GraphicsContext context(bitmap);
            asset->draw(context, {0, 0, 200, 100}, 1, t, light);
            platform::Rect painted = paintedBounds(bitmap);
            ASSERT_FALSE(painted.isEmpty()) << t;
            EXPECT_GE(painted.minX(), 50 - 1) << t;
            EXPECT_LE(painted.maxX(), 150 + 1) << t;
            EXPECT_GE(painted.minY(), 0) << t;
            EXPECT_LE(painted.maxY(), 100) << t;
            for (double v : {painted.x, painted.y, painted.width, painted.height}) EXPECT_TRUE(std::isfinite(v));
        }
    }
}

TEST(FaceAsset, BakedFramesDrawNoEyes) {
    Folder folder;
    folder.fixture.write(folder.dir.path());
    auto asset = folder.load();
    ASSERT_TRUE(asset);
    // The fixture's left eye is a diamond around view point (300, 450), 200 across and 400 down.
    auto eyePixel = [&](double t) {
        platform::Bitmap bitmap(100, 100);
        platform::GraphicsContext context(bitmap);
        asset->draw(context, {0, 0, 100, 100}, 1, t, false);
        return bitmap.pixel(25, 45);
    };
    // Time 1 comes before any turn. The first turn starts at 8, and at 60 frames a second frame 1
    // follows 1/60 later; that frame has eyesBaked set, so the plain white body shows at this
    // pixel.
    platform::Color still = eyePixel(1), open = eyePixel(8), baked = eyePixel(8 + 1.0 / 60);
    EXPECT_LT(still.red, 0.2) << "dark eyes on the light body";
    EXPECT_LT(open.red, 0.2) << "frame 0 draws its eyes";
    EXPECT_GT(baked.red, 0.9) << "frame 1 carries its own";
}

TEST(FaceAsset, EyePathsAreBuiltOncePerTime) {
    Folder folder;
    folder.fixture.write(folder.dir.path());
    auto asset = folder.load();
    ASSERT_TRUE(asset);
    platform::Bitmap bitmap(50, 50);
    platform::GraphicsContext context(bitmap);
    asset->draw(context, {0, 0, 50, 50}, 1, 1.5, false);
    EXPECT_EQ(asset->frameTime, 1.5);
    ASSERT_EQ(asset->framePaths.size(), 2u);
    // Takes one path out as a mark. If the next draw at the same time built the paths again there
    // would be two; one left over shows that the stored ones were used.
    asset->framePaths.pop_back();
    asset->draw(context, {0, 0, 50, 50}, 1, 1.5, false);
    EXPECT_EQ(asset->framePaths.size(), 1u) << "the same time reuses the built paths";
    // A different time makes the stored paths stale, and both are built again.
    asset->draw(context, {0, 0, 50, 50}, 1, 1.75, false);
    EXPECT_EQ(asset->framePaths.size(), 2u);
}

TEST(FaceAsset, CandidateFoldersInOrder) {
    std::string brand = snapshotAssetPath("../../assets/brand/vesk-body-3d.png");
    std::vector<std::string> tail;
    // The brand folder counts as the last candidate only if it can be found from where the test
    // runs, so the expected list is worked out with the same search.
    if (!brand.empty()) tail.push_back(brand.substr(0, brand.rfind('/')));
    EXPECT_EQ(VeskFaceAsset::candidates("", ""), tail);
    // The logo's folder comes before the face's. The logo path names a file and is cut to its
    // folder, while the face path is already a folder.
    std::vector<std::string> expected{"/l/folder", "/f/face"};
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(VeskFaceAsset::candidates("/f/face", "/l/folder/logo.svg"), expected);
}

TEST(FaceAsset, BrandFileSearchClimbsFromProgramAndWorkingFolders) {
    TempDir root;
    std::filesystem::create_directories(root / "assets/brand");
    std::filesystem::create_directories(root / "build/release/bin");
    std::filesystem::create_directories(root / "apps/desktop/x");
    writeFile(root / "assets/brand/vesk-body-3d.png", "x");
    const std::string relative = "../../assets/brand/vesk-body-3d.png";
    // The path is joined as it stands, with its ".." parts left in, so the expected text holds
    // them too.
    EXPECT_EQ(snapshotAssetPath(relative, "", root / "build/release"), root / "build/release/" + relative);
    // From bin, two steps up lead to build, which has no assets. The search then climbs to
    // build/release, where the same relative path reaches the root.
    EXPECT_EQ(snapshotAssetPath(relative, root / "build/release/bin", "/"), root / "build/release/" + relative);
    // An empty text means that no folder on the way up has the file.
    EXPECT_EQ(snapshotAssetPath(relative, "", "/"), "");

    TempDir app;
    std::filesystem::create_directories(app / "apps/desktop/assets/brand");
    writeFile(app / "apps/desktop/assets/brand/vesk-body-3d.png", "x");
    // The apps/desktop folder beneath a starting folder is tried as well, which is how the file is
    // found here.
    EXPECT_EQ(snapshotAssetPath("assets/brand/vesk-body-3d.png", app.path(), "/"),
              app.path() + "/apps/desktop/assets/brand/vesk-body-3d.png");
}

TEST(FaceAsset, SearchKeepsTheFirstMotionAndTheFirstPicture) {
    const std::string picture =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10"/></svg>)";
    // The three pictures are 10, 20 and 30 wide, so a size tells which folder a picture came from.
    TempDir onlyPicture, otherPicture;
    writeFile(onlyPicture / "corvane.svg", picture);
    writeFile(otherPicture / "corvane.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20"/>)");
    Folder full;
    full.fixture.write(full.dir.path());
    writeFile(full.path("corvane.svg"), R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="30"/>)");

    VeskFaceAsset face;
    // The empty name is passed over, and the folder with only a picture does not end the search.
    // Once a motion is found, its own folder's picture is used instead of the one met earlier.
    EXPECT_TRUE(face.load({"", onlyPicture.path(), full.dir.path()}));
    EXPECT_EQ(face.dir, full.dir.path());
    ASSERT_TRUE(face.fallback);
    EXPECT_EQ(face.fallback->size(), (platform::Size{30, 30})) << "the loaded folder's own picture";

    std::filesystem::remove(full.path("vesk-motion.json"));
    EXPECT_TRUE(face.load({full.dir.path()})) << "already loaded from there, nothing read";

    VeskFaceAsset flat;
    // No folder has a motion, so the result is false, yet the first picture, 10 wide, is kept to
    // stand in.
    EXPECT_FALSE(flat.load({onlyPicture.path(), otherPicture.path()}));
    ASSERT_TRUE(flat.fallback);
    EXPECT_EQ(flat.fallback->size(), (platform::Size{10, 10}));

    // The motion from the earlier search stays, and so does the result true, though the new folder
    // offers only a picture.
    auto kept = face.motion;
    EXPECT_TRUE(face.load({otherPicture.path()})) << "a failed search keeps the earlier motion";
    EXPECT_EQ(face.motion, kept);
}

TEST(FaceAsset, FaceViewDecorationsAndHalo) {
    // The dot is 0.38 of the face's width but at least 7, and the badge 0.6 but at least 11. For a
    // 12-point face the shares would be 4.56 and 7.2, so the minimums apply.
    EXPECT_EQ(VeskFaceView::unreadDot({9, 9, 42, 42}).width, 0.38 * 42);
    EXPECT_NEAR(VeskFaceView::unreadDot({9, 9, 42, 42}).width, 15.96, 1e-12);
    EXPECT_NEAR(VeskFaceView::mutedBadge({9, 9, 42, 42}).width, 25.2, 1e-12);
    EXPECT_EQ(VeskFaceView::unreadDot({9, 9, 12, 12}).width, 7);
    EXPECT_EQ(VeskFaceView::mutedBadge({9, 9, 12, 12}).width, 11);
    // Both marks stick out of the face, whose far edges are at 51: the dot ends 1 point past the
    // right edge and starts 1 point before the face's y of 9. The badge ends 4 points past it in x
    // and 3 in y.
    EXPECT_EQ(VeskFaceView::unreadDot({9, 9, 42, 42}), (platform::Rect{51 + 1 - 15.96, 8, 15.96, 15.96}));
    EXPECT_EQ(VeskFaceView::mutedBadge({9, 9, 42, 42}), (platform::Rect{51 + 4 - 25.2, 51 + 3 - 25.2, 25.2, 25.2}));

    auto haloPixels = [](double amp) {
        // The view has no asset, so any painted pixel belongs to the halo.
        VeskFaceView view({0, 0, 60, 60});
        view.haloOn = true;
        view.haloAmp = amp;
        platform::Bitmap bitmap = platform::renderToBitmap(view, 2);
        int painted = 0;
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x) painted += bitmap.pixel(x, y).alpha > 0;
        return painted;
    };
    // The halo is 7 points times the amplitude wide: 0.03 gives 0.21, which is too thin to paint,
    // and 0.5 gives 3.5.
    EXPECT_EQ(haloPixels(0.03), 0) << "7 × 0.03 is below a quarter point";
    EXPECT_GT(haloPixels(0.5), 0);
    EXPECT_EQ(VeskFaceView::haloWidth(0.5), 3.5);
}

TEST(FaceAsset, FaceViewPaintsTheDotInTheLightInk) {
    // An asset with neither motion nor picture leaves only the dot and the badge to be painted.
    auto face = std::make_shared<VeskFaceAsset>();
    VeskFaceView view({0, 0, 60, 60});
    view.asset = face;
    view.unread = true;
    view.muted = true;
    platform::Bitmap bitmap = platform::renderToBitmap(view, 2);
    // In a 60-point view the face is inset by 9 on each side, which leaves 42. The bitmap has 2
    // pixels to a point, hence the factor 2 in the pixel positions below.
    platform::Rect dot = VeskFaceView::unreadDot({9, 9, 42, 42});
    platform::Color c = bitmap.pixel(int(dot.midX() * 2), int(dot.midY() * 2));
    EXPECT_NEAR(c.red, 0xf5 / 255.0, 8 / 255.0);
    EXPECT_NEAR(c.green, 0xf5 / 255.0, 8 / 255.0);
    EXPECT_NEAR(c.blue, 0xf6 / 255.0, 8 / 255.0);
    EXPECT_NEAR(c.alpha, 1, 8 / 255.0);
    platform::Rect badge = VeskFaceView::mutedBadge({9, 9, 42, 42});
    // Sampled 1.5 points inside the badge's right edge and halfway along its height, away from its
    // centre.
    platform::Color rim = bitmap.pixel(int((badge.maxX() - 1.5) * 2), int(badge.midY() * 2));
    EXPECT_LT(rim.red, 0.1) << "the badge is dark";

    // Insets of 9 on both sides of a 20-point view leave a face of 2 points. Every decoration is
    // turned on to show that none is painted at that size.
    VeskFaceView narrow({0, 0, 20, 20});
    narrow.asset = face;
    narrow.unread = narrow.muted = narrow.haloOn = true;
    narrow.haloAmp = 1;
    platform::Bitmap empty = platform::renderToBitmap(narrow, 2);
    for (int y = 0; y < empty.height(); ++y)
        for (int x = 0; x < empty.width(); ++x) ASSERT_EQ(empty.pixel(x, y).alpha, 0) << "a 2-point face draws nothing";
}

TEST(FaceAsset, FaceViewTimeClicksAndClock) {
    auto spy = std::make_shared<TimeSpy>();
    auto face = std::make_shared<VeskFaceAsset>();
    face->motion = spy;
    VeskFaceView view({0, 0, 60, 60});
    view.asset = face;
    view.motionTime = 3.25;
    platform::renderToBitmap(view, 2);
    // With reduced motion the view asks for time 0 whatever motionTime says, so the face holds its
    // first pose.
    view.reducedMotion = true;
    platform::renderToBitmap(view, 2);
    ASSERT_EQ(spy->times.size(), 2u);
    EXPECT_EQ(spy->times[0], 3.25);
    EXPECT_EQ(spy->times[1], 0);

    // A point in the middle of the view hits nothing, so clicks go to whatever lies behind it.
    EXPECT_EQ(view.hitTest({30, 30}), nullptr);
    EXPECT_FALSE(view.isAccessibilityElement());
    // Clears the flag left by the earlier changes, so that only step() can set it again.
    view.setNeedsDisplay(false);
    EXPECT_FALSE(view.step(0, 1.0 / 30));
    EXPECT_FALSE(view.needsDisplay());
    // Reduced motion is still on here, so it is the halo alone that makes the step ask for a
    // redraw.
    view.haloOn = true;
    EXPECT_TRUE(view.step(0, 1.0 / 30));
    EXPECT_TRUE(view.needsDisplay());
    view.setHidden(true);
    EXPECT_EQ(view.faceAlpha(), 0);

    face.reset();
    view.reducedMotion = false;
    platform::renderToBitmap(view, 2);
    EXPECT_EQ(spy->times.size(), 2u) << "a face that has gone paints nothing";
}

TEST(FaceAsset, ThePictureStandsInTinted) {
    TempDir dir;
    writeFile(
        dir / "corvane.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10" fill="#102030"/></svg>)");
    VeskFaceAsset face;
    // False only says that no motion was found; the picture has been taken and is painted below.
    EXPECT_FALSE(face.load({dir.path()}));
    platform::Bitmap bitmap(40, 40);
    platform::GraphicsContext context(bitmap);
    VeskFaceView::paint(context, {0, 0, 40, 40}, &face);
    // The file fills its square with #102030, but the pixel comes out almost white: the picture
    // gives the shape and the painter the colour.
    platform::Color c = bitmap.pixel(20, 20);
    EXPECT_NEAR(c.red, 0xf3 / 255.0, 2 / 255.0);
    EXPECT_NEAR(c.blue, 0xef / 255.0, 2 / 255.0);
    // Painting without an asset has to return quietly.
    VeskFaceView::paint(context, {0, 0, 40, 40}, nullptr);
}

TEST(FaceAsset, APictureThatCrashesTheRendererIsRefusedAndNothingDraws) {
    LogLines logs;
    TempDir dir;
    // Drawn, this picture overflows the renderer's stack: the drawing ends, the caller goes on.
    writeFile(dir / "corvane.svg", vesk::test::HostileSvg::chainedPatterns(1000));
    VeskFaceAsset face;
    EXPECT_FALSE(face.load({dir.path()}));
    EXPECT_FALSE(face.fallback);
    EXPECT_EQ(logs.lines, std::vector<std::string>{"asset refused " + dir / "corvane.svg" + ": fails to draw"});
    platform::Bitmap bitmap(40, 40);
    platform::GraphicsContext context(bitmap);
    VeskFaceView::paint(context, {0, 0, 40, 40}, &face);
    // The refused picture was not kept as the fallback, so there is nothing to paint.
    EXPECT_EQ(bitmap.pixel(20, 20).alpha, 0);
}

// Runs `read` with no descriptor left to open a file with: the first one free
// becomes the limit.
template <typename Read>
auto withNoDescriptorLeft(Read read) {
    // dup takes the lowest free number, so every number below it is in use. Closing it again
    // leaves that number as the next one an open would get.
    int lowestFree = ::dup(0);
    ::close(lowestFree);
    rlimit before{};
    ::getrlimit(RLIMIT_NOFILE, &before);
    // A copy with only the soft limit changed. The hard limit stays as it was, so the old soft
    // limit can be set again without privileges.
    rlimit starved = before;
    // The limit is one more than the highest number allowed. If 0 to 6 are open, the lowest free
    // is 7, and a limit of 7 lets nothing new open while the open ones keep working.
    starved.rlim_cur = static_cast<rlim_t>(lowestFree);
    if (lowestFree < 0 || ::setrlimit(RLIMIT_NOFILE, &starved) != 0) throw std::runtime_error("cannot lower the limit");
    auto result = read();
    ::setrlimit(RLIMIT_NOFILE, &before);
    return result;
}

TEST(FaceAsset, ARefusedPictureIsNotReadAgainUntilItChanges) {
    LogLines logs;
    TempDir dir;
    const std::string refused = "<svg";
    const std::string picture = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"/>)";
    writeFile(dir / "corvane.svg", refused);
    writeFile(dir / "copy.svg", refused);
    // Created after the files are written, so the counts start with the searches.
    test::FileOpens opens(dir.path());
    VeskFaceAsset face;
    EXPECT_FALSE(face.load({dir.path()}));
    EXPECT_FALSE(face.load({dir.path()}));
    EXPECT_FALSE(face.fallback);
    // Two searches and one open: the refusal is remembered, although the folder itself is searched
    // again.
    EXPECT_EQ(opens.take()["corvane.svg"], 1) << "the second search keeps the first one's refusal";
    // The same content was refused a moment ago as corvane.svg, but refusals are kept by file and
    // not by content.
    EXPECT_FALSE(readAssetImage(dir / "copy.svg"));
    EXPECT_EQ(opens.take()["copy.svg"], 1) << "the same bytes under another path are read";

    writeFile(dir / "corvane.svg", picture);
    // Empties the counts, so that the next check sees only the opens made by the search.
    opens.take();
    EXPECT_FALSE(face.load({dir.path()}));
    EXPECT_EQ(opens.take()["corvane.svg"], 1);
    ASSERT_TRUE(face.fallback) << "the file as it is now is taken";
    EXPECT_EQ(face.fallback->size(), (platform::Size{10, 10}));
    // One for corvane.svg and one for copy.svg; accepting the new picture adds none.
    EXPECT_EQ(logs.lines.size(), 2u) << "one line for each refused file";

    // A failure of this process, not of the file, is no refusal to keep.
    writeFile(dir / "later.svg", picture);
    // The file is good and only the open fails. That is logged, but were it remembered like a
    // refusal, the read below would return nothing although the file never changed.
    EXPECT_FALSE(withNoDescriptorLeft([&] { return readAssetImage(dir / "later.svg"); }));
    ASSERT_EQ(logs.lines.size(), 3u);
    EXPECT_NE(logs.lines[2].find("cannot be read"), std::string::npos) << logs.lines[2];
    auto later = readAssetImage(dir / "later.svg");
    ASSERT_TRUE(later) << "read again once it can be";
    EXPECT_EQ(later->size(), (platform::Size{10, 10}));
}

TEST(FaceAsset, AMotionFolderPictureRefusedOnceIsNotReadAgain) {
    LogLines logs;
    Folder folder;
    folder.fixture.write(folder.dir.path());
    // Read by its content, whatever its name says.
    writeFile(folder.path("vesk-pirouette-pearl.png"), vesk::test::HostileSvg::entityBomb());
    // Two failed loads follow, and the counts tell which files each of them opened.
    test::FileOpens opens(folder.dir.path());
    EXPECT_FALSE(folder.load());
    EXPECT_FALSE(folder.load());
    auto counts = opens.take();
    EXPECT_EQ(counts["vesk-pirouette-pearl.png"], 1);
    // Only the refusal is remembered between failed loads. A picture that decoded well is not kept
    // until its whole folder loads.
    EXPECT_EQ(counts["vesk-body-3d.png"], 2) << "the pictures that loaded are read with the folder";
    EXPECT_EQ(counts["vesk-motion.json"], 2) << "a folder that failed is read again";
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_NE(logs.lines[0].find("vesk-pirouette-pearl.png"), std::string::npos) << logs.lines[0];

    // The new content makes it a changed file, so the remembered refusal no longer applies.
    folder.fixture.writePng(folder.path("vesk-pirouette-pearl.png"), 16, 8, platform::Color::white());
    EXPECT_TRUE(folder.load()) << "a fixed picture loads the folder";
}

TEST(FaceAsset, AnExpressionLongerThanTheBoundIsDropped) {
    LogLines logs;
    Folder folder;
    // The legacyDuration matches the motion's 4 seconds, so the length of 1e4 is the only reason
    // left to drop it.
    folder.fixture.expression = Json::parse(R"({"version": 2, "duration": 1e4, "legacyDuration": 4, "channels": {}})");
    folder.fixture.write(folder.dir.path());
    auto asset = folder.load();
    ASSERT_TRUE(asset);
    EXPECT_FALSE(asset->expression);
    EXPECT_EQ(logs.lines, std::vector<std::string>{"asset refused " + folder.path("vesk-expression.json") +
                                                   ": \"duration\" is more than 60 seconds"});
}

TEST(FaceAsset, NothingDrawsFromNonFiniteInput) {
    auto asset = VeskMotionAsset::load(brandFolder + "/corvane.svg");
    ASSERT_TRUE(asset);
    // A position that is not a number, an endless width and an empty width each have to leave the
    // bitmap untouched.
    for (platform::Rect rect :
         {platform::Rect{NAN, 0, 50, 50}, platform::Rect{0, 0, INFINITY, 50}, platform::Rect{0, 0, 0, 50}}) {
        platform::Bitmap bitmap(60, 60);
        platform::GraphicsContext context(bitmap);
        asset->draw(context, rect, 1, 1, false);
        EXPECT_TRUE(paintedBounds(bitmap).isEmpty());
    }
    platform::Bitmap bitmap(60, 60);
    platform::GraphicsContext context(bitmap);
    // The same holds when the number between the rectangle and the time is not a number, even
    // though the rectangle is good.
    asset->draw(context, {0, 0, 60, 60}, NAN, 1, false);
    EXPECT_TRUE(paintedBounds(bitmap).isEmpty());
    for (double t : {double(NAN), -double(INFINITY), double(INFINITY), -3.5}) {
        asset->draw(context, {0, 0, 60, 60}, 1, t, false);
        EXPECT_FALSE(paintedBounds(bitmap).isEmpty()) << "a time out of range draws the still pose";
    }
}

} // namespace
} // namespace notch
