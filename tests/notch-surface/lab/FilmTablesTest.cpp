/*
 * Checks the built-in film scripts in two ways: as data, and by playing their events on a real
 * surface. The data tests find a script by name, gather its events by type from `setup` and `at`,
 * and compare frames, counts and texts with values written out here. The playing tests send a
 * script through the rig's lab, which returns a caption for each event, and then read the
 * captions, the compose field and the surface's snapshot. Films share one surface within a test,
 * so each play first brings it back to rest.
 */
#include "notch-surface/lab/FilmLab.h"
#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "platform/core/Text.h"
#include "tests/notch-surface/lab/FilmRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace notch {
namespace {

using platform::Json;
using Film = FilmLab;

// The last frame the recording loop reaches: the length, or one past the last event.
double lastFrame(const Json& script) {
    // Starting at -1 makes a script without timed events end at its own length, since last + 1 is
    // then 0. An event on or after the final frame pushes the end to one frame past it, so that
    // the event is still followed by a frame.
    double last = -1;
    for (const auto& event : script["at"]) last = std::max(last, Film::frameOf(event));
    return std::max(Film::lengthFrame(script), last + 1);
}

// The pointer leads into the table itself and stays good because the tables are handed out as the
// same object at each call. An unknown name gives null, and the tests dereference the result
// directly, so a renamed film has to be renamed in them as well.
const Json* named(const std::vector<Json>& table, const std::string& name) {
    for (const auto& script : table) {
        if (script["_film"] == name) return &script;
    }
    return nullptr;
}

// Copies come back with the setup events first and then the timed ones, both in table order and
// not sorted by frame. Tests that use an index, or back(), depend on that order.
std::vector<Json> eventsOf(const Json& script, const std::string& t) {
    std::vector<Json> found;
    for (const char* list : {"setup", "at"}) {
        for (const auto& event : script[list]) {
            if (event.value("t", "") == t) found.push_back(event);
        }
    }
    return found;
}

// The rig, for playing the tables' events on a real surface.
using FilmTables = FilmRig;

// A film's events applied in their order, frame by frame but without stepping
// the surface between frames, from the rest the film loop starts from; the
// captions of the timed events.
std::vector<std::string> play(FilmLab& lab, Surface& surface, const Json& script, const std::string& design) {
    // The prefix has to be set before any event is applied, because the turn ids are built from
    // it: turn "a" of queued-submit in classic becomes "film-queued-submit-classic-a".
    lab.turnPrefix = "film-" + script["_film"].get<std::string>() + "-" + design;
    surface.handle({{"t", "config"}, {"tokens", {{"design", design}, {"reducedMotion", false}}}});
    // The surface may still hold what the film before left on it. Key state and composed text are
    // cleared before the dormant view goes in, so that the setup starts from rest.
    surface.endKeyIfNeeded();
    surface.clearCompose();
    lab.apply({{"t", "view"}, {"turnId", "rest"}, {"state", "dormant"}, {"payload", Json::object()}});
    // Captions of setup events are dropped; callers get one caption for each timed event.
    for (const auto& event : script["setup"]) lab.apply(event);
    std::vector<Json> timed(script["at"].begin(), script["at"].end());
    // The sort has to be stable: events on the same frame must keep their table order, as in
    // dict-busy, where the level of frame 20 comes before the view of frame 20.
    std::stable_sort(timed.begin(), timed.end(),
                     [](const Json& a, const Json& b) { return Film::frameOf(a) < Film::frameOf(b); });
    std::vector<std::string> captions;
    for (const auto& event : timed) captions.push_back(lab.apply(event));
    return captions;
}

// One view with `typeRow` true is enough, whether it comes in the setup or later. A view without
// the key counts as having no row.
bool wantsRow(const Json& script) {
    for (const auto& view : eventsOf(script, "view")) {
        if (view["payload"].value("typeRow", false)) return true;
    }
    return false;
}

TEST_F(FilmTables, NamesOrderKeysAndLastFramesOfEveryFilm) {
    // `last` is the length in frames at 120 a second, as long as no event falls later: 950 ms
    // gives 114, and 760 ms gives 91.2, which lands on 91.
    struct Case {
        const char* name;
        double ms;
        double last;
    };
    const std::vector<Case> builtins = {
        {"compose-wrap", 950, 114},      {"stream-wrap", 800, 96},
        {"queued-lands", 600, 72},       {"queued-submit", 650, 78},
        {"queued-submit-long", 650, 78}, {"queued-brighten", 400, 48},
        {"stream-6", 760, 91},           {"send-1line", 650, 78},
        {"send-3line", 700, 84},         {"send-keep-typing", 700, 84},
        {"wrap-keep-typing", 700, 84},   {"error-row-wrap", 900, 108},
        {"error-lands-typing", 650, 78}, {"error-enter", 650, 78},
        {"thread-wrap", 700, 84},        {"reader", 950, 114},
        {"status-swap", 600, 72},        {"status-island", 700, 84},
        {"status-compose", 500, 60},     {"status-burst", 600, 72},
        {"burst-taken", 1100, 132},      {"burst-taken-stream", 700, 84},
        {"burst-taken-island", 700, 84}, {"burst-taken-thread", 700, 84},
        {"burst-taken-long", 700, 84},   {"dict-land", 1700, 204},
        {"dict-busy", 1300, 156},        {"dict-enter-send", 1200, 144},
        {"dict-wrap-4", 1100, 132},
    };
    const std::vector<Case> companion = {
        {"cmp-rest-hover", 1300, 156},   {"cmp-hover-panel", 900, 108}, {"cmp-panel-dictate", 900, 108},
        {"cmp-panel-live", 1000, 120},   {"cmp-ptt-live", 900, 108},    {"cmp-live-ended", 1100, 132},
        {"cmp-status-cross", 1200, 144}, {"cmp-live-cards", 1200, 144}, {"cmp-hide", 1500, 180},
    };
    // Both tables go through the same checks and differ in their key set: companion films name
    // their design, the built-in ones must not.
    for (const auto& [table, cases, keys] :
         {std::tuple{&Film::builtins(), &builtins, std::set<std::string>{"_film", "ms", "setup", "at"}},
          std::tuple{&Film::companionFilms(), &companion, std::set<std::string>{"_film", "ms", "setup", "at", "design"}}}) {
        // This stops the test on a difference, since the loop below indexes the table by the
        // position of the expected case.
        ASSERT_EQ(table->size(), cases->size());
        for (std::size_t i = 0; i < cases->size(); ++i) {
            const Json& script = (*table)[i];
            const Case& c = (*cases)[i];
            EXPECT_EQ(script["_film"], c.name) << i;
            // Comparing whole sets catches an extra or misspelled key as well as a missing one.
            std::set<std::string> have;
            for (const auto& [key, value] : script.items()) have.insert(key);
            EXPECT_EQ(have, keys) << c.name;
            // An integer 950 would pass the comparison that follows, so the floating type is
            // checked separately.
            EXPECT_TRUE(script["ms"].is_number_float()) << c.name;
            EXPECT_EQ(script["ms"], c.ms) << c.name;
            EXPECT_EQ(lastFrame(script), c.last) << c.name;
            EXPECT_TRUE(script["setup"].is_array());
            EXPECT_FALSE(script["at"].empty()) << c.name;
            for (const auto& event : script["at"]) EXPECT_TRUE(event.contains("ms") || event.contains("frame")) << c.name;
            // Whole, so a film record can carry it.
            EXPECT_TRUE(platform::writeJson(script)) << c.name;
            if (table == &Film::companionFilms()) {
                EXPECT_EQ(script["design"], "companion");
            }
        }
    }
    // Both calls must give the same object, which is what lets `named` hand out pointers into it.
    EXPECT_EQ(&Film::builtins(), &Film::builtins());
}

TEST_F(FilmTables, BackspacesTakeBackWhatTheFilmTyped) {
    // The counts are in graphemes, what a reader sees as one character, and not in bytes.
    // compose-wrap takes back both tails, 123 in all, and error-row-wrap just the first, 42.
    for (const auto& [name, count, typedDuringFilm] :
         {std::tuple{"compose-wrap", 123, std::string(Film::wrapTail1) + std::string(Film::wrapTail2)},
          std::tuple{"error-row-wrap", 42, std::string(Film::wrapTail1)}}) {
        const Json& script = *named(Film::builtins(), name);
        auto backspaces = eventsOf(script, "backspace");
        ASSERT_EQ(backspaces.size(), 1u) << name;
        EXPECT_EQ(backspaces[0]["count"], count);
        EXPECT_EQ(platform::graphemeCount(typedDuringFilm), static_cast<std::size_t>(count));
        std::string typedInFilm;
        // Only `at` is searched. Text typed in the setup is the part that must remain after the
        // backspaces.
        for (const auto& event : script["at"]) {
            if (event["t"] == "type") typedInFilm += event["text"].get<std::string>();
        }
        EXPECT_EQ(typedInFilm, typedDuringFilm) << name;
    }
}

TEST_F(FilmTables, LevelRunsStartInTheMiddleAndStayInTheirBand) {
    struct Case {
        const char* name;
        int count;
        int firstFrame;
    };
    // Each run has one level per frame without gaps: 45 levels from frame 8 make dict-land's run
    // end at frame 52.
    for (const Case& c :
         {Case{"dict-land", 45, 8}, Case{"dict-busy", 26, 6}, Case{"dict-enter-send", 18, 6}, Case{"dict-wrap-4", 12, 6}}) {
        auto levels = eventsOf(*named(Film::builtins(), c.name), "composeLevel");
        ASSERT_EQ(levels.size(), static_cast<std::size_t>(c.count)) << c.name;
        // The middle of the band checked below: (0.25 + 0.80) / 2 is 0.525. The tolerance allows
        // for floating-point rounding.
        EXPECT_NEAR(levels[0]["level"].get<double>(), 0.525, 1e-12);
        for (int i = 0; i < c.count; ++i) {
            const auto& level = levels[static_cast<std::size_t>(i)];
            EXPECT_EQ(level["frame"], i + c.firstFrame) << c.name;
            EXPECT_EQ(level["captureId"], "$mic");
            EXPECT_GE(level["level"].get<double>(), 0.25);
            EXPECT_LE(level["level"].get<double>(), 0.80);
        }
    }
    // The working line of frame 20 comes after that frame's level: one frame keeps table order.
    const Json& busy = *named(Film::builtins(), "dict-busy");
    std::vector<std::string> atTwenty;
    for (const auto& event : busy["at"]) {
        // Going through frameOf puts events timed in milliseconds and events given by frame on the
        // same scale.
        if (Film::frameOf(event) == 20) atTwenty.push_back(event["t"]);
    }
    EXPECT_EQ(atTwenty, (std::vector<std::string>{"composeLevel", "view"}));
}

TEST_F(FilmTables, TheReaderGrowsItsReplyAndStopsStreamingLast) {
    auto views = eventsOf(*named(Film::builtins(), "reader"), "view");
    ASSERT_EQ(views.size(), 3u);
    std::vector<std::size_t> lengths;
    for (const auto& view : views) lengths.push_back(platform::graphemeCount(view["payload"]["replyText"].get<std::string>()));
    // The reply grows with each view. A shorter later text would make the reader shrink in the
    // middle of the film.
    EXPECT_EQ(lengths, (std::vector<std::size_t>{815, 1141, 1303}));
    EXPECT_EQ(views[0]["payload"]["streaming"], true);
    EXPECT_EQ(views[1]["payload"]["streaming"], true);
    // The last view ends the streaming by leaving the key out, not by setting it to false.
    EXPECT_FALSE(views[2]["payload"].contains("streaming"));
    EXPECT_EQ(views[2]["payload"]["queued"][0]["id"], "q1");
    auto scrolls = eventsOf(*named(Film::builtins(), "reader"), "scroll");
    ASSERT_EQ(scrolls.size(), 3u);
    EXPECT_TRUE(scrolls[1]["to"].is_number_integer());
}

TEST_F(FilmTables, TurnsQueuedIdsRowsAndDesigns) {
    std::set<std::string> noRow;
    for (const auto& script : Film::builtins()) {
        EXPECT_FALSE(script.contains("design"));
        if (!wantsRow(script)) noRow.insert(script["_film"]);
        for (const auto& view : eventsOf(script, "view")) {
            // Scripts use short turn names, and the lab's prefix makes them distinct for each film
            // and design when they are played.
            const std::string turn = view["turnId"];
            EXPECT_TRUE(turn == "a" || turn == "b" || turn == "c") << script["_film"];
        }
    }
    // An exact set, so a film that gains or loses its type row has to be entered or removed here.
    EXPECT_EQ(noRow, (std::set<std::string>{"status-island", "status-burst", "burst-taken-island"}));

    // A line sent with Return is acknowledged and queued under the id it was queued with.
    for (const char* name : {"queued-submit", "queued-submit-long", "dict-busy"}) {
        const Json& script = *named(Film::builtins(), name);
        ASSERT_EQ(eventsOf(script, "typeSubmitAck").size(), 1u) << name;
        // The id does not exist until Return is pressed in the playing film, so the script carries
        // "$enter" in its place. The acknowledgement and the queued entry must use the same mark
        // to end up with the same id.
        EXPECT_EQ(eventsOf(script, "typeSubmitAck")[0]["clientId"], "$enter");
        EXPECT_EQ(eventsOf(script, "view").back()["payload"]["queued"][0]["id"], "$enter") << name;
    }
    const Json& submitLong = *named(Film::builtins(), "queued-submit-long");
    EXPECT_EQ(eventsOf(submitLong, "type")[0]["text"], Film::queuedLong);
}

TEST_F(FilmTables, CompanionFilmsLandOnTheirFrames) {
    const Json& ended = *named(Film::companionFilms(), "cmp-live-ended");
    // Fractions go to the nearest frame: 39.6 becomes 40, where cutting off would give 39.
    EXPECT_EQ(Film::frameOf(ended["at"][1]), 40); // 39.6
    EXPECT_EQ(ended["at"][1]["payload"]["companion"]["status"]["text"], "Call ended 0:53 \u00B7 1 done");
    const Json& live = *named(Film::companionFilms(), "cmp-panel-live");
    // This event is placed by `frame` directly, so no conversion from milliseconds is involved.
    EXPECT_FALSE(live["at"][0].contains("ms"));
    EXPECT_EQ(Film::frameOf(live["at"][0]), 2);
    EXPECT_EQ(Film::frameOf(live["at"][1]), 54);
    EXPECT_EQ(live["at"][0]["payload"]["companion"]["live"], Film::cmpLive("connecting", "Connecting", false, true));

    const Json& cards = *named(Film::companionFilms(), "cmp-live-cards");
    const Json& speaking = cards["at"][1]["payload"]["companion"];
    EXPECT_EQ(speaking["face"], "speaking");
    ASSERT_EQ(speaking["live"]["cards"].size(), 2u);
    // The second card is listed before the first. The view before this one holds the first card
    // alone.
    EXPECT_EQ(speaking["live"]["cards"][0], Film::cmpCards()[1]);
    EXPECT_EQ(speaking["live"]["cards"][1]["title"], "Moved to Thu 9:00 AM");
    EXPECT_EQ(platform::graphemeCount(speaking["live"]["cards"][1]["sub"].get<std::string>()), 23u);
    EXPECT_EQ(cards["at"][0]["payload"]["companion"]["live"]["cards"], Json::array({Film::cmpCards()[0]}));

    const Json& dictate = *named(Film::companionFilms(), "cmp-panel-dictate");
    std::vector<std::size_t> pieces;
    for (const auto& event : eventsOf(dictate, "type"))
        pieces.push_back(platform::graphemeCount(event["text"].get<std::string>()));
    // The dictated text arrives in three pieces, and their order matters as much as their lengths.
    EXPECT_EQ(pieces, (std::vector<std::size_t>{52, 62, 47}));

    const Json& hide = *named(Film::companionFilms(), "cmp-hide");
    EXPECT_EQ(hide["at"][0]["payload"]["hidden"], true);
    EXPECT_EQ(hide["at"][0]["payload"]["bodyOut"], true);
    const Json& ptt = *named(Film::companionFilms(), "cmp-ptt-live");
    EXPECT_EQ(platform::graphemeCount(ptt["setup"][0]["payload"]["companion"]["ptt"]["ghost"].get<std::string>()), 5u);
    for (const auto& script : Film::companionFilms()) {
        // Each view of a companion film carries the full key set again, including views that
        // change something else.
        for (const auto& view : eventsOf(script, "view")) EXPECT_EQ(view["payload"]["companion"]["keys"], Film::cmpKeys());
    }
}

TEST_F(FilmTables, EveryEventOfEveryFilmFindsItsTarget) {
    for (const auto* table : {&Film::builtins(), &Film::companionFilms()}) {
        for (const auto& script : *table) {
            // Built-in films have no design of their own and are played in classic.
            const std::string design = script.value("design", "classic");
            for (const auto& caption : play(lab, machine.surface, script, design)) {
                EXPECT_FALSE(caption.empty()) << script["_film"];
                // A caption containing "(no " is how an event without its target shows up, for
                // example after a row or field was renamed. An empty caption is refused as well.
                EXPECT_EQ(caption.find("(no "), std::string::npos) << script["_film"] << ": " << caption;
            }
        }
    }
}

TEST_F(FilmTables, PlayedThroughTheFieldsEndAsTheFilmsSay) {
    for (const char* name : {"compose-wrap", "error-row-wrap"}) {
        play(lab, machine.surface, *named(Film::builtins(), name), "classic");
        // The field is reached through a pointer, so this has to hold before the text is read.
        // What remains is the head, because the film's backspaces take back just the tails it
        // typed.
        ASSERT_TRUE(machine.surface.composeField()) << name;
        EXPECT_EQ(machine.surface.composeField()->string(), Film::wrapHead) << name;
    }
    for (const char* name : {"queued-submit", "queued-submit-long"}) {
        auto captions = play(lab, machine.surface, *named(Film::builtins(), name), "classic");
        EXPECT_EQ(captions, (std::vector<std::string>{"enter", "typeSubmitAck", "view reply a queued 1"})) << name;
        // Read after the play, since the surface sets it when the line is submitted. The check
        // below shows that "$enter" was replaced by this id in the queued entry.
        const std::string id = machine.surface.composeEditing().lastQueuedSubmitId;
        EXPECT_FALSE(id.empty());
        EXPECT_EQ(machine.surface.snapshot().payload["queued"][0]["id"], id) << name;
        // The gate must stand on the film's own prefixed turn, not on the "rest" turn that `play`
        // begins with.
        EXPECT_EQ(SurfaceLabAccess::gate(machine.surface).turnId, "film-" + std::string(name) + "-classic-a");
    }
    auto dictated = play(lab, machine.surface, *named(Film::builtins(), "dict-land"), "classic");
    EXPECT_EQ(dictated.front(), "mic press (opening)");
    // Here the text comes from dictation, not from typed keys, and the field must hold the whole
    // sentence and nothing else.
    EXPECT_EQ(machine.surface.composeField()->string(), Film::dictSentence);
}

} // namespace
} // namespace notch
