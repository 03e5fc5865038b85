/*
 * Checks the way from command-line arguments to finished films. readFilmRequest turns the
 * arguments into a request of scripts, designs and a label, or into a failure text. FilmLab::run
 * then refuses unsafe or overlong scripts, makes the film folder, records each script in each
 * design and writes the index. A failure during the run prints one "film:" line and exits with
 * status 1, so those cases are death tests whose child process works in the parent's folder, where
 * the parent can check what is left.
 */
#include "notch-surface/lab/FilmRequest.h"
#include "notch-surface/wire/RunMode.h"
#include "platform/fs/FaultInjection.h"
#include "tests/notch-surface/lab/FilmRig.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace notch {
namespace {

using platform::Json;
using vesk::test::readFile;
using vesk::test::TempDir;
using vesk::test::writeFile;

// A script without a name shows as "?". The entries must be objects, and a name must be a string,
// because value() throws on other types.
std::vector<std::string> namesOf(const std::vector<Json>& scripts) {
    std::vector<std::string> names;
    for (const auto& script : scripts) names.push_back(script.value("_film", std::string("?")));
    return names;
}

// The order matters: the built-in films come first and the companion films after them, as a bare
// "--film" must list them.
std::vector<std::string> allNames() {
    auto names = namesOf(FilmLab::builtins());
    for (const auto& name : namesOf(FilmLab::companionFilms())) names.push_back(name);
    return names;
}

// The request, the run and its two services, on the rig's surface.
struct FilmRequest : FilmRig {
    // parentFolder() never overwrites the variable. If it were left set, the next test in this
    // process would be given this test's folder, which is gone by then.
    void TearDown() override {
        ::unsetenv(parentFolderVariable);
        FilmRig::TearDown();
    }
    // A death test's child runs the test again from its start, in a folder of
    // its own: this names the parent's folder, which the child inherits, so
    // the parent sees what the child left there.
    std::string parentFolder() const {
        ::setenv(parentFolderVariable, dir.path().c_str(), 0);
        // Reads the variable back instead of returning dir.path(). The two agree in the parent,
        // but in the child only the variable names the folder that the parent will look into.
        return ::getenv(parentFolderVariable);
    }
    static constexpr const char* parentFolderVariable = "VESK_FILM_TEST_PARENT_FOLDER";

    FilmLab labIn(const std::string& outDir) {
        return FilmLab{machine.surface, outDir, "", [this] { return run.nextSeq(); }, run.compositor()};
    }
};

TEST_F(FilmRequest, SelectionsDesignsAndLabelsFromTheCommandLine) {
    const std::vector<std::string> both = {"classic", "neo"};
    // One command line and the request it must give. The label is empty when none is given.
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> names;
        std::vector<std::string> designs;
        std::string label;
    };
    const auto companion = namesOf(FilmLab::companionFilms());
    // Of a repeated option only the first counts, and a following word that starts with "--" is
    // not taken as its value. Commas split a selection, empty parts are dropped and duplicates
    // stay, so "stream-6,,cmp-hide,stream-6," gives three names, while "," gives a request without
    // scripts and not a failure. A design that is not matched exactly, such as "Neo", means both.
    for (const Case& c : {
             Case{{"--film"}, allNames(), both, ""},
             Case{{"--film", "all", "--film-label", "run 7"}, allNames(), both, "run 7"},
             Case{{"--film", "--film-design", "neo"}, allNames(), {"neo"}, ""},
             Case{{"--film", "--film", "reader"}, allNames(), both, ""}, // only the first "--film" counts
             Case{{"--film", "companion", "--film-design", "companion"}, companion, {"companion"}, ""},
             Case{{"--film", "stream-6,,cmp-hide,stream-6,"}, {"stream-6", "cmp-hide", "stream-6"}, both, ""},
             Case{{"--film", ","}, {}, both, ""},
             Case{{"--film", ",,,"}, {}, both, ""},
             Case{{"--film", "reader", "--film-design", "classic"}, {"reader"}, {"classic"}, ""},
             Case{{"--film", "reader", "--film-design", "both"}, {"reader"}, both, ""},
             Case{{"--film", "reader", "--film-design", "Neo"}, {"reader"}, both, ""},
             Case{{"--film", "reader", "--film-design"}, {"reader"}, both, ""},
             Case{{"--film-design", "neo", "--film-design", "classic", "--film", "reader"}, {"reader"}, {"neo"}, ""},
             Case{{"--film", "reader", "--film-label", "--film"}, {"reader"}, both, ""},
             Case{{"--film-label", "first", "--film", "reader", "--film-label", "second"}, {"reader"}, both, "first"},
         }) {
        FilmAsk ask = readFilmRequest(c.args);
        // Stops here on failure because the checks below dereference the request.
        ASSERT_TRUE(ask.request) << c.args[0];
        EXPECT_FALSE(ask.failure);
        EXPECT_EQ(namesOf(ask.request->scripts), c.names) << c.args.size();
        EXPECT_EQ(ask.request->designs, c.designs) << c.args.size();
        EXPECT_EQ(ask.request->label, c.label);
    }
    // No "--film": no film mode at all.
    FilmAsk none = readFilmRequest({"--snapshot", "/tmp/x", "--film-design", "neo"});
    // Neither a request nor a failure is the third outcome: the program was not asked to film, and
    // the other film options alone do not change that.
    EXPECT_FALSE(none.request);
    EXPECT_FALSE(none.failure);
}

TEST_F(FilmRequest, EveryTableNameIsFoundAndAnUnknownOneEndsTheRequest) {
    for (const auto& name : allNames()) {
        FilmAsk ask = readFilmRequest({"--film", name});
        ASSERT_TRUE(ask.request) << name;
        ASSERT_EQ(ask.request->scripts.size(), 1u);
        EXPECT_EQ(ask.request->scripts[0]["_film"], name);
    }
    // One unknown name fails the whole request, even between two known ones. Names are matched
    // exactly, with case and spaces, and "all" is a selection only when it stands alone, not as
    // part of a list.
    for (const auto& [selection, name] : std::vector<std::pair<std::string, std::string>>{
             {"reader,nope,stream-6", "nope"}, {"Reader", "Reader"}, {" reader", " reader"}, {"cmp-hide,all", "all"}}) {
        FilmAsk ask = readFilmRequest({"--film", selection});
        EXPECT_FALSE(ask.request) << selection;
        EXPECT_EQ(ask.failure, "no built-in film named " + name);
    }
    // The name is a lab key: outside the lab modes no table name is known.
    labEnabled = false;
    EXPECT_EQ(readFilmRequest({"--film", "reader"}).failure, "no built-in film named reader");
}

TEST_F(FilmRequest, ScriptFilesGiveTheirObjectsOrCannotBeRead) {
    // Hides the rig's own folder of the same name for the rest of this test.
    TempDir dir;
    writeFile(dir / "one.json", R"({"_film":"mine","ms":100,"design":"neo"})");
    writeFile(dir / "many.json", "[{\"_film\":\"a\"},\n  {\"_film\":\"b\"}]\n");
    // Elements that are not objects are dropped, so this file is read successfully and gives no
    // scripts.
    writeFile(dir / "numbers.json", "[1, 2, 3]");
    writeFile(dir / "empty-list.json", "[]");
    writeFile(dir / "scalar.json", "42");
    writeFile(dir / "broken.json", R"({"_film": )");
    // The explicit length keeps the NUL in the string: 13 bytes of valid JSON, the NUL and one
    // brace. Without it the text would end before the NUL and the file would be a valid script.
    writeFile(dir / "nul.json", std::string("{\"_film\":\"a\"}\0{}", 15));
    // The nesting limit is tested from both sides: 512 levels are read and 513 are refused. The
    // accepted file still gives no script, since its outer list holds a list and not an object.
    writeFile(dir / "deep-ok.json", std::string(512, '[') + std::string(512, ']'));
    writeFile(dir / "too-deep.json", std::string(513, '[') + std::string(513, ']'));
    std::string eightMiB = "[{\"_film\":\"big\"}]";
    // Padding with spaces brings the file to exactly the size limit while it stays valid JSON. One
    // more space makes the file that is refused, so the limit itself is still allowed.
    eightMiB.resize(maxFilmScriptBytes, ' ');
    writeFile(dir / "eight.json", eightMiB);
    writeFile(dir / "over.json", eightMiB + " ");
    std::filesystem::create_directory(dir / "folder.json");
    // Opening a pipe for reading normally blocks until something opens it for writing. Nothing
    // here ever does, so a reader that waited would hang the test.
    ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0600), 0);

    struct Case {
        std::string file;
        // No value means that the file must be refused. An empty list means that it is read but
        // holds no scripts.
        std::optional<std::vector<std::string>> names;
    };
    for (const Case& c : {
             Case{"one.json", {{"mine"}}},
             Case{"many.json", {{"a", "b"}}},
             Case{"numbers.json", {{}}},
             Case{"empty-list.json", {{}}},
             Case{"deep-ok.json", {{}}},
             Case{"eight.json", {{"big"}}},
             Case{"scalar.json", std::nullopt},
             Case{"broken.json", std::nullopt},
             Case{"nul.json", std::nullopt},
             Case{"too-deep.json", std::nullopt},
             Case{"over.json", std::nullopt},
             Case{"folder.json", std::nullopt},
             Case{"pipe.json", std::nullopt}, // refused at once, never waited on
             Case{"missing.json", std::nullopt},
         }) {
        const std::string path = dir / c.file;
        FilmAsk ask = readFilmRequest({"--film", path, "--film-design", "classic"});
        if (!c.names) {
            EXPECT_FALSE(ask.request) << c.file;
            EXPECT_EQ(ask.failure, "cannot read script " + path);
            continue;
        }
        ASSERT_TRUE(ask.request) << c.file;
        EXPECT_EQ(namesOf(ask.request->scripts), *c.names) << c.file;
        EXPECT_EQ(ask.request->designs, std::vector<std::string>{"classic"});
    }
    // A script file is read as it is, whatever its keys.
    auto one = readFilmRequest({"--film", dir / "one.json"});
    // The script's own "design" key stays in the script as data.
    EXPECT_EQ(one.request->scripts[0], Json::parse(R"({"_film":"mine","ms":100,"design":"neo"})"));
}

// A numeric "frame" is used first and cut to a whole number. Otherwise a numeric "ms" is
// multiplied by 0.12 and rounded, and with neither the event falls on frame 0. Results below 0
// become 0.
TEST_F(FilmRequest, FramesOfTheTimingKeys) {
    struct Case {
        Json event;
        // A double, like the result of frameOf, so that a huge time can still be compared with the
        // limit.
        double frame;
    };
    for (const Case& c : {
             Case{Json::object(), 0},
             Case{{{"frame", 3.9}}, 3},
             Case{{{"frame", 5}, {"ms", 1000}}, 5},   // "frame" wins
             Case{{{"frame", "7"}, {"ms", 100}}, 12}, // not a number: "ms" decides
             Case{{{"frame", true}}, 0},
             Case{{{"ms", 330}}, 40}, // 39.6
             Case{{{"ms", 760}}, 91}, // 91.2
             Case{{{"ms", 4.1}}, 0},  // 0.492
             Case{{{"ms", 12.5}}, 2}, // 1.5, half away from zero
             Case{{{"ms", -500}}, 0}, // negative times fire at the first frame
             Case{{{"frame", -3}}, 0},
             Case{{{"frame", 0.9}}, 0},
         }) {
        EXPECT_EQ(FilmLab::frameOf(c.event), c.frame) << c.event.dump();
    }
    EXPECT_EQ(FilmLab::lengthFrame(Json::object()), 72); // 600 ms
    EXPECT_EQ(FilmLab::lengthFrame({{"ms", 760}}), 91);
    // A length that is not a number counts as missing and gives the default of 600 ms, not frame 0
    // as it would for an event.
    EXPECT_EQ(FilmLab::lengthFrame({{"ms", "760"}}), 72);
    // The huge time must stay above the limit. If it wrapped round to a small or negative frame,
    // the length check would let it through.
    EXPECT_GT(FilmLab::frameOf({{"ms", 1e308}}), FilmLab::maxFrame);
}

TEST_F(FilmRequest, ScriptsThatWouldLeaveTheFolderOrRunPastAMinuteAreRefused) {
    struct Case {
        Json script;
        // No value means that the script is accepted.
        std::optional<std::string> refusal;
    };
    // The limit is 60 s at 120 frames, or frame 7200, which is still allowed. 60005 ms is 7200.6,
    // rounds to 7201 and is refused, while frame 7200.9 is cut to 7200 and passes. Name and design
    // become part of a file name, so a slash, a leading dot or a NUL is refused in them; a design
    // that is not a string is ignored.
    for (const Case& c : {
             Case{{{"_film", "fine"}, {"ms", 60000}, {"at", {{{"frame", 7200}}, {{"ms", -1e300}}}}}, std::nullopt},
             Case{{{"_film", "../up"}}, "unsafe film name ../up"},
             Case{{{"_film", "a/b"}}, "unsafe film name a/b"},
             Case{{{"_film", ".hidden"}}, "unsafe film name .hidden"},
             Case{{{"_film", std::string("a\0b", 3)}}, "unsafe film name " + std::string("a\0b", 3)},
             Case{{{"_film", "fine"}, {"design", "../neo"}}, "unsafe film name ../neo"},
             Case{{{"_film", "fine"}, {"design", ".neo"}}, "unsafe film name .neo"},
             Case{{{"_film", "fine"}, {"design", 7}}, std::nullopt},
             Case{{{"_film", "long"}, {"ms", 60005}}, "long: longer than 60 s"},
             Case{{{"_film", "long"}, {"at", {{{"frame", 7201}}}}}, "long: longer than 60 s"},
             Case{{{"_film", "long"}, {"at", {{{"frame", 7200.9}}}}}, std::nullopt},
             Case{{{"_film", "long"}, {"at", {{{"ms", 1e308}}}}}, "long: longer than 60 s"},
             Case{{{"_film", "long"}, {"at", {{{"frame", "soon"}, {"ms", 70000}}}}}, "long: longer than 60 s"},
             // Skipped scripts never run: their times do not count, their names still do.
             Case{{{"ms", 1e9}}, std::nullopt},
             Case{{{"_film", ""}, {"ms", 1e9}}, std::nullopt},
             Case{{{"_film", 5}, {"design", "a/b"}}, "unsafe film name a/b"},
         }) {
        EXPECT_EQ(FilmLab::refusal(c.script), c.refusal) << c.script.dump();
    }
    // Every script in the tables must pass, because one refused script would end a run that
    // selects them all.
    for (const auto* table : {&FilmLab::builtins(), &FilmLab::companionFilms()}) {
        for (const auto& script : *table) EXPECT_FALSE(FilmLab::refusal(script)) << script["_film"];
    }
}

TEST_F(FilmRequest, AnEmptyRequestStillWritesItsIndexIntoAFolderWithItsParents) {
    // Neither of the two folders exists yet, so the run has to create the whole path. The label
    // holds a character outside ASCII to show that it reaches the index unharmed.
    const std::string outDir = dir / "deep/er";
    FilmLab nested{machine.surface, outDir, "label ✓", [this] { return run.nextSeq(); }, run.compositor()};
    // A request without scripts is no error: it returns no films and still writes an index with an
    // empty list.
    EXPECT_TRUE(nested.run({}).empty());
    EXPECT_EQ(Json::parse(readFile(outDir + "/film/_index.json")), Json::parse(R"({"films":[],"label":"label ✓"})"));

    // A folder already there keeps what it holds; the index is replaced whole.
    writeFile(outDir + "/film/keep.txt", "kept");
    FilmLab::Request request;
    // One script in two designs makes two films, returned in the order of the designs.
    request.scripts = {FilmLab::builtins()[0]};
    request.designs = {"classic", "neo"};
    const auto films = nested.run(request);
    ASSERT_EQ(films.size(), 2u);
    const std::string name = FilmLab::builtins()[0]["_film"].get<std::string>();
    EXPECT_EQ(films[0]["film"], name + "-classic");
    EXPECT_EQ(films[1]["film"], name + "-neo");
    EXPECT_EQ(readFile(outDir + "/film/keep.txt"), "kept");
    const Json index = Json::parse(readFile(outDir + "/film/_index.json"));
    EXPECT_EQ(index["label"], "label ✓");
    ASSERT_EQ(index["films"].size(), 2u);
    EXPECT_EQ(index["films"][1]["film"], name + "-neo");
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(outDir + "/film")) names.insert(entry.path().filename());
    // The exact set of names shows that each film leaves one record and one sheet here, and that
    // no temporary file stays behind.
    EXPECT_EQ(names, (std::set<std::string>{"_index.json", "keep.txt", name + "-classic.json", name + "-classic.png",
                                            name + "-neo.json", name + "-neo.png"}));
}

// Each failure ends the program: every death test sets up its own failure
// inside the dying statement, in the parent's folder, and the parent looks at
// what it left.
TEST_F(FilmRequest, UnsafeOrOverlongScriptsEndTheRunBeforeItsFolderIsMade) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    vesk::test::ChildTempFolders children;
    const std::string parent = parentFolder();
    FilmLab::Request unsafe;
    // The bad script comes second, after one that could be filmed. That no folder exists
    // afterwards shows that all scripts are checked before the first is recorded.
    unsafe.scripts = {FilmLab::builtins()[0], Json{{"_film", "../escape"}}};
    unsafe.designs = {"classic"};
    EXPECT_EXIT(labIn(parent).run(unsafe), ::testing::ExitedWithCode(1), "^film: unsafe film name \\.\\./escape\n$");
    EXPECT_FALSE(std::filesystem::exists(parent + "/film"));

    FilmLab::Request tooLong;
    // 61000 ms is frame 7320, above 7200. The request names no design, so the refusal cannot
    // depend on a film being started.
    tooLong.scripts = {Json{{"_film", "slow"}, {"ms", 61000}}};
    EXPECT_EXIT(labIn(parent).run(tooLong), ::testing::ExitedWithCode(1), "^film: slow: longer than 60 s\n$");
    EXPECT_FALSE(std::filesystem::exists(parent + "/film"));
}

TEST_F(FilmRequest, AFilmFolderThatCannotBeMadeEndsTheRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    vesk::test::ChildTempFolders children;
    const std::string parent = parentFolder();
    // The file in the way is written inside the dying statement, so only the child creates it. The
    // parent then finds it in the shared folder and checks that the failed run left it as it was.
    EXPECT_EXIT(
        {
            writeFile(parent + "/film", "a file");
            labIn(parent).run({});
        },
        ::testing::ExitedWithCode(1), "^film: cannot create " + parent + "/film: Not a directory\n$");
    EXPECT_EQ(readFile(parent + "/film"), "a file");
}

TEST_F(FilmRequest, AnIndexThatCannotBeWrittenEndsTheRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    vesk::test::ChildTempFolders children;
    const std::string parent = parentFolder();
    // A folder with something in it stands where the index belongs, so the finished file cannot
    // take its place. The film folder itself exists already, and the run gets past that step.
    EXPECT_EXIT(
        {
            std::filesystem::create_directories(parent + "/film/_index.json/inside");
            labIn(parent).run({});
        },
        ::testing::ExitedWithCode(1), "^film: cannot write " + parent + "/film/_index.json: Is a directory\n$");
    EXPECT_TRUE(std::filesystem::is_directory(parent + "/film/_index.json/inside"));
}

TEST_F(FilmRequest, WriteReplacesTheFileWholeAndNeverFollowsALink) {
    const std::string target = dir / "record.json";
    const std::string outside = dir / "outside.txt";
    writeFile(outside, "untouched");
    ASSERT_EQ(::symlink(outside.c_str(), target.c_str()), 0);
    // The keys are given out of order, and 2.0 as a floating-point number, to pin the form of the
    // file: keys sorted at both levels, two spaces of indent, 2.0 written as 2, and a newline at
    // the end.
    FilmLab::write({{"b", 1}, {"a", {{"d", 2.0}, {"c", true}}}}, target);
    // The link itself is replaced by a regular file. Writing through it would have changed the
    // file outside, which is checked below.
    EXPECT_FALSE(std::filesystem::is_symlink(target));
    EXPECT_EQ(readFile(target), "{\n  \"a\": {\n    \"c\": true,\n    \"d\": 2\n  },\n  \"b\": 1\n}\n");
    EXPECT_EQ(readFile(outside), "untouched");
}

TEST_F(FilmRequest, AFailedWriteEndsTheRunKeepingTheEarlierFileAndNoTemporary) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    vesk::test::ChildTempFolders children;
    const std::string parent = parentFolder();
    const std::string target = parent + "/record.json";
    writeFile(target, "{\"earlier\": true}\n");
    // Fails the two stages in turn: write while the new content is being stored, and rename when
    // it should take the place of the earlier file. The fault is set inside the dying statement,
    // so it affects only the child and not the parent's own file calls.
    for (auto call : {platform::FsCall::write, platform::FsCall::rename}) {
        EXPECT_EXIT(
            {
                platform::failFsCall(call, 1, EIO);
                FilmLab::write({{"new", true}}, target);
            },
            ::testing::ExitedWithCode(1), "^film: cannot write " + target + ": Input/output error\n$");
    }
    // JSON has no NaN, so this fails because of the value and not the disk. The pattern leaves the
    // wording of the reason open.
    EXPECT_EXIT(FilmLab::write({{"nan", NAN}}, target), ::testing::ExitedWithCode(1),
                "^film: cannot write " + target + ": .+\n$");
    EXPECT_EQ(readFile(target), "{\"earlier\": true}\n");
    // A leftover temporary file from any of the three failures would appear in this listing.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(parent)) names.insert(entry.path().filename());
    EXPECT_EQ(names, std::set<std::string>{"record.json"});
}

TEST_F(FilmRequest, FailWritesTheLinesAlreadyEmittedFirst) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    vesk::test::ChildTempFolders children;
    // Lies in the parent's folder so that the parent can read it after the child has ended. The
    // child points its standard output at this file before it emits anything.
    const std::string out = parentFolder() + "/stdout.txt";
    EXPECT_EXIT(
        {
            std::FILE* file = std::fopen(out.c_str(), "w");
            ::dup2(::fileno(file), STDOUT_FILENO);
            for (int i = 0; i < 200; ++i) emit({{"t", "film"}, {"film", "f" + std::to_string(i)}});
            FilmLab::fail("cannot write somewhere: No space left on device");
        },
        ::testing::ExitedWithCode(1), "^film: cannot write somewhere: No space left on device\n$");
    const std::string written = readFile(out);
    // Output to a file is usually buffered, so an exit that skipped the flush could lose lines.
    // All 200 must be there, and the check below shows that the last one is whole.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 200);
    EXPECT_NE(written.find("{\"t\":\"film\",\"film\":\"f199\"}\n"), std::string::npos);
}

} // namespace
} // namespace notch
