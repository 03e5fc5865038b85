// The film options as the lab's makers give them: the real program in its
// snapshot mode, its lines, its exit status and the film folder it leaves.
#include "notch-surface/lab/FilmLab.h"
#include "platform/core/Json.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using platform::Json;
using vesk::test::ChildProcess;
using vesk::test::programPath;
using vesk::test::readFile;
using vesk::test::TempDir;
using vesk::test::writeFile;

// A run is slow on a loaded machine (every film under the sanitizer, beside other
// work, takes over ten minutes); it is waited for, never timed.
constexpr double runSeconds = 1500;

struct Finished {
    std::vector<Json> lines;
    std::string errors;
    int status = -1;
};

Finished runFilms(const std::string& outDir, const std::vector<std::string>& filmArgs, ChildProcess::Options options = {}) {
    std::vector<std::string> args = {"--snapshot", outDir};
    args.insert(args.end(), filmArgs.begin(), filmArgs.end());
    ChildProcess child(programPath("notch-surface"), args, std::move(options));
    child.closeStdin();
    Finished done;
    for (const auto& text : child.readAllLines(runSeconds)) {
        auto line = platform::parseJsonLine(text);
        if (line && line->value("t", "") != "log") done.lines.push_back(*line);
    }
    done.status = child.wait(runSeconds).value_or(-1);
    done.errors = child.stderrText();
    return done;
}

TEST(FilmProgram, EveryRefusalIsOneFilmLineAndStatusOneWithNothingRecorded) {
    TempDir dir;
    writeFile(dir / "unsafe.json", R"([{"_film":"fine"},{"_film":"../escape","ms":100}])");
    writeFile(dir / "design.json", R"({"_film":"fine","design":".hidden"})");
    writeFile(dir / "long.json", R"({"_film":"slow","at":[{"t":"type","text":"x","ms":60100}]})");
    writeFile(dir / "broken.json", R"({"_film":)");
    std::string big = "[]";
    big.resize(8 * 1024 * 1024 + 1, ' ');
    writeFile(dir / "big.json", big);
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    for (const Case& c : {
             Case{{"--film", "reader,no-such-film,stream-6"}, "film: no built-in film named no-such-film\n"},
             Case{{"--film", "READER"}, "film: no built-in film named READER\n"},
             Case{{"--film", dir / "missing.json"}, "film: cannot read script " + (dir / "missing.json") + "\n"},
             Case{{"--film", dir / "broken.json"}, "film: cannot read script " + (dir / "broken.json") + "\n"},
             Case{{"--film", dir / "big.json"}, "film: cannot read script " + (dir / "big.json") + "\n"},
             Case{{"--film", dir / "unsafe.json"}, "film: unsafe film name ../escape\n"},
             Case{{"--film", dir / "design.json"}, "film: unsafe film name .hidden\n"},
             Case{{"--film", dir / "long.json"}, "film: slow: longer than 60 s\n"},
         }) {
        const std::string out = dir / "shots";
        Finished done = runFilms(out, c.args);
        EXPECT_EQ(done.status, 1) << c.args[1];
        EXPECT_EQ(done.errors, c.error);
        EXPECT_TRUE(done.lines.empty()) << c.args[1];
        EXPECT_FALSE(std::filesystem::exists(out + "/film")) << c.args[1];
    }

    // The film folder cannot be made: its name is taken by a file.
    const std::string out = dir / "taken";
    std::filesystem::create_directory(out);
    writeFile(out + "/film", "a file");
    Finished done = runFilms(out, {"--film", "reader"});
    EXPECT_EQ(done.status, 1);
    EXPECT_EQ(done.errors, "film: cannot create " + out + "/film: Not a directory\n");
    EXPECT_TRUE(done.lines.empty());
    EXPECT_EQ(readFile(out + "/film"), "a file");
}

TEST(FilmProgram, RequestsWithoutAFilmWriteAnEmptyIndexAndSaySo) {
    TempDir dir;
    writeFile(dir / "numbers.json", "[1, 2, 3]");
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--film", ","},
             {"--film", dir / "numbers.json", "--film-design", "neo"},
         }) {
        const std::string out = dir / "shots";
        Finished done = runFilms(out, args);
        EXPECT_EQ(done.status, 1) << args[1];
        EXPECT_EQ(done.errors, "film: no film was rendered\n");
        ASSERT_EQ(done.lines.size(), 1u) << args[1];
        EXPECT_EQ(done.lines[0], (Json{{"t", "snapshot"}, {"done", true}, {"dir", out}, {"films", 0}}));
        EXPECT_EQ(readFile(out + "/film/_index.json"), "{\n  \"films\": [],\n  \"label\": \"\"\n}\n");
        std::filesystem::remove_all(out);
    }
}

std::vector<Json> filmLines(const Finished& done) {
    std::vector<Json> lines;
    for (const auto& line : done.lines) {
        if (line.value("t", "") == "film") lines.push_back(line);
    }
    return lines;
}

const std::vector<std::string> filmLineKeys = {"t",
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
                                               "law"};

// The pixel size a PNG's header gives.
std::pair<std::uint32_t, std::uint32_t> pngSize(const std::string& path) {
    const std::string bytes = readFile(path).substr(0, 24);
    if (bytes.size() < 24) return {0, 0};
    auto word = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = at; i < at + 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
        return value;
    };
    return {word(16), word(20)};
}

// The sheet holds its cells in up to four columns, each as wide and high as the
// band every frame's bar and target fit in, with its margins. The record's
// values are rounded to a tenth of a point, so each column or row may be a
// tenth of a pixel off.
void expectSheetSized(const std::string& path, const Json& frames, int cells, const std::string& stem) {
    double left = 1e9, right = -1e9, height = 0;
    for (const auto& frame : frames) {
        const Json& bar = frame["bar"];
        const Json& target = frame["target"];
        left = std::min({left, bar["x"].get<double>(), target["x"].get<double>()});
        right = std::max(
            {right, bar["x"].get<double>() + bar["w"].get<double>(), target["x"].get<double>() + target["w"].get<double>()});
        height = std::max({height, bar["h"].get<double>(), target["h"].get<double>()});
    }
    const double cellW = right + 24 - std::max(left - 24, 0.0);
    const double cellH = height + 30;
    const int cols = std::min(cells, 4);
    const int rows = (cells + cols - 1) / cols;
    const auto [w, h] = pngSize(path);
    EXPECT_NEAR(w, 2 * (32 + cols * cellW + (cols - 1) * 10), 1 + 0.1 * cols) << stem;
    EXPECT_NEAR(h, 2 * (118 + rows * (cellH + 30) + (rows - 1) * 10), 1 + 0.1 * rows) << stem;
}

// A film's line, its summary in the index and its record agree, and its laws
// agree with its counts.
void expectFilmAgrees(const Json& line, const Json& summary, const std::string& filmDir) {
    const std::string stem = line["film"].get<std::string>();
    std::vector<std::string> keys;
    for (const auto& [key, value] : line.items()) keys.push_back(key);
    EXPECT_EQ(keys, filmLineKeys) << stem;
    EXPECT_EQ(summary["film"], stem);
    for (const auto& key : filmLineKeys) {
        if (key != "t") {
            EXPECT_EQ(nlohmann::json::parse(line[key].dump()), nlohmann::json::parse(summary[key].dump())) << stem << " " << key;
        }
    }
    const bool companion = stem.ends_with("-companion");
    const std::size_t faceKeys = summary.contains("maxThumbStepPt") ? 5 : 3;
    EXPECT_EQ(summary.size(), companion ? 54 + faceKeys : 54u) << stem;
    const Json& law = summary["law"];
    EXPECT_EQ(law["geometryOnTheSpring"],
              summary["barJumps"] == 0 && summary["rowJumps"] == 0 && summary["discJumps"] == 0 && summary["textJumps"] == 0)
        << stem;
    EXPECT_EQ(law["cropStays0"], summary["cropFrames"] == 0) << stem;
    EXPECT_EQ(law["alphaStays1"].get<bool>(), summary["blankFrames"] == 0) << stem;
    EXPECT_EQ(law["readerStaysPut"], summary["readerJumps"] == 0) << stem;
    EXPECT_EQ(law["linesCrossOver"], summary["lineJumps"] == 0) << stem;
    EXPECT_EQ(law["statusRowGlides"], summary["statusJumps"] == 0) << stem;
    EXPECT_EQ(law["statusRowUnderTheQuestion"], summary["statusOutOfOrderFrames"] == 0) << stem;
    EXPECT_EQ(law["micInkGlides"], summary["micJumps"] == 0) << stem;
    EXPECT_EQ(law.contains("faceStays1"), companion) << stem;

    const Json record = Json::parse(readFile(filmDir + "/" + stem + ".json"));
    const Json& frames = record["frames"];
    ASSERT_EQ(frames.size(), line["frames"].get<std::size_t>() + 1) << stem;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        ASSERT_EQ(frames[i]["k"], static_cast<std::int64_t>(i) - 1) << stem;
        EXPECT_GE(frames[i].size(), 24u) << stem << " " << i;
    }
    EXPECT_EQ(frames[0]["events"], Json::array({"settled start"})) << stem;
    std::vector<std::string> scriptKeys;
    for (const auto& [key, value] : record["script"].items()) scriptKeys.push_back(key);
    EXPECT_EQ(scriptKeys, (std::vector<std::string>{"at", "setup"})) << stem;
    expectSheetSized(filmDir + "/" + stem + ".png", frames, line["cells"].get<int>(), stem);
}

TEST(FilmProgram, EveryTableNameIsRecordedInTheDesignAsked) {
    std::string names;
    std::vector<std::string> stems;
    for (const auto* table : {&notch::FilmLab::builtins(), &notch::FilmLab::companionFilms()}) {
        for (const auto& script : *table) {
            const std::string name = script["_film"].get<std::string>();
            names += name + ",";
            stems.push_back(name + "-" + script.value("design", "classic"));
        }
    }
    TempDir dir;
    const std::string out = dir / "shots";
    Finished done = runFilms(out, {"--film", names, "--film-label", "nightly 12", "--film-design", "classic"});
    EXPECT_EQ(done.errors, "");
    EXPECT_EQ(done.status, 0);
    std::vector<std::string> recorded;
    for (const auto& line : filmLines(done)) recorded.push_back(line["film"].get<std::string>());
    EXPECT_EQ(recorded, stems);
    EXPECT_EQ(done.lines.back(), (Json{{"t", "snapshot"}, {"done", true}, {"dir", out}, {"films", stems.size()}}));
    const Json index = Json::parse(readFile(out + "/film/_index.json"));
    EXPECT_EQ(index["label"], "nightly 12");
    ASSERT_EQ(index["films"].size(), stems.size());
    EXPECT_EQ(index["films"][0]["label"], "nightly 12");
    const auto lines = filmLines(done);
    for (std::size_t i = 0; i < lines.size(); ++i) expectFilmAgrees(lines[i], index["films"][i], out + "/film");
}

// The built-in films whose staging breaks a law by the surface's own rules, each with why.
// A move between two companion shapes keeps its content only when neither is the
// panel; opening the panel from the hover, or leaving it for a live call, blanks
// the content and fades it back in once the shape is within 45 % of its move, so
// the content is faded on those frames and, growing into the panel, the row
// stands below the still-growing clip for the first faint frames of the fade.
const std::set<std::pair<std::string, std::string>> expectedBreaks = {
    {"cmp-hover-panel-companion", "alphaStays1"},
    {"cmp-hover-panel-companion", "cropStays0"},
    {"cmp-panel-live-companion", "alphaStays1"},
};

// A request of `films` films, `companion` of them the companion's, recorded whole:
// each film's line agrees with the index, and every law holds but for the breaks
// the films are meant to show.
void expectRecorded(const std::string& request, std::size_t films, std::size_t companionFilms) {
    TempDir dir;
    const std::string out = dir / "shots";
    Finished done = runFilms(out, {"--film", request});
    EXPECT_EQ(done.status, 0);
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out + "/film")) files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 2 * films + 1);
    EXPECT_EQ(done.errors, "");
    const auto lines = filmLines(done);
    ASSERT_EQ(lines.size(), films);
    const Json index = Json::parse(readFile(out + "/film/_index.json"));
    ASSERT_EQ(index["films"].size(), films);
    std::size_t companion = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        companion += lines[i]["film"].get<std::string>().ends_with("-companion") ? 1 : 0;
        expectFilmAgrees(lines[i], index["films"][i], out + "/film");
    }
    EXPECT_EQ(companion, companionFilms);
    for (const auto& summary : index["films"]) {
        const std::string stem = summary["film"].get<std::string>();
        for (const auto& [law, holds] : summary["law"].items()) {
            const bool meant = expectedBreaks.count({stem, law}) != 0;
            EXPECT_EQ(holds.get<bool>(), !meant) << stem << " " << law;
        }
    }
}

TEST(FilmProgram, AllFilmsInBothDesigns) { expectRecorded("all", 67, 9); }

TEST(FilmProgram, TheCompanionFilms) { expectRecorded("companion", 9, 9); }

TEST(FilmProgram, LegalFilmsOfManyFramesAndLongNamesRecordWithTheirIndex) {
    TempDir dir;
    const std::string longName(240, 'n');
    // One event at frame 2,600: every fourth frame up to it is a cell, more
    // rows than one sheet's bitmap holds.
    writeFile(dir / "films.json", R"([{"_film":"late","at":[{"t":"view","turnId":"a","frame":2600}]},
                                      {"_film":")" +
                                      longName + R"(","ms":20}])");
    const std::string out = dir / "shots";
    Finished done = runFilms(out, {"--film", dir / "films.json", "--film-design", "classic"});
    EXPECT_EQ(done.status, 0);
    EXPECT_EQ(done.errors, "");
    const Json index = Json::parse(readFile(out + "/film/_index.json"));
    ASSERT_EQ(index["films"].size(), 2u);
    EXPECT_EQ(index["films"][0]["film"], "late-classic");
    EXPECT_GT(index["films"][0]["cells"].get<int>(), 600);
    EXPECT_EQ(index["films"][1]["film"], longName + "-classic");
    std::vector<std::string> sheets;
    for (const auto& entry : std::filesystem::directory_iterator(out + "/film")) {
        const std::string name = entry.path().filename();
        EXPECT_FALSE(name.starts_with(".")) << name;
        if (name.starts_with("late-classic") && name.ends_with(".png")) sheets.push_back(name);
    }
    std::sort(sheets.begin(), sheets.end());
    ASSERT_GE(sheets.size(), 2u);
    EXPECT_EQ(sheets.back(), "late-classic.png");
    EXPECT_EQ(sheets.front(), "late-classic.2.png");
    for (const auto& sheet : sheets) {
        const auto [w, h] = pngSize(out + "/film/" + sheet);
        EXPECT_GT(h, 0u) << sheet;
        EXPECT_LE(h, 16'384u) << sheet;
    }
    EXPECT_TRUE(std::filesystem::exists(out + "/film/" + longName + "-classic.png"));
    EXPECT_TRUE(std::filesystem::exists(out + "/film/" + longName + "-classic.json"));
}

// A name that leaves no room for the names its film could write (the record, the
// numbered parts of a sheet too tall for one bitmap) refuses the run before any
// film is recorded or any folder made.
TEST(FilmProgram, ANameTooLongForItsFilesRefusesTheRunAtOnce) {
    TempDir dir;
    struct Case {
        std::string film;
        std::string stem;
        std::string bytes;
    };
    const std::string sheetParts(242, 's'), record(248, 'r');
    for (const Case& c : {
             // 2,600 frames give up to 651 sheets: "….651.png" has 258 bytes.
             Case{R"({"_film":")" + sheetParts + R"(","at":[{"t":"view","turnId":"a","frame":2600}]})", sheetParts + "-classic",
                  "258"},
             // A short film has one sheet, but its record's name has 261 bytes.
             Case{R"([{"_film":"fine","ms":20},{"_film":")" + record + R"(","ms":20}])", record + "-classic", "261"},
         }) {
        writeFile(dir / "films.json", c.film);
        const std::string out = dir / "shots";
        Finished done = runFilms(out, {"--film", dir / "films.json", "--film-design", "classic"});
        EXPECT_EQ(done.status, 1);
        EXPECT_EQ(done.errors,
                  "film: " + c.stem + ": too long a name: its files' names could reach " + c.bytes + " bytes, more than 255\n");
        EXPECT_TRUE(filmLines(done).empty());
        EXPECT_FALSE(std::filesystem::exists(out + "/film"));
        std::filesystem::remove_all(out);
    }
}

TEST(FilmProgram, AScriptFileIsRecordedAndAFileThatCannotBeWrittenEndsTheRun) {
    TempDir dir;
    writeFile(dir / "two.json", R"([{"_film":"first","ms":50,"at":[{"t":"view","turnId":"a","ms":10}]},
                                    {"_film":"second","ms":50}])");
    struct Case {
        std::string blocked;
        std::vector<std::string> filmsTold;
        std::vector<std::string> written;
    };
    for (const Case& c : {
             // The second film's record cannot replace what stands at its name.
             Case{"second-neo.json", {"first-neo"}, {"first-neo.json", "first-neo.png"}},
             // The first film's sheet cannot be written: its record does not stay either.
             Case{"first-neo.png", {}, {}},
         }) {
        const std::string out = dir / "shots";
        std::filesystem::create_directories(out + "/film/" + c.blocked + "/kept");
        Finished done = runFilms(out, {"--film", dir / "two.json", "--film-design", "neo"});
        EXPECT_EQ(done.status, 1) << c.blocked;
        EXPECT_EQ(done.errors, "film: cannot write " + out + "/film/" + c.blocked + ": Is a directory\n");
        std::vector<std::string> told;
        for (const auto& line : filmLines(done)) told.push_back(line["film"].get<std::string>());
        EXPECT_EQ(told, c.filmsTold) << c.blocked;
        std::vector<std::string> written;
        for (const auto& entry : std::filesystem::directory_iterator(out + "/film")) {
            if (entry.is_regular_file()) written.push_back(entry.path().filename());
        }
        std::sort(written.begin(), written.end());
        EXPECT_EQ(written, c.written) << c.blocked;
        if (std::find(written.begin(), written.end(), "first-neo.json") != written.end()) {
            const Json record = Json::parse(readFile(out + "/film/first-neo.json"));
            EXPECT_EQ(record["frames"].size(), 8u);
            EXPECT_EQ(record["frames"][2]["events"], Json::array({"view reply a"}));
        }
        EXPECT_TRUE(std::filesystem::exists(out + "/film/" + c.blocked + "/kept"));
        std::filesystem::remove_all(out);
    }
}

// What a folder holds: each file's bytes by name, each folder's name with "/".
std::map<std::string, std::string> contentsOf(const std::string& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename();
        if (entry.is_directory()) {
            contents[name + "/"] = "";
        } else {
            contents[name] = readFile(entry.path());
        }
    }
    return contents;
}

// A run that fails on a film recorded before into the same folder leaves that
// folder as it was: the earlier record, sheet and index stand, byte for byte,
// whether the new sheet cannot be written (a file-size limit), or the new sheet
// or record cannot be put on its name (a folder stands there).
TEST(FilmProgram, ARunThatFailsLeavesTheEarlierRunsFilesAsTheyWere) {
    TempDir dir;
    writeFile(dir / "once.json", R"({"_film":"once","ms":50,"at":[{"t":"view","turnId":"a","ms":10}]})");
    constexpr long long sizeLimit = 128 * 1024;
    struct Case {
        std::string blocked; // a name turned into a folder after the first run
        std::optional<long long> sizeLimit;
        std::string failed;
        std::string reason;
    };
    for (const Case& c : {
             Case{"", sizeLimit, "once-classic.png", "File too large"},
             Case{"once-classic.png", std::nullopt, "once-classic.png", "Is a directory"},
             Case{"once-classic.json", std::nullopt, "once-classic.json", "Is a directory"},
         }) {
        const std::string out = dir / "shots";
        const std::string films = out + "/film";
        Finished first = runFilms(out, {"--film", dir / "once.json", "--film-design", "classic", "--film-label", "first"});
        ASSERT_EQ(first.status, 0) << first.errors;
        if (c.sizeLimit) {
            // The record fits under the limit, the sheet does not.
            ASSERT_LT(std::filesystem::file_size(films + "/once-classic.json"), *c.sizeLimit);
            ASSERT_GT(std::filesystem::file_size(films + "/once-classic.png"), *c.sizeLimit);
        }
        if (!c.blocked.empty()) {
            std::filesystem::remove(films + "/" + c.blocked);
            std::filesystem::create_directories(films + "/" + c.blocked + "/kept");
        }
        const auto before = contentsOf(films);

        ChildProcess::Options limited;
        limited.fileSizeLimit = c.sizeLimit;
        Finished again =
            runFilms(out, {"--film", dir / "once.json", "--film-design", "classic", "--film-label", "second"}, limited);
        EXPECT_EQ(again.status, 1) << c.failed;
        EXPECT_EQ(again.errors, "film: cannot write " + films + "/" + c.failed + ": " + c.reason + "\n");
        EXPECT_TRUE(filmLines(again).empty()) << c.failed;
        EXPECT_TRUE(contentsOf(films) == before) << c.failed;
        if (!c.blocked.empty()) {
            EXPECT_TRUE(std::filesystem::exists(films + "/" + c.blocked + "/kept"));
        }
        std::filesystem::remove_all(out);
    }
}

// The files of one film (its stem: the name up to its first dot), or the
// index: what `contents` holds of them. Temporaries fall under the empty stem.
std::map<std::string, std::map<std::string, std::string>> byFilm(const std::map<std::string, std::string>& contents) {
    std::map<std::string, std::map<std::string, std::string>> films;
    for (const auto& [name, bytes] : contents) films[name.substr(0, name.find('.'))][name] = bytes;
    return films;
}

// A run recording a film again over an earlier run's, stopped by SIGTERM before
// each step of its files' landing in turn, and after the last (the stand-in
// program sends it at the step asked): each design's sheets and record are all
// the earlier run's or all the new run's, and so is the index; nothing else
// stands, no temporary, and no file is lost.
TEST(FilmProgram, ARunStoppedByATerminationLeavesEachFilmsFilesFromOneRun) {
    TempDir dir;
    // The earlier film is long enough for two sheets, the new one has one: its
    // set takes the earlier second sheet away.
    writeFile(dir / "earlier.json", R"({"_film":"alpha","at":[{"t":"view","turnId":"a","frame":500}]})");
    writeFile(dir / "new.json", R"({"_film":"alpha","ms":50,"at":[{"t":"view","turnId":"a","ms":10}]})");
    const std::string out = dir / "shots";
    const std::string films = out + "/film";
    Finished first = runFilms(out, {"--film", dir / "earlier.json", "--film-label", "earlier"});
    ASSERT_EQ(first.status, 0) << first.errors;
    const auto earlier = contentsOf(films);
    ASSERT_TRUE(earlier.contains("alpha-classic.2.png") && earlier.contains("alpha-neo.2.png"));

    std::vector<std::map<std::string, std::string>> stopped;
    std::optional<std::map<std::string, std::string>> landed;
    for (int step = 1; !landed && step <= 64; ++step) {
        std::filesystem::remove_all(films);
        std::filesystem::create_directory(films);
        for (const auto& [name, bytes] : earlier) writeFile(films + "/" + name, bytes);
        ChildProcess child(programPath("notch_lab_landing_stop"),
                           {std::to_string(step), "--snapshot", out, "--film", dir / "new.json", "--film-label", "new"});
        child.closeStdin();
        (void)child.readAllLines(runSeconds);
        const std::optional<int> status = child.wait(runSeconds);
        ASSERT_TRUE(status == 0 || status == 128 + SIGTERM) << step << " " << child.stderrText();
        if (status == 0) {
            landed = contentsOf(films);
        } else {
            stopped.push_back(contentsOf(films));
        }
    }
    // The run ended by itself once asked to stop past its last step.
    ASSERT_TRUE(landed);
    ASSERT_FALSE(stopped.empty());
    const auto earlierFilms = byFilm(earlier), newFilms = byFilm(*landed);
    ASSERT_EQ(newFilms.size(), 3u);
    for (const auto& [stem, files] : newFilms) EXPECT_NE(files, earlierFilms.at(stem)) << stem;
    for (std::size_t i = 0; i < stopped.size(); ++i) {
        auto stems = byFilm(stopped[i]);
        for (const auto& [stem, files] : earlierFilms) stems.try_emplace(stem);
        for (const auto& [stem, files] : stems) {
            const bool fromEarlier = earlierFilms.contains(stem) && files == earlierFilms.at(stem);
            const bool fromNew = newFilms.contains(stem) && files == newFilms.at(stem);
            std::string names;
            for (const auto& [name, bytes] : files) names += " " + name;
            EXPECT_TRUE(fromEarlier || fromNew) << "stopped at step " << i + 1 << ": " << stem << ":" << names;
        }
    }
}

// The sheets of a film recorded again go with its earlier sheets beyond the new
// count: a film of six sheets, then three, then one. Names of other files that
// only begin as its sheets do stay.
TEST(FilmProgram, AFilmRecordedAgainTakesItsEarlierSheetsBeyondTheNewCountAway) {
    TempDir dir;
    const std::string out = dir / "shots";
    const std::string films = out + "/film";
    const std::vector<std::string> others = {"late-classic-b.png",     "late-classic.2x.png",    "late-classic.02.png",
                                             "late-classic.1.png",     "late-classic.2.png.txt", "late-classic.7",
                                             "late-classic.json.2.png"};
    // The film's own names in the folder: its record and sheets in order.
    auto filmNames = [&] {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(films)) {
            const std::string name = entry.path().filename();
            if (name.starts_with("late-classic") && std::find(others.begin(), others.end(), name) == others.end()) {
                names.insert(name);
            }
        }
        return names;
    };
    auto sheetsUpTo = [](int count) {
        std::set<std::string> names = {"late-classic.json", "late-classic.png"};
        for (int i = 2; i <= count; ++i) names.insert("late-classic." + std::to_string(i) + ".png");
        return names;
    };
    struct Case {
        int lastFrame;
        int sheets;
    };
    bool first = true;
    for (const Case& c : {Case{2600, 6}, Case{1200, 3}, Case{4, 1}}) {
        writeFile(dir / "late.json",
                  R"({"_film":"late","at":[{"t":"view","turnId":"a","frame":)" + std::to_string(c.lastFrame) + "}]}");
        Finished done = runFilms(out, {"--film", dir / "late.json", "--film-design", "classic"});
        ASSERT_EQ(done.status, 0) << done.errors;
        EXPECT_EQ(filmNames(), sheetsUpTo(c.sheets)) << c.lastFrame;
        if (first) {
            for (const auto& name : others) writeFile(films + "/" + name, name);
            first = false;
        }
        for (const auto& name : others) EXPECT_EQ(readFile(films + "/" + name), name) << c.lastFrame;
    }
}

} // namespace
