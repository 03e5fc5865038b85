// The film options as the lab's makers give them: the real program in its
// snapshot mode, its lines, its exit status and the film folder it leaves.
#include "notch-surface/lab/FilmLab.h"
#include "platform/core/Json.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using platform::Json;
using vesk::test::ChildProcess;
using vesk::test::programPath;
using vesk::test::readFile;
using vesk::test::TempDir;
using vesk::test::writeFile;

// A run is slow on a loaded machine; it is waited for, never timed.
constexpr double runSeconds = 300;

struct Finished {
    std::vector<Json> lines;
    std::string errors;
    int status = -1;
};

Finished runFilms(const std::string& outDir, const std::vector<std::string>& filmArgs) {
    std::vector<std::string> args = {"--snapshot", outDir};
    args.insert(args.end(), filmArgs.begin(), filmArgs.end());
    ChildProcess child(programPath("notch-surface"), args);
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

TEST(FilmProgram, EveryTableNameIsAccepted) {
    std::string names;
    for (const auto* table : {&notch::FilmLab::builtins(), &notch::FilmLab::companionFilms()}) {
        for (const auto& script : *table) names += script["_film"].get<std::string>() + ",";
    }
    TempDir dir;
    const std::string out = dir / "shots";
    Finished done = runFilms(out, {"--film", names, "--film-label", "nightly 12", "--film-design", "classic"});
    // The names are all known; until films are recorded the run ends with none.
    EXPECT_EQ(done.errors, "film: no film was rendered\n");
    EXPECT_EQ(done.status, 1);
    ASSERT_EQ(done.lines.size(), 1u);
    EXPECT_EQ(done.lines[0]["films"], 0);
    EXPECT_EQ(Json::parse(readFile(out + "/film/_index.json")), Json::parse(R"({"films":[],"label":"nightly 12"})"));
}

} // namespace
