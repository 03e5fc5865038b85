// The process screen-ocr draws an SVG in, seen from outside while the program runs.
#include "platform/core/Base64.h"
#include "platform/core/Json.h"
#include "platform/core/LeakCheck.h"
#include "platform/core/ReadAll.h"
#include "platform/core/WriteAll.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DrawingProcess.h"
#include "tests/support/HostileSvg.h"
#include "tests/support/LeakCheckOptions.h"
#include "tests/support/PrivateMounts.h"
#include "tests/support/StandInDrawing.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unprivileged.h"
#include "tests/tools/desktop-readers/ReaderRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace vesk::test {
namespace {

class ScreenOcrSvgDrawing : public ::testing::Test {
protected:
    // Many seconds of drawing, every bound kept: the program is still drawing it
    // when the test looks.
    std::string heavy() const {
        writeFile(dir / "noise.svg", HostileSvg::noiseLayers(1600, 8));
        return dir / "noise.svg";
    }

    // A document of one line of text, as screen-ocr reads it with a temporary folder
    // it can use.
    std::string ordinary() const {
        writeFile(dir / "text.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="800" height="200">)"
                                    R"(<rect width="800" height="200" fill="white"/>)"
                                    R"(<text x="20" y="100" font-family="DejaVu Sans" font-size="48">First line</text></svg>)");
        return dir / "text.svg";
    }

    // The ordinary document with a small picture beside its text, which its loader
    // copies to a temporary file while it reads it.
    std::string ordinaryWithACopiedPicture() const {
        writeFile(
            dir / "copied.svg",
            R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="800" height="200">)"
            R"(<rect width="800" height="200" fill="white"/>)"
            R"(<image x="700" y="100" width="64" height="64" xlink:href="data:image/x-xpixmap;base64,)" +
                platform::base64Encode(HostileSvg::xpmPicture(64)) +
                R"("/><text x="20" y="100" font-family="DejaVu Sans" font-size="48">First line</text></svg>)");
        return dir / "copied.svg";
    }

    // screen-ocr's answer line to the ordinary document with the temporary folder
    // `temporary`, run as this test runs.
    std::string answerWith(const std::string& temporary) const {
        ChildProcess::Options options{quickLeakStacks(), ""};
        options.env.push_back("TMPDIR=" + temporary);
        ChildProcess run(programPath("screen-ocr"), {"--file", ordinary()}, options);
        run.closeStdin();
        const auto lines = run.readAllLines(60);
        EXPECT_EQ(run.wait(60), 0);
        return lines.size() == 1 ? lines.front() : "";
    }

    // screen-ocr's answer line to `args` with the temporary folder `temporary`, run
    // as a user whom modes bind (the unprivileged user when the tests run as root),
    // once `prepare` has run as that user; empty when it could not be run so.
    std::string answerAsAUser(const std::vector<std::string>& args, const std::string& temporary,
                              const std::function<bool()>& prepare = {}) {
        openToEveryone(dir.path());
        int answer[2];
        if (::pipe2(answer, O_CLOEXEC) != 0) return "";
        const int ran = runUnprivileged([&] {
            ::close(answer[0]);
            if (prepare && !prepare()) return 1;
            // Where this side keeps the program's standard error.
            ::setenv("TMPDIR", dir.path().c_str(), 1);
            std::vector<std::string> env = quickLeakStacks();
            env.push_back("TMPDIR=" + temporary);
            const ReaderAnswer run = runReader("screen-ocr", args, env);
            return run.lineCount == 1 && platform::writeAll(answer[1], run.line) == 0 ? 0 : 2;
        });
        ::close(answer[1]);
        std::string line;
        const bool read = platform::readAll(answer[0], line) == 0;
        ::close(answer[0]);
        return ran == 0 && read ? line : "";
    }

    // One run on `document`: its answer line, and the processor time and the most
    // memory of the program and its drawing together.
    struct Run {
        std::string line;
        double seconds = 0;
        long peakKb = 0;
    };
    Run runOn(const std::string& document) const {
        writeFile(dir / "drawn.svg", document);
        ChildProcess run(programPath("screen-ocr"), {"--file", dir / "drawn.svg"}, ChildProcess::Options{quickLeakStacks(), ""});
        run.closeStdin();
        const auto lines = run.readAllLines(120);
        EXPECT_EQ(run.wait(120), 0);
        EXPECT_EQ(lines.size(), 1u);
        return {lines.empty() ? "" : lines.front(), run.processorSeconds().value_or(0), run.peakMemoryKb().value_or(0)};
    }

    TempDir dir;
};

// The text an answer line gives; empty when it gives none.
std::string textOf(const std::string& line) {
    const platform::Json answer = platform::parseJsonLine(line).value_or(platform::Json());
    return answer.is_object() && answer.contains("text") && answer["text"].is_string() ? answer["text"].get<std::string>() : "";
}

// Each entry in `top` and below with its mode: what a clearing that leaves `top` as it
// is leaves the same.
std::string treeOf(const std::string& top) {
    const auto modeOf = [](const std::filesystem::path& path) {
        struct stat info {};
        char mode[8] = "gone";
        if (::lstat(path.c_str(), &info) == 0) std::snprintf(mode, sizeof mode, "%04o", info.st_mode & 07777);
        return std::string(mode);
    };
    std::string tree = modeOf(top);
    std::error_code failed;
    for (std::filesystem::recursive_directory_iterator entry(top, failed), end; !failed && entry != end; entry.increment(failed))
        tree.append("\n")
            .append(std::filesystem::relative(entry->path(), top).string())
            .append(" ")
            .append(modeOf(entry->path()));
    if (failed) tree.append("\nunreadable: ").append(failed.message());
    return tree;
}

// A few files and a folder of one, with modes a drawing may leave, in `folder`.
void fillWithRestrictedEntries(const std::string& folder) {
    writeFile(folder + "/first", "kept");
    ASSERT_EQ(::mkdir((folder + "/inner").c_str(), 0700), 0);
    writeFile(folder + "/inner/second", "kept");
    ASSERT_EQ(::chmod((folder + "/inner").c_str(), 0500), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0500), 0);
}

// Opens what fillWithRestrictedEntries left in `folder` to its owner again, to be removed.
void reopen(const std::string& folder) {
    ::chmod(folder.c_str(), 0700);
    ::chmod((folder + "/inner").c_str(), 0700);
}

// An answer line without its time, which differs from run to run.
std::string withoutTime(const std::string& line) {
    platform::Json answer = platform::parseJsonLine(line).value_or(platform::Json());
    if (answer.is_object()) answer.erase("ms");
    return answer.dump();
}

TEST_F(ScreenOcrSvgDrawing, TheDrawingHoldsNothingOfTheProgramsButItsTwoDescriptors) {
    // A descriptor the program holds without close-on-exec, as one opened by a
    // library might be.
    const int leaked = ::open((dir / "leaked").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const int above = ::fcntl(leaked, F_DUPFD_CLOEXEC, 10);
    ::close(leaked);
    ChildProcess::Options options{quickLeakStacks(), "", {{above, 7}}};
    ChildProcess run(programPath("screen-ocr"), {"--file", heavy()}, options);
    ::close(above);
    const auto drawing = drawingStartedBy(run);
    ASSERT_TRUE(drawing) << "the program ended before it drew";

    const auto held = descriptorsOf(*drawing);
    std::set<int> numbers;
    for (const auto& [number, target] : held) numbers.insert(number);
    // Its answer's pipe, and in a sanitizer build where its findings go.
    std::set<int> expected = {0, 1, 2, 4};
    if (platform::leakCheckBuild()) expected.insert(5);
    EXPECT_EQ(numbers, expected);
    for (int standard : {0, 1, 2}) EXPECT_EQ(held.count(standard) ? held.at(standard) : "", "/dev/null") << standard;
    EXPECT_TRUE(held.count(4) && held.at(4).starts_with("pipe:")) << (held.count(4) ? held.at(4) : "");
}

TEST_F(ScreenOcrSvgDrawing, AKilledRunTakesItsDrawingWithIt) {
    adoptOrphans();
    ChildProcess run(programPath("screen-ocr"), {"--file", heavy()}, ChildProcess::Options{quickLeakStacks(), ""});
    const auto drawing = drawingStartedBy(run);
    ASSERT_TRUE(drawing) << "the program ended before it drew";
    run.kill(SIGKILL);
    run.wait(60);
    // Ended by the death of its parent, not left to spend its processor time.
    const int status = waitForAdopted(*drawing);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status)) : "exit " + std::to_string(WEXITSTATUS(status)));
    // Nothing holds the program's output any longer.
    EXPECT_EQ(run.readLine(60), std::nullopt);
    EXPECT_TRUE(run.outputEnded());
}

TEST_F(ScreenOcrSvgDrawing, WhatTheDrawingOfAKilledRunLeftGoesWithTheNextDrawing) {
    // The picture loader copies the picture to a temporary file while it reads it,
    // for a second or so: the run is killed then, and its drawing with it.
    const std::string temporary = dir / "tmp";
    std::filesystem::create_directory(temporary);
    writeFile(dir / "copied.svgz",
              HostileSvg::compressed(HostileSvg::embedding(HostileSvg::xpmPicture(4000), "data:image/x-xpixmap;base64,")));
    ChildProcess::Options options{quickLeakStacks(), ""};
    options.env.push_back("TMPDIR=" + temporary);
    adoptOrphans();
    {
        ChildProcess run(programPath("screen-ocr"), {"--file", dir / "copied.svgz"}, options);
        const auto drawing = drawingStartedBy(run);
        ASSERT_TRUE(drawing) << "the program ended before it drew";
        bool copied = false;
        for (int tries = 0; !copied && tries < 60000 && !run.wait(0.001); ++tries) copied = holdsALoaderCopy(temporary);
        ASSERT_TRUE(copied) << "the run ended before its loader copied the picture";
        run.kill(SIGKILL);
        run.wait(60);
        waitForAdopted(*drawing);
    }
    writeFile(dir / "plain.svg", HostileSvg::plain());
    ChildProcess next(programPath("screen-ocr"), {"--file", dir / "plain.svg"}, options);
    next.closeStdin();
    EXPECT_EQ(next.readAllLines(60).size(), 1u);
    EXPECT_EQ(next.wait(60), 0);
    EXPECT_EQ(namesIn(temporary), std::set<std::string>{});
}

TEST_F(ScreenOcrSvgDrawing, AnOrdinaryDocumentIsReadWhateverTheTemporaryFolderItIsGiven) {
    const std::string document = ordinary();
    const std::string usable = dir / "tmp";
    ASSERT_EQ(::mkdir(usable.c_str(), 0700), 0);
    openToEveryone(usable);
    writeFile(dir / "file", "");
    ASSERT_EQ(::mkdir((dir / "closed").c_str(), 0555), 0);
    // Not the unprivileged user's, nor writable by its own.
    PrivateMounts mounts;
    std::optional<TmpfsMount> full;
    if (mounts.entered()) full.emplace(dir / "full", "size=1m,nr_inodes=1,mode=0777");
    const bool mounted = full && full->mounted();

    const std::string expected = withoutTime(answerAsAUser({"--file", document}, usable));
    ASSERT_EQ(textOf(expected), "First line") << expected;
    struct Case {
        const char* name;
        std::string folder;
    };
    std::vector<Case> cases = {{"missing", dir / "missing"}, {"aFile", dir / "file"}, {"notWritable", dir / "closed"}};
    if (mounted) cases.push_back({"noInodesLeft", dir / "full"});
    for (const auto& c : cases) EXPECT_EQ(withoutTime(answerAsAUser({"--file", document}, c.folder)), expected) << c.name;
    EXPECT_EQ(namesIn(usable), std::set<std::string>{});
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    EXPECT_EQ(readFile(dir / "file"), "");
    EXPECT_EQ(namesIn(dir / "closed"), std::set<std::string>{});
    if (!mounted) GTEST_SKIP() << "the full volume was not tried: " << (full ? full->reason() : mounts.reason());
}

TEST_F(ScreenOcrSvgDrawing, OnlyFoldersNamedAsADrawingNamesItsOwnAreClearedWhateverTheirModes) {
    const std::string temporary = dir / "tmp";
    ASSERT_EQ(::mkdir(temporary.c_str(), 0700), 0);
    openToEveryone(temporary);
    struct Case {
        const char* name;
        bool cleared;
    };
    const Case cases[] = {
        {"vesk-drawing-Rq7x0Z", true},
        // The user's own, whose names only begin the same.
        {"vesk-drawing-notes-for-march", false},
        {"vesk-drawing-Rq7x0", false},
        {"vesk-drawing-Rq7x0Zz", false},
        {"vesk-drawing-Rq-x0Z", false},
    };
    // Each left as a killed caller's drawing could leave it, unlocked, by the user who draws next.
    const std::string answer = answerAsAUser({"--file", ordinary()}, temporary, [&] {
        return std::all_of(std::begin(cases), std::end(cases), [&](const Case& c) {
            const std::string folder = temporary + "/" + c.name;
            return ::mkdir(folder.c_str(), 0700) == 0 && leaveRestrictedFolders(folder);
        });
    });
    EXPECT_EQ(textOf(answer), "First line") << answer;
    std::set<std::string> kept;
    for (const auto& c : cases)
        if (!c.cleared) kept.insert(c.name);
    EXPECT_EQ(namesIn(temporary), kept);
    for (const auto& name : kept) {
        const std::string folder = temporary + "/" + name;
        EXPECT_EQ(namesIn(folder), (std::set<std::string>{"closed", "read-only"})) << name;
        // As they were: only this test opens them again, to remove them.
        struct stat closed {};
        EXPECT_EQ(::stat((folder + "/closed").c_str(), &closed) == 0 ? closed.st_mode & 07777 : 01, 0u) << name;
        ::chmod((folder + "/closed").c_str(), 0700);
        ::chmod((folder + "/read-only").c_str(), 0700);
    }
}

TEST_F(ScreenOcrSvgDrawing, ADrawingsVariableAndDescriptorsFromOutsideChangeNothing) {
    for (const auto& value : DrawingLookalike::values()) {
        DrawingLookalike lookalike(value);
        ChildProcess run(programPath("screen-ocr"), {"--file"}, lookalike.options({quickLeakStacks(), ""}));
        run.closeStdin();
        EXPECT_EQ(run.readAllLines(60), std::vector<std::string>{failureLine("bad_arguments")}) << value;
        EXPECT_EQ(run.wait(60), 0) << value;
        EXPECT_EQ(lookalike.written(), "") << value;
    }
}

TEST_F(ScreenOcrSvgDrawing, APictureInsideDocumentsIsCheckedBeforeAnyDocumentAroundItIsMeasured) {
    // A blank picture 9000 pixels a side, small, and hundreds of megabytes decoded, in
    // a sized document, in one without a size, which is measured by what it draws:
    // the picture is refused by its header before that document is measured.
    const std::string sized = HostileSvg::embedding(HostileSvg::blankPng(9000), "data:image/png;base64,");
    const Run run = runOn(HostileSvg::embedding(HostileSvg::unsizedAround(sized), "data:image/svg+xml;base64,"));
    EXPECT_EQ(run.line, failureLine("decode_failed"));
    // The sanitizers' builds hold more of their own.
    if (!platform::leakCheckBuild()) {
        EXPECT_LT(run.peakKb, 200 * 1024);
    }
}

TEST_F(ScreenOcrSvgDrawing, DocumentsNestedWithoutSizesAreEachReadOnce) {
    // 160 documents, each in the address of the one above, or in XML the one above
    // includes. Without sizes of their own each is measured by what it draws, once
    // all it embeds is read: each level is read once, as with sizes. Not drawn, they
    // cost about what the sized chain costs; drawn, the drawing reads each level
    // too, at a cost that grows with the text.
    const std::string plain = HostileSvg::nestedAddresses(160, true);
    const Run reference = runOn(plain);
    struct Case {
        const char* name;
        bool sized, throughInclusions;
    };
    const Case cases[] = {
        {"unsized", false, false},
        {"unsizedThroughInclusions", false, true},
        {"sizedThroughInclusions", true, true},
    };
    for (const auto& c : cases) {
        const std::string document = HostileSvg::nestedAddresses(160, c.sized, c.throughInclusions);
        const Run run = runOn(document);
        double allowed = 5 * reference.seconds + 0.5;
        if (c.sized) {
            EXPECT_EQ(run.line.rfind(R"({"ok":true)", 0), 0u) << c.name << ": " << run.line;
            allowed = 5 * reference.seconds * static_cast<double>(document.size()) / static_cast<double>(plain.size()) + 0.5;
        } else {
            EXPECT_EQ(run.line, failureLine("decode_failed")) << c.name << ": the outermost has no size";
        }
        EXPECT_LT(run.seconds, allowed) << c.name << ": " << reference.seconds;
    }
}

TEST_F(ScreenOcrSvgDrawing, ClearingLeftFoldersNeverCrossesAMount) {
    PrivateMounts mounts;
    if (!mounts.entered()) GTEST_SKIP() << mounts.reason();
    const std::string temporary = dir / "tmp";
    ASSERT_EQ(::mkdir(temporary.c_str(), 0700), 0);
    // Left folders of a killed caller, each unlocked, with a file of the drawing's in
    // it, where something is mounted: the same volume shown again inside one and onto
    // another's own name, and another volume inside a third.
    const std::string inside = temporary + "/vesk-drawing-In0aB1";
    const std::string onName = temporary + "/vesk-drawing-On0aB1";
    const std::string another = temporary + "/vesk-drawing-Vo0aB1";
    for (const auto& left : {inside, onName, another}) {
        ASSERT_EQ(::mkdir(left.c_str(), 0700), 0);
        writeFile(left + "/left", "");
    }
    const std::string shownInside = dir / "shownInside";
    const std::string shownOnName = dir / "shownOnName";
    ASSERT_EQ(::mkdir(shownInside.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(shownOnName.c_str(), 0700), 0);
    BindMount bindInside(shownInside, inside + "/shown");
    BindMount bindOnName(shownOnName, onName);
    TmpfsMount volume(another + "/volume", "size=1m,mode=0700");
    for (const TestMount* mount : std::initializer_list<const TestMount*>{&bindInside, &bindOnName, &volume})
        if (!mount->mounted()) GTEST_SKIP() << mount->reason();
    struct Case {
        const char* name;
        std::string kept;
        std::string before;
    };
    std::vector<Case> cases = {{"sameVolumeInside", shownInside, ""},
                               {"sameVolumeOnItsName", shownOnName, ""},
                               {"anotherVolumeInside", another + "/volume", ""}};
    for (auto& c : cases) {
        fillWithRestrictedEntries(c.kept);
        c.before = treeOf(c.kept);
    }

    const std::string answer = answerWith(temporary);
    EXPECT_EQ(textOf(answer), "First line") << answer;
    for (const auto& c : cases) EXPECT_EQ(treeOf(c.kept), c.before) << c.name;
    // Cleared up to the mounts, which keep their folders.
    EXPECT_EQ(namesIn(inside), std::set<std::string>{"shown"});
    EXPECT_EQ(namesIn(another), std::set<std::string>{"volume"});
    for (const auto& c : cases) reopen(c.kept);
}

TEST_F(ScreenOcrSvgDrawing, ARunningDrawingsFolderKeepsItsModeAndAllItHolds) {
    const std::string temporary = dir / "tmp";
    ASSERT_EQ(::mkdir(temporary.c_str(), 0700), 0);
    // Folders as a running drawing may have left its own, locked by its caller, in
    // modes a clearing would open first.
    struct Held {
        std::string folder;
        mode_t mode;
        int lock = -1;
    };
    std::vector<Held> held = {{temporary + "/vesk-drawing-Lk0500", 0500},
                              {temporary + "/vesk-drawing-Lk0300", 0300},
                              {temporary + "/vesk-drawing-Lk0000", 0}};
    for (auto& h : held) {
        ASSERT_EQ(::mkdir(h.folder.c_str(), 0700), 0);
        writeFile(h.folder + "/held", "");
        h.lock = ::open(h.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(h.lock, 0);
        ASSERT_EQ(::flock(h.lock, LOCK_EX | LOCK_NB), 0);
        ASSERT_EQ(::chmod(h.folder.c_str(), h.mode), 0);
    }

    const std::string answer = answerWith(temporary);
    EXPECT_EQ(textOf(answer), "First line") << answer;
    for (const auto& h : held) {
        struct stat info {};
        EXPECT_EQ(::stat(h.folder.c_str(), &info) == 0 ? info.st_mode & 07777 : 01, h.mode) << h.folder;
        ::chmod(h.folder.c_str(), 0700);
        EXPECT_EQ(namesIn(h.folder), std::set<std::string>{"held"}) << h.folder;
        ::close(h.lock);
    }
}

TEST_F(ScreenOcrSvgDrawing, ADrawingReadsItsTextWhateverTheUmask) {
    const std::string document = ordinaryWithACopiedPicture();
    const std::string usable = dir / "tmp";
    ASSERT_EQ(::mkdir(usable.c_str(), 0700), 0);
    openToEveryone(usable);
    // Each takes bits of the owner's own, which the drawing's folder and its files need.
    for (const mode_t mask : {0400, 0477, 0700, 0777}) {
        const std::string answer = answerAsAUser({"--file", document}, usable, [&] {
            ::umask(mask);
            return true;
        });
        EXPECT_EQ(textOf(answer), "First line") << std::oct << mask << ": " << answer;
        EXPECT_EQ(namesIn(usable), std::set<std::string>{}) << std::oct << mask;
    }
}

TEST_F(ScreenOcrSvgDrawing, WhatTheRendererNeverLoadsCostsNothingToRead) {
    // 400 restyled documents, each behind a link in the one above (2 MB), and a rect of
    // 200,000 attributes behind one, beside a line of text: the renderer follows no
    // link, and neither is read. Held level by level, the chain would take hundreds of
    // megabytes, and parsing the rect most of the drawing's ten seconds.
    const std::string crowded = HostileSvg::crowdedElement(200000);
    const std::string documents[] = {
        HostileSvg::styledLevels(400, HostileSvg::Holding::link),
        HostileSvg::besideText(HostileSvg::linkedTo(crowded)),
    };
    for (const auto& document : documents) {
        const Run run = runOn(document);
        EXPECT_EQ(textOf(run.line), "First line") << run.line;
        // The sanitizers' builds hold more of their own.
        if (!platform::leakCheckBuild()) {
            EXPECT_LT(run.peakKb, 150 * 1024);
        }
    }
}

TEST_F(ScreenOcrSvgDrawing, TextOfWideCharactersIsRefusedLikeItsWideControl) {
    // A document drawn as a picture, sized by twelve characters 1000 pixels high over a
    // column 8,800 tall, which it includes from an address that holds them as character
    // references: full-width letters (or the boxes drawn where no face has them) take
    // it past the cap as wide letters do; letters x do not.
    const auto lineFor = [&](const std::string& character) {
        return runOn(HostileSvg::besideText(HostileSvg::includedTextOver(character, 12, 8800))).line;
    };
    for (const std::string wide : {"&#xFF37;", "W"}) EXPECT_EQ(lineFor(wide), failureLine("decode_failed")) << wide;
    EXPECT_EQ(textOf(lineFor("x")), "First line");
}

TEST_F(ScreenOcrSvgDrawing, AnInclusionTheRendererCannotReadDropsOnlyItsPicture) {
    // A picture without a size of its own that includes a square 9000 pixels a side,
    // beside a line of text: past the cap, unless the inclusion's address names a
    // fragment, which the renderer cannot read: then it draws that picture as nothing,
    // and the rest as it is.
    const std::string square = R"(<rect xmlns="http://www.w3.org/2000/svg" width="9000" height="9000"/>)";
    EXPECT_EQ(runOn(HostileSvg::besideText(HostileSvg::inclusionOf(square, ""))).line, failureLine("decode_failed"));
    const Run run = runOn(HostileSvg::besideText(HostileSvg::inclusionOf(square, "#x")));
    EXPECT_EQ(textOf(run.line), "First line") << run.line;
}

} // namespace
} // namespace vesk::test
