// Recording films on a real surface in the snapshot mode: the timeline, the
// pictured frames, the record file, the "film" line and the surface put back.
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "tests/notch-surface/lab/FilmRig.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace notch {
namespace {

using platform::Json;
using Film = FilmLab;
using FilmRecording = FilmRig;

// A view event whose caption names its turn.
Json viewOf(const std::string& turn, Json timing) {
    // Timing keys are laid over the finished view event, so a test can set "frame", "ms" or both,
    // with values of any JSON type.
    Json event = Film::view(turn, Json::object());
    for (const auto& [key, value] : timing.items()) event[key] = value;
    return event;
}

// What one film left behind. The summary is the value film() returned and the record is read back
// from disk, so comparing the two also checks the written file. After a film that gave no summary,
// everything here stays empty.
struct Recorded {
    Json summary;
    Json record;
    // Frame index to the captions of its events.
    std::map<std::int64_t, Json> events;
};

// Uses EXPECT and a plain return because gtest's ASSERT macros need a function that returns void.
// The early return keeps the empty optional from being dereferenced.
Recorded recordFilm(FilmLab& lab, const std::string& dir, const Json& script, const std::string& design = "classic") {
    Recorded out;
    auto summary = lab.film(script, design, dir);
    EXPECT_TRUE(summary.has_value());
    if (!summary) return out;
    out.summary = *summary;
    // The record's name is script name, dash, design: "x" in classic gives x-classic.json. A later
    // film with the same name and design replaces it, so it is read here, before the caller
    // records another.
    out.record = Json::parse(vesk::test::readFile(dir + "/" + script["_film"].get<std::string>() + "-" + design + ".json"));
    // Only frames that carry an "events" key enter the map. A comparison of the whole map
    // therefore also proves that no other frame had an event.
    for (const auto& frame : out.record["frames"]) {
        if (frame.contains("events")) out.events[frame["k"].get<std::int64_t>()] = frame["events"];
    }
    return out;
}

// The same JSON whatever the order of its keys.
nlohmann::json unordered(const Json& value) { return nlohmann::json::parse(value.dump()); }

// Without "ms" the length is 600 ms. At 120 frames a second that ends at frame 72, so frames 0 to
// 72 make 73, and the settled start, stored first as frame -1, makes 74 entries.
TEST_F(FilmRecording, AScriptWithOnlyANameRecordsItsSettledStartAndSeventyThreeFrames) {
    std::vector<std::int64_t> pictured;
    // Wraps the rig's compositor to note which frames are pictured. The frame number is read from
    // the end of the label, so "x-classic frame 12" gives 12 and the settled start gives -1.
    FilmLab counting{machine.surface, dir.path(), "rig", [this] { return run.nextSeq(); },
                     [&](double h, const std::string& label) {
                         pictured.push_back(std::stoll(label.substr(label.rfind(' ') + 1)));
                         EXPECT_EQ(label.substr(0, label.rfind(' ')), "x-classic frame");
                         return run.composite(h, label);
                     }};
    Recorded film = recordFilm(counting, dir.path(), {{"_film", "x"}});
    const Json& frames = film.record["frames"];
    ASSERT_EQ(frames.size(), 74u);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // The array index is one ahead of the frame number, since entry 0 is frame -1. Every
        // lookup by index in these tests has to allow for that.
        EXPECT_EQ(frames[i]["k"], static_cast<std::int64_t>(i) - 1);
        for (const char* key : {"k", "tMs", "alpha", "bar", "spring", "state", "queuedInk", "rebuilds", "rowFocused"}) {
            EXPECT_TRUE(frames[i].contains(key)) << i << " " << key;
        }
    }
    EXPECT_EQ(frames[0]["events"], Json::array({"settled start"}));
    EXPECT_EQ(frames[0]["barJumpPt"], 0.0);
    // At rest from frame 0 on: sampled for 100 ms after it came to rest, and the last frame.
    EXPECT_EQ(pictured, (std::vector<std::int64_t>{-1, 0, 4, 8, 12, 72}));
    EXPECT_EQ(film.summary["frames"], 73);
    // One cell for each of the six pictured frames, while the 73 frames leave out the settled
    // start.
    EXPECT_EQ(film.summary["cells"], 6);
    // The record keeps the script's two lists, empty when the script has none. The name is not
    // repeated among them.
    EXPECT_EQ(unordered(film.record["script"]), unordered(Json::parse(R"({"setup":[],"at":[]})")));
    EXPECT_EQ(unordered(film.record["summary"]), unordered(film.summary));
}

TEST_F(FilmRecording, AMovingSurfaceIsPicturedEveryFourthFrameUntilAHundredMsAfterItRests) {
    std::vector<std::int64_t> pictured;
    FilmLab counting{machine.surface, dir.path(), "rig", [this] { return run.nextSeq(); },
                     [&](double h, const std::string& label) {
                         pictured.push_back(std::stoll(label.substr(label.rfind(' ') + 1)));
                         return run.composite(h, label);
                     }};
    // 1000 ms puts the last frame at 120, which leaves a long stretch at rest where only the end
    // is pictured.
    Recorded film =
        recordFilm(counting, dir.path(),
                   {{"_film", "grow"}, {"ms", 1000}, {"at", Json::array({Film::at(0, Film::view("a", Film::restingAsk()))})}});
    const Json& frames = film.record["frames"];
    // The first frame from 0 on whose spring is no longer live. Frame -1 is passed over because it
    // was taken before the view arrived.
    std::optional<std::int64_t> rest;
    for (const auto& frame : frames) {
        const auto k = frame["k"].get<std::int64_t>();
        if (k >= 0 && !rest && !frame["springLive"].get<bool>()) rest = k;
    }
    ASSERT_TRUE(rest);
    // An early rest would give nearly the same pictures as a surface that never moved, and the
    // test would then show nothing about sampling during movement.
    ASSERT_GT(*rest, 8) << "the view grows the shape over several frames";
    std::vector<std::int64_t> expected = {-1};
    // The 100 ms after rest are 12 frames, and the frame at rest + 12 still counts, hence the 13.
    // With rest at frame 20 the samples run 0, 4 and so on up to 32, as 36 is past the limit of
    // 33.
    for (std::int64_t k = 0; k < *rest + 13; k += 4) expected.push_back(k);
    // The last frame is pictured however long the surface has rested. The list names it once only
    // if the rest comes before frame 108; from there on the loop above would already have added
    // 120.
    expected.push_back(120);
    EXPECT_EQ(pictured, expected);
}

// The events are listed out of time order on purpose. They are sorted by frame, and those that
// share a frame keep their order in the script.
TEST_F(FilmRecording, EventsFallOnTheirFramesInScriptOrder) {
    const Json at = Json::array({
        viewOf("late", {{"frame", 30}}),
        viewOf("ms100", {{"ms", 100}}),
        viewOf("f12", {{"frame", 12.9}}),
        viewOf("ms4.2", {{"ms", 4.2}}),
        viewOf("ms4.1", {{"ms", 4.1}}),
        viewOf("neg", {{"frame", -5}}),
        viewOf("bad", {{"frame", "7"}, {"ms", "9"}}),
        viewOf("frameWins", {{"frame", 2}, {"ms", 500}}),
    });
    Recorded film = recordFilm(lab, dir.path(), {{"_film", "timing"}, {"ms", 100}, {"at", at}});
    // Milliseconds are rounded and frames cut: 4.2 ms is 0.504 and falls on frame 1, 4.1 ms is
    // 0.492 and falls on frame 0, and frame 12.9 is 12. A negative frame, or timing that is not a
    // number, lands on frame 0. Frame 12 lists ms100 before f12 because the script does.
    std::map<std::int64_t, Json> expected = {
        {-1, {"settled start"}},
        {0, {"view reply ms4.1", "view reply neg", "view reply bad"}},
        {1, {"view reply ms4.2"}},
        {2, {"view reply frameWins"}},
        {12, {"view reply ms100", "view reply f12"}},
        {30, {"view reply late"}},
    };
    EXPECT_EQ(film.events, expected);
    // 100 ms is frame 12, but the film runs a frame past its last event.
    EXPECT_EQ(film.summary["frames"], 32);
    EXPECT_EQ(film.record["frames"].back()["k"], 31);
    const Json& events = film.summary["events"];
    ASSERT_EQ(events.size(), 8u);
    EXPECT_EQ(events[0], (Json{{"frame", 0}, {"tMs", 0.0}, {"t", "view"}}));
    // Three events on frame 0, one on frame 1 and one on frame 2 come first, so index 5 is the 100
    // ms view on frame 12.
    EXPECT_EQ(events[5], (Json{{"frame", 12}, {"tMs", 100.0}, {"t", "view"}}));
    // The stored script keeps the timing as it was written, such as 12.9 or "7", and not the
    // frames worked out from it.
    EXPECT_EQ(unordered(film.record["script"]["at"]), unordered(at));
}

// By its length this film would run to frame 12. The shutdown at frame 2 cuts it there, yet the
// record, the sheet and the emitted line must still come out.
TEST_F(FilmRecording, AShutdownEndsTheFilmAfterItsFrameAndTheFilmIsStillWrittenWhole) {
    const Json at =
        Json::array({viewOf("first", {{"frame", 0}}), Json{{"t", "shutdown"}, {"frame", 2}}, viewOf("never", {{"frame", 5}})});
    Recorded film = recordFilm(lab, dir.path(), {{"_film", "quit"}, {"ms", 100}, {"at", at}});
    const Json& frames = film.record["frames"];
    ASSERT_EQ(frames.size(), 4u) << "the settled start and frames 0 to 2";
    EXPECT_EQ(frames.back()["k"], 2);
    EXPECT_EQ(frames.back()["events"], Json::array({"shutdown"}));
    EXPECT_EQ(film.summary["frames"], 3);
    EXPECT_EQ(film.events.count(5), 0u);
    // The turn id contains the view's own turn name, so this shows that the view at frame 5 was
    // never sent and not merely left out of the record.
    EXPECT_EQ(lab.currentTurn.find("never"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir / "quit-classic.png"));
    ASSERT_EQ(emittedOf("film").size(), 1u);
    EXPECT_EQ(emittedOf("film")[0]["frames"], 3);
}

// Uses the compositor as a hook into the middle of a frame: work queued while frame 8 is pictured
// must wait for frame 9 and run before that frame's own events.
TEST_F(FilmRecording, WorkQueuedAtAFrameRunsAtTheNextInsideItsBarJump) {
    Surface& surface = machine.surface;
    std::optional<std::string> turnSeen;
    FilmLab queuing{surface, dir.path(), "rig", [this] { return run.nextSeq(); },
                    [&](double h, const std::string& label) {
                        // Frame 8 is sure to be pictured, since even a surface at rest from the
                        // start is sampled at 0, 4, 8 and 12. On a frame that is not sampled the
                        // work would never be queued.
                        if (label.ends_with(" frame 8")) {
                            surface.onNextRunLoopTurn([&] {
                                // The turn is noted when the work runs, not when it is queued. If
                                // it ran after frame 9's view it would see turn c, and if it never
                                // ran the optional would stay empty.
                                turnSeen = surface.gate().turnId;
                                SurfaceLabAccess::spring(surface).cur[1] += 10;
                            });
                        }
                        return run.composite(h, label);
                    }};
    Recorded film =
        recordFilm(queuing, dir.path(),
                   {{"_film", "queued"}, {"at", Json::array({viewOf("b", {{"frame", 8}}), viewOf("c", {{"frame", 9}})})}});
    // It ran before frame 9's view, and its move counts as frame 9's jump.
    EXPECT_EQ(turnSeen, "film-queued-classic-b");
    const Json& frames = film.record["frames"];
    EXPECT_EQ(frames[10]["k"], 9);
    EXPECT_EQ(frames[10]["barJumpPt"], 10.0);
    // Entry 9 is frame 8, where the work was only queued. A missing key and a jump of 0 both mean
    // that the bar did not jump.
    EXPECT_FALSE(frames[9].contains("barJumpPt") && frames[9]["barJumpPt"] != 0.0);
    EXPECT_EQ(film.summary["barJumps"], 1);
    // The bar was moved by writing the spring's current value directly, and that one jump is
    // enough for the law to read false.
    EXPECT_EQ(film.summary["law"]["geometryOnTheSpring"], false);
}

TEST_F(FilmRecording, AFilmWithoutOnePictureIsRecordedThenEndsTheRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    vesk::test::ChildTempFolders children;
    // The child runs the test again from its start: it records into the parent's folder.
    constexpr const char* parentVariable = "VESK_FILM_RECORDING_TEST_PARENT";
    ::setenv(parentVariable, dir.path().c_str(), 0);
    // The 0 passed to setenv means that an existing value is kept. The parent stores its own
    // folder, and the child, which inherits the variable, reads the parent's folder back although
    // its own temporary folder differs.
    const std::string parent = ::getenv(parentVariable);
    FilmLab blind{machine.surface, parent, "rig", [this] { return run.nextSeq(); },
                  [](double, const std::string&) { return std::optional<platform::Bitmap>(); }};
    // An earlier film of that name had sheets: they go with its record.
    vesk::test::writeFile(parent + "/blind-classic.png", "earlier sheet");
    // The child runs these two writes again before it films, so their absence at the end is the
    // work of the film itself.
    vesk::test::writeFile(parent + "/blind-classic.2.png", "earlier second sheet");
    // The film runs only in the child, and the parent learns of it through the exit status, the
    // error text and the files. The anchors allow no other output on stderr.
    EXPECT_EXIT(blind.film({{"_film", "blind"}, {"ms", 50}}, "classic", parent), ::testing::ExitedWithCode(1),
                "^film: blind-classic: not one frame could be captured\n$");
    ::unsetenv(parentVariable);
    // Every frame was measured and recorded before the sheet found no picture.
    const Json record = Json::parse(vesk::test::readFile(parent + "/blind-classic.json"));
    // 50 ms is frame 6, so frames 0 to 6 and the settled start make 8.
    EXPECT_EQ(record["frames"].size(), 8u);
    EXPECT_EQ(record["summary"]["cells"], 0);
    EXPECT_FALSE(std::filesystem::exists(parent + "/blind-classic.png"));
    EXPECT_FALSE(std::filesystem::exists(parent + "/blind-classic.2.png"));
}

TEST_F(FilmRecording, TheFilmLineRepeatsTheSummaryAndTheSurfaceIsPutBack) {
    Surface& surface = machine.surface;
    // Set before the film so that the check at the end has a known state to compare with.
    SurfaceLabAccess::presence(surface).hidden = false;
    const Json script = {{"_film", "send"},
                         {"setup", Json::array({Film::view("a", Film::restingAsk()), Film::focus(), Film::type("book it")})},
                         {"at", Json::array({Film::at(0, Film::enter())})}};
    Recorded film = recordFilm(lab, dir.path(), script);
    auto lines = emittedOf("film");
    ASSERT_EQ(lines.size(), 1u);
    const Json& line = lines[0];
    // The keys are collected in the order the line holds them, so the comparison fixes their order
    // as well as the set. A key added to the line has to be added here in its place.
    std::vector<std::string> keys;
    for (const auto& [key, value] : line.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"t",
                                              "film",
                                              "frames",
                                              "cells",
                                              "minAlpha",
                                              "maxCrop",
                                              "maxBarStepPt",
                                              "barJumps",
                                              "rowJumps",
                                              "discJumps",
                                              "textJumps",
                                              "readerJumps",
                                              "lineJumps",
                                              "statusJumps",
                                              "statusOutOfOrderFrames",
                                              "micJumps",
                                              "rowMissingFrames",
                                              "rowRebuilds",
                                              "panelRebuilds",
                                              "law"}));
    EXPECT_EQ(line["film"], "send-classic");
    // Only "t" belongs to the line alone. The reverse does not hold: the summary also has keys
    // that the line leaves out, such as "design", "events" and "rowFrames".
    for (const auto& key : keys) {
        if (key != "t") {
            EXPECT_EQ(line[key], film.summary[key]) << key;
        }
    }
    // The row is already there in the settled start, because the setup events are played before
    // the first entry is measured.
    EXPECT_EQ(film.record["frames"][0]["rowId"], 1);
    EXPECT_EQ(film.summary["rowFrames"], film.summary["frames"]);
    EXPECT_TRUE(film.summary["law"]["rowMeasured"].get<bool>());

    // Filming puts its own turn queue and microphone clock in place of the usual ones. Both must
    // be gone afterwards, or later work on this surface would still follow the film's time.
    EXPECT_FALSE(surface.presence().hidden);
    EXPECT_FALSE(surface.clocks().filmTurnQueue.has_value());
    EXPECT_FALSE(surface.editors().micClockOverride.has_value());
    // The turn prefix is not put back: it keeps the name of the last film.
    EXPECT_EQ(lab.turnPrefix, "film-send-classic");
}

// Films the same script twice in one design and then in another on one surface. Anything left over
// from a film would show up as a difference between the two classic records.
TEST_F(FilmRecording, TheSameScriptInTwoDesignsStartsFromTheSameRest) {
    const Json script = {
        {"_film", "twice"}, {"ms", 100}, {"at", Json::array({Film::at(0, Film::view("a", Film::restingAsk()))})}};
    Recorded classic = recordFilm(lab, dir.path(), script, "classic");
    Recorded again = recordFilm(lab, dir.path(), script, "classic");
    Recorded neo = recordFilm(lab, dir.path(), script, "neo");
    const Json& a = classic.record["frames"];
    const Json& b = again.record["frames"];
    // Has to stop the test on a mismatch, because the loop indexes both arrays by the size of the
    // first.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Copies, since a key is erased from each before they are compared.
        Json x = a[i], y = b[i];
        // The spring's start distance is the last move's, whatever film made it.
        x["spring"].erase("startDist");
        y["spring"].erase("startDist");
        EXPECT_EQ(x, y) << i;
    }
    EXPECT_EQ(neo.summary["film"], "twice-neo");
    EXPECT_EQ(neo.summary["design"], "neo");
    EXPECT_EQ(classic.summary["panelRebuilds"], again.summary["panelRebuilds"]);
    EXPECT_TRUE(std::filesystem::exists(dir / "twice-neo.json"));
}

TEST_F(FilmRecording, AScriptWithoutANameIsSkippedUntouched) {
    for (const Json& script : {Json::object(), Json{{"_film", ""}}, Json{{"_film", 3}}, Json::array({1})}) {
        // An unchanged sequence number shows that a skipped script sent no event to the surface.
        const auto seqBefore = run.lastSeq();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(lab.film(script, "classic", dir.path()).has_value());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "film: a script without a _film name was skipped\n");
        EXPECT_EQ(run.lastSeq(), seqBefore) << script;
    }
    // With the lab off the name is not read, so even a script that has one is skipped with the
    // same message.
    labEnabled = false;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(lab.film({{"_film", "x"}}, "classic", dir.path()).has_value());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "film: a script without a _film name was skipped\n");
    labEnabled = true;
    EXPECT_TRUE(emittedOf("film").empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(FilmRecording, TheScriptIsCopiedWhateverItsListsHold) {
    // Here "setup" is a string, "at" an object and "ms" a string. None of them stops the film, and
    // both lists reach the record unchanged.
    Recorded film = recordFilm(lab, dir.path(), {{"_film", "odd"}, {"ms", "long"}, {"setup", "none"}, {"at", {{"t", "view"}}}});
    EXPECT_EQ(unordered(film.record["script"]), unordered(Json{{"setup", "none"}, {"at", {{"t", "view"}}}}));
    // A length that is no number is 600 ms.
    EXPECT_EQ(film.summary["frames"], 73);
}

} // namespace
} // namespace notch
