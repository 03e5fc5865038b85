// The film summary and its laws over frame lists made by hand.
#include "notch-surface/lab/FilmSummary.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace notch {
namespace {

using platform::Json;

// A still film: the settled start and frames 0 to `last`, nothing moving.
struct Film {
    // Frames run from -1 to `last`, so the default of 72 gives 74 entries: the settled start and
    // 73 counted frames. Fields not set here keep their defaults, and a case changes just what it
    // is about.
    explicit Film(std::int64_t last = 72) {
        for (std::int64_t k = -1; k <= last; ++k) {
            FilmLab::Frame frame;
            frame.k = k;
            frame.bar = {100, 0, 300, 40};
            frame.fx.json = {{"k", k}};
            frames.push_back(frame);
        }
        about.stem = "still-classic";
        about.name = "still";
        about.design = "classic";
    }
    // Frame -1 sits at index 0, hence the + 1: at(0) is the second entry. A `k` past the last
    // frame throws instead of reading outside the list.
    FilmLab::Frame& at(std::int64_t k) { return frames.at(static_cast<std::size_t>(k + 1)); }
    // The records are copied from the frames at each call, so an edit to `fx.json` made before the
    // call reaches the summary. Edits to typed fields such as `alpha` or `crop` travel in `frames`
    // and leave the record as it was.
    Json summary() {
        std::vector<Json> records;
        for (const auto& frame : frames) records.push_back(frame.fx.json);
        return filmSummary(about, frames, records, jumps);
    }
    FilmAbout about;
    std::vector<FilmLab::Frame> frames;
    // Passed in ready-made and not worked out from the frames, so a case can report jumps over a
    // film in which nothing moves.
    FilmLab::Jumps jumps;
};

// The laws a summary holds when no record carries a face or a thumb. The still film compares the
// size of this list with the summary's, so a law added for all films has to be added here too.
const std::vector<std::string> alwaysLaws = {
    "alphaStays1",    "cropStays0",      "geometryOnTheSpring",       "rowMeasured", "readerStaysPut",
    "linesCrossOver", "statusRowGlides", "statusRowUnderTheQuestion", "micInkGlides"};

TEST(FilmSummary, AStillFilmKeepsEveryLawWithItsFiftyFourKeys) {
    Film film;
    film.about.label = "nightly";
    film.about.cells = 6;
    Json s = film.summary();
    // The face test further down builds on this number: three face keys make it 57.
    EXPECT_EQ(s.size(), 54u);
    EXPECT_EQ(s["film"], "still-classic");
    EXPECT_EQ(s["label"], "nightly");
    EXPECT_EQ(s["frames"], 73);
    // A Json integer compares equal to its floating twin, 73 to 73.0, so the type needs a check of
    // its own.
    EXPECT_TRUE(s["frames"].is_number_integer());
    EXPECT_EQ(s["cells"], 6);
    EXPECT_EQ(s["fps"], 120.0);
    EXPECT_EQ(s["dtMs"], 8.333);
    EXPECT_EQ(s["minAlpha"], 1.0);
    EXPECT_EQ(s["blankFrames"], 0);
    // Null says that it never happened; 0 would say that it happened at frame 0.
    EXPECT_TRUE(s["firstBlankMs"].is_null());
    EXPECT_EQ(s["cropFrames"], 0);
    // This is the time of frame 1, 1000 / 120 rounded to three decimals, even though no frame is
    // live.
    EXPECT_EQ(s["settledMs"], 8.333);
    EXPECT_TRUE(s["focusLostMs"].is_null());
    for (const char* key : {"barJumps", "rowJumps", "discJumps", "textJumps", "readerJumps", "lineJumps", "statusJumps",
                            "statusOutOfOrderFrames", "micJumps", "rowRebuilds", "rowMissingFrames"}) {
        EXPECT_EQ(s[key], 0) << key;
    }
    for (const char* key : {"maxBarJumpPt", "maxRowJumpPt", "maxBarStepPt", "maxCrop", "maxLineOneStepPt"}) {
        EXPECT_EQ(s[key], 0.0) << key;
    }
    // The size and the names together pin the exact set. The size has to be read before the loop,
    // because indexing a non-const Json object with a missing key adds that key.
    ASSERT_EQ(s["law"].size(), alwaysLaws.size());
    for (const auto& law : alwaysLaws) EXPECT_EQ(s["law"][law], true) << law;
    // Without face or thumb values in the records these keys are left out, not written as null or
    // zero.
    for (const char* key : {"minFaceAlpha", "maxFaceMovePt", "foldFrames", "maxThumbStepPt", "thumbTravelPt"}) {
        EXPECT_FALSE(s.contains(key)) << key;
    }
}

TEST(FilmSummary, EachCountAndDurationAsTheFramesGiveIt) {
    struct Case {
        const char* what;
        std::function<void(Film&)> build;
        const char* key;
        Json value;
        // A second check on the same film, for cases where the changed frames also decide a law.
        std::optional<std::pair<const char*, bool>> law = std::nullopt;
    };
    // The first two cases belong together: 0.99895 is written as 0.999, yet the frame still counts
    // as blank and breaks the alpha law.
    const std::vector<Case> cases = {
        {"one frame at 0.99895: rounded as written", [](Film& f) { f.at(3).fx.alpha = 0.99895; }, "minAlpha", 0.999,
         std::pair{"alphaStays1", false}},
        {"… and counted blank", [](Film& f) { f.at(3).fx.alpha = 0.99895; }, "blankFrames", 1},
        {"25 blank frames",
         [](Film& f) {
             // Frames 10 to 34 are 25 frames, and 25 * 1000 / 120 is 208.333.
             for (int k = 10; k < 35; ++k) f.at(k).fx.alpha = 0.5;
         },
         "blankMs", 208.333},
        {"the first blank frame is 7",
         [](Film& f) {
             f.at(7).fx.alpha = 0;
             f.at(9).fx.alpha = 0;
         },
         "firstBlankMs", 58.333},
        {"the settled start does not count", [](Film& f) { f.at(-1).fx.alpha = 0; }, "minAlpha", 1.0},
        {"settled from frame 40 after events at 0 and 12",
         [](Film& f) {
             // Frames stay live through 39, well past the last event at 12, so the film settles at
             // frame 40, which is 333.333 ms.
             f.about.events = {{0, "view"}, {12, "type"}};
             f.about.lastEventFrame = 12;
             for (int k = 0; k < 40; ++k) f.at(k).live = true;
         },
         "settledMs", 333.333},
        {"still moving at the last frame",
         [](Film& f) {
             for (auto& fr : f.frames) fr.live = true;
         },
         "settledMs", nullptr},
        {"an event's frame, time and type",
         [](Film& f) {
             // Both events share frame 12, at 100 ms. Neither replaces the other, and the empty
             // type is written as it is.
             f.about.events = {{12, "type"}, {12, ""}};
             f.about.lastEventFrame = 12;
         },
         "events", Json::parse(R"([{"frame":12,"tMs":100.0,"t":"type"},{"frame":12,"tMs":100.0,"t":""}])")},
        {"four row views seen", [](Film& f) { f.about.rowsSeen = 4; }, "rowRebuilds", 3},
        {"one row view seen", [](Film& f) { f.about.rowsSeen = 1; }, "rowRebuilds", 0},
        {"a type row wanted but never measured", [](Film& f) { f.about.wantsRow = true; }, "rowFrames", 0,
         std::pair{"rowMeasured", false}},
        {"a type row wanted and measured",
         [](Film& f) {
             f.about.wantsRow = true;
             f.at(5).fx.box = platform::Rect{0, 10, 300, 20};
         },
         "rowFrames", 1, std::pair{"rowMeasured", true}},
        {"a row missing from frame 2",
         [](Film& f) {
             // `wantsRow` stays false here, and the law breaks all the same: a missing row counts
             // whether or not one was wanted.
             f.at(2).fx.missing = true;
             f.at(4).fx.missing = true;
         },
         "firstRowMissingMs", 16.667, std::pair{"rowMeasured", false}},
        {"a crop while faded out",
         [](Film& f) {
             // The crop of 5 falls on a frame with alpha 0 and is passed over, which leaves the 2
             // of frame 3 as the largest visible one.
             f.at(2).fx.crop = 5;
             f.at(2).fx.alpha = 0;
             f.at(3).fx.crop = 2;
         },
         "maxVisibleCrop", 2.0, std::pair{"cropStays0", false}},
        {"a crop of a hundredth is none", [](Film& f) { f.at(2).fx.crop = 0.01; }, "cropFrames", 0,
         std::pair{"cropStays0", true}},
        {"the bar grows by steps",
         [](Film& f) {
             // Heights of 40, 44.5 and 46 make steps of 4.5 and 1.5. The largest single step is
             // reported, not the 6 of the whole growth.
             for (auto& fr : f.frames) fr.bar.height = fr.k < 3 ? 40 : fr.k == 3 ? 44.5 : 46;
         },
         "maxBarStepPt", 4.5},
        {"the settled start's bar counts in steps", [](Film& f) { f.at(-1).bar.height = 30; }, "maxBarStepPt", 10.0},
        {"focus lost at frame 6",
         [](Film& f) {
             for (auto& fr : f.frames) {
                 fr.fx.rowId = 1;
                 fr.fx.focused = fr.k < 6;
             }
         },
         "focusLostMs", 50.0},
        {"focus never held",
         [](Film& f) {
             // Focus that was never held cannot be lost, so the value is null and not the time of
             // frame 0.
             for (auto& fr : f.frames) fr.fx.rowId = 1;
         },
         "focusLostMs", nullptr},
        {"line one moves 3",
         [](Film& f) {
             f.at(0).fx.json["lineOneY"] = 10.0;
             f.at(1).fx.json["lineOneY"] = 13.0;
         },
         "maxLineOneStepPt", 3.0},
        {"the text scrolled back", [](Film& f) { f.at(0).fx.json["textScrollY"] = -12.5; }, "maxTextScrollPt", 12.5},
        {"jumps counted with their largest",
         [](Film& f) {
             // The pair is the count and the largest jump. The largest is rounded to three
             // decimals, 12.346, and row jumps break the geometry law.
             f.jumps.row = {3, 12.34567};
         },
         "maxRowJumpPt", 12.346, std::pair{"geometryOnTheSpring", false}},
        {"a status row out of order", [](Film& f) { f.jumps.statusOutOfOrderFrames = {4}; }, "statusOutOfOrderFrames", 1,
         std::pair{"statusRowUnderTheQuestion", false}},
        {"the backing scale below 1", [](Film& f) { f.about.backingScale = 0.5; }, "pxScale", 1.0},
    };
    for (const Case& c : cases) {
        // A new film for each case keeps one case's edits out of the next.
        Film film;
        c.build(film);
        Json s = film.summary();
        EXPECT_EQ(s[c.key], c.value) << c.what;
        if (c.law) {
            EXPECT_EQ(s["law"][c.law->first], c.law->second) << c.what;
        }
    }
}

TEST(FilmSummary, FaceFramesAddTheFaceKeysAndLaws) {
    // Gives each frame, the settled start included, an opaque face at rest, then lets `face`
    // change the record. The callback runs last so that it can override these values.
    auto faced = [](Film& f, const std::function<void(std::int64_t, Json&)>& face) {
        for (auto& frame : f.frames) {
            frame.fx.json["faceAlpha"] = 1.0;
            frame.fx.json["face"] = {{"x", 10.0}, {"y", 0.0}, {"w", 40.0}, {"h", 40}};
            face(frame.k, frame.fx.json);
        }
    };
    struct Case {
        const char* what;
        std::function<void(std::int64_t, Json&)> face;
        Json expected;
        Json laws;
    };
    const std::vector<Case> cases = {
        {"folded throughout",
         [](std::int64_t, Json& r) {
             // While the face is folded its alpha of 0 does not lower the minimum. The fold count
             // is 73 and not 74, as the settled start is left out.
             r["faceFold"] = 0.3;
             r["faceAlpha"] = 0.0;
         },
         {{"foldFrames", 73}, {"minFaceAlpha", 1.0}, {"maxFaceMovePt", 0.0}},
         {{"faceStays1", true}, {"faceNeverMoves", true}}},
        {"fading while unfolded",
         [](std::int64_t k, Json& r) {
             if (k == 5) r["faceAlpha"] = 0.4;
         },
         {{"foldFrames", 0}, {"minFaceAlpha", 0.4}},
         {{"faceStays1", false}, {"faceNeverMoves", true}}},
        {"the settled start never counts",
         [](std::int64_t k, Json& r) {
             // Frame 0 is back at x 10, and the 89 points between it and the start are not taken
             // as a move.
             if (k < 0) {
                 r["faceAlpha"] = 0.0;
                 r["face"]["x"] = 99;
             }
         },
         {{"minFaceAlpha", 1.0}, {"maxFaceMovePt", 0.0}},
         {{"faceStays1", true}, {"faceNeverMoves", true}}},
        {"moved half a point",
         [](std::int64_t k, Json& r) {
             // A change of size counts as a move, even with x and y unchanged.
             if (k == 9) r["face"]["h"] = 40.5;
         },
         {{"maxFaceMovePt", 0.5}},
         {{"faceNeverMoves", false}}},
        {"thumbs at 10, 14, 40",
         [](std::int64_t k, Json& r) {
             // The steps are 4 and 26, so the largest is 26, while the travel from 10 to 40 is 30.
             // One leap that size breaks the glide law.
             if (k >= 0 && k < 3) r["thumbX"] = std::vector<double>{10, 14, 40}[static_cast<std::size_t>(k)];
         },
         {{"maxThumbStepPt", 26.0}, {"thumbTravelPt", 30.0}},
         {{"thumbGlides", false}}},
        {"thumbs gliding",
         [](std::int64_t k, Json& r) {
             if (k >= 0) r["thumbX"] = 10.0 + static_cast<double>(k);
         },
         {{"maxThumbStepPt", 1.0}},
         {{"thumbGlides", true}}},
    };
    for (const Case& c : cases) {
        Film film;
        faced(film, c.face);
        Json s = film.summary();
        for (const auto& [key, value] : c.expected.items()) EXPECT_EQ(s[key], value) << c.what << " " << key;
        for (const auto& [law, value] : c.laws.items()) EXPECT_EQ(s["law"][law], value) << c.what << " " << law;
        // The thumb key and its law come and go together.
        EXPECT_EQ(s.contains("maxThumbStepPt"), s["law"].contains("thumbGlides")) << c.what;
    }
    // One thumb value is no step.
    Film film;
    faced(film, [](std::int64_t k, Json& r) {
        if (k == 4) r["thumbX"] = 10.0;
    });
    Json s = film.summary();
    // 54 keys plus the three for the face; a single thumb value adds none.
    EXPECT_EQ(s.size(), 57u);
    EXPECT_FALSE(s["law"].contains("thumbGlides"));
}

TEST(FilmSummary, MsAndNumReadTheirValues) {
    EXPECT_TRUE(msAt(std::nullopt).is_null());
    // The settled start lies one frame before zero, so its time is negative.
    EXPECT_EQ(msAt(-1), -8.333);
    EXPECT_EQ(msAt(120), 1000.0);
    const Json record = {{"d", 2.5}, {"i", 3}, {"s", "4"}};
    EXPECT_EQ(num(record, "d"), 2.5);
    EXPECT_EQ(num(record, "i"), 3.0);
    // Text is not parsed, even when it looks like a number: it reads as 0, just as a missing key
    // does.
    EXPECT_EQ(num(record, "s"), 0.0);
    EXPECT_EQ(num(record, "missing"), 0.0);
}

} // namespace
} // namespace notch
