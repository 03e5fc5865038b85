#include "notch-surface/lab/LabFile.h"

#include "platform/fs/FaultInjection.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <pthread.h>
#include <sched.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <gtest/gtest.h>

namespace {

using vesk::test::namesIn;
using vesk::test::readFile;
using vesk::test::TempDir;
using vesk::test::writeFile;

// A folder inside `dir` whose path leaves room for exactly `name` under the
// system's path limit, and not a character more.
std::string folderFitting(const TempDir& dir, const std::string& name) {
    const std::size_t longest = PATH_MAX - 1 - 1 - name.size();
    std::string folder = dir.path();
    while (folder.size() < longest) {
        folder.push_back('/');
        folder.append(std::min<std::size_t>(longest - folder.size(), NAME_MAX), 'd');
        std::filesystem::create_directory(folder);
    }
    return folder;
}

TEST(LabFile, AShortNameWhosePathFitsIsWrittenAtThePathLimit) {
    TempDir dir;
    for (const std::string name : {"a", "b.png", "_index.json"}) {
        const std::string folder = folderFitting(dir, name);
        const std::string path = folder + "/" + name;
        ASSERT_EQ(path.size(), std::size_t{PATH_MAX - 1});
        EXPECT_EQ(notch::writeLabFile(path, "first"), "") << name;
        EXPECT_EQ(notch::writeLabFile(path, "second"), "") << name;
        EXPECT_EQ(namesIn(folder), std::set<std::string>{name});
        EXPECT_EQ(readFile(path), "second");
        std::filesystem::remove(path);
    }
}

TEST(LabFile, ALongNameKeepsItsTemporaryWithinTheNameLimit) {
    TempDir dir;
    const std::string name = std::string(NAME_MAX - 4, 'f') + ".png";
    EXPECT_EQ(notch::writeLabFile(dir / name, "picture"), "");
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{name});
}

TEST(LabFile, AFailedRenameKeepsTheEarlierFileAndLeavesNoTemporary) {
    TempDir dir;
    writeFile(dir / "kept.png", "earlier");
    platform::failFsCall(platform::FsCall::rename, 1, EIO);
    EXPECT_EQ(notch::writeLabFile(dir / "kept.png", "later"), std::strerror(EIO));
    EXPECT_FALSE(platform::fsFaultPending());
    EXPECT_EQ(readFile(dir / "kept.png"), "earlier");
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"kept.png"});
}

// A set of files lands whole or not at all, whichever call of whichever file fails.
TEST(LabFile, ASetThatFailsPartWayLeavesNoneOfItsFiles) {
    const std::vector<notch::LabFileBytes> files = {{"", "record"}, {"", "sheet"}, {"", "second sheet"}};
    for (auto call : {platform::FsCall::write, platform::FsCall::rename}) {
        for (int nth = 1; nth <= 3; ++nth) {
            TempDir dir;
            std::vector<notch::LabFileBytes> set = files;
            const char* names[] = {"f.json", "f.png", "f.2.png"};
            for (std::size_t i = 0; i < set.size(); ++i) set[i].path = dir / names[i];
            platform::failFsCall(call, nth, EIO);
            auto failure = notch::writeLabFiles(set);
            EXPECT_FALSE(platform::fsFaultPending());
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->path, set[static_cast<std::size_t>(nth - 1)].path);
            EXPECT_EQ(failure->error, std::strerror(EIO));
            EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{}) << nth;
        }
    }
    platform::clearFsFaults();
    TempDir dir;
    std::vector<notch::LabFileBytes> set = {{dir / "f.json", "record"}, {dir / "f.png", "sheet"}};
    EXPECT_FALSE(notch::writeLabFiles(set));
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"f.json", "f.png"}));
    EXPECT_EQ(readFile(dir / "f.png"), "sheet");
}

// What a folder holds: each entry's bytes by name.
std::map<std::string, std::string> contentsOf(const std::string& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& name : namesIn(folder)) contents[name] = readFile(folder + "/" + name);
    return contents;
}

// A film's files written again over an earlier film's: the sheets first, the record last.
struct FilmSet {
    TempDir dir;
    std::vector<notch::LabFileBytes> files = {
        {dir / "f.png", "new sheet"}, {dir / "f.2.png", "new second sheet"}, {dir / "f.json", "new record"}};
    FilmSet() {
        writeFile(dir / "f.png", "earlier sheet");
        writeFile(dir / "f.2.png", "earlier second sheet");
        writeFile(dir / "f.json", "earlier record");
        writeFile(dir / "f.3.png", "earlier third sheet");
        writeFile(dir / "f.3x.png", "another film's");
    }
};

// Whichever call of whichever file fails, the folder keeps what it held before
// the set, byte for byte, and no temporary.
TEST(LabFile, ASetThatFailsPartWayLeavesTheEarlierFilesAsTheyWere) {
    for (auto call : {platform::FsCall::write, platform::FsCall::rename}) {
        for (int nth = 1; nth <= 3; ++nth) {
            FilmSet set;
            const auto before = contentsOf(set.dir.path());
            platform::failFsCall(call, nth, EIO);
            auto failure = notch::writeLabFiles(set.files);
            EXPECT_FALSE(platform::fsFaultPending());
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->path, set.files[static_cast<std::size_t>(nth - 1)].path);
            EXPECT_EQ(failure->error, std::strerror(EIO));
            EXPECT_EQ(contentsOf(set.dir.path()), before) << static_cast<int>(call) << " " << nth;
        }
    }
    platform::clearFsFaults();
}

// Names taken away with a set go only once every file has landed, and come back
// when the taking fails; a name holding no file, or a folder, is left alone.
TEST(LabFile, NamesTakenAwayWithASetGoWithItOrStay) {
    {
        FilmSet set;
        std::filesystem::create_directory(set.dir / "f.4.png");
        EXPECT_FALSE(notch::writeLabFiles(set.files, {set.dir / "f.3.png", set.dir / "f.4.png", set.dir / "f.5.png"}));
        EXPECT_EQ(contentsOf(set.dir.path()), (std::map<std::string, std::string>{{"f.png", "new sheet"},
                                                                                  {"f.2.png", "new second sheet"},
                                                                                  {"f.json", "new record"},
                                                                                  {"f.3x.png", "another film's"},
                                                                                  {"f.4.png", ""}}));
    }
    // Taken aside (a rename) while a later name still waits, or removed as the last step.
    for (auto [call, removed] : {std::pair{platform::FsCall::rename, 2}, std::pair{platform::FsCall::remove, 1}}) {
        FilmSet set;
        writeFile(set.dir / "f.4.png", "earlier fourth sheet");
        const auto before = contentsOf(set.dir.path());
        std::vector<std::string> names = {set.dir / "f.3.png", set.dir / "f.4.png"};
        names.resize(static_cast<std::size_t>(removed));
        platform::failFsCall(call, call == platform::FsCall::rename ? 4 : 1, EIO);
        auto failure = notch::writeLabFiles(set.files, names);
        EXPECT_FALSE(platform::fsFaultPending());
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->path, set.dir / "f.3.png");
        EXPECT_EQ(contentsOf(set.dir.path()), before) << removed;
    }
    // A file system that cannot swap two names still lands the set.
    FilmSet set;
    platform::failFsCall(platform::FsCall::rename, 1, EINVAL);
    EXPECT_FALSE(notch::writeLabFiles(set.files));
    EXPECT_EQ(readFile(set.dir / "f.png"), "new sheet");
    EXPECT_EQ(namesIn(set.dir.path()), (std::set<std::string>{"f.png", "f.2.png", "f.json", "f.3.png", "f.3x.png"}));
    platform::clearFsFaults();
}

int stepsBeforeKill = 0;
int killSignal = 0;

// Where the signal is sent: to the writing thread, to the process (which has
// another thread that takes it while the writer holds it), or to that other
// thread.
enum class Sent { toWriter, toProcess, toOtherThread };
Sent sentTo = Sent::toWriter;
pthread_t otherThread{};
std::atomic<bool> otherThreadWoke{false};

void killAtStep() {
    if (--stepsBeforeKill != 0) return;
    if (sentTo == Sent::toWriter) {
        std::raise(killSignal);
        return;
    }
    if (sentTo == Sent::toProcess) ::kill(::getpid(), killSignal);
    if (sentTo == Sent::toOtherThread) ::pthread_kill(otherThread, killSignal);
    // On with the set only once the other thread's handler has returned, which
    // it never does when it ends the process itself.
    while (!otherThreadWoke) ::sched_yield();
}

// A thread that takes a termination only while it waits for one, so that it
// knows when the handler has returned there: it is born holding it.
void startOtherThread() {
    sigset_t termination, before;
    sigemptyset(&termination);
    sigaddset(&termination, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &termination, &before);
    std::thread other([before] {
        for (;;) {
            ::sigsuspend(&before);
            otherThreadWoke = true;
        }
    });
    otherThread = other.native_handle();
    other.detach();
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

constexpr int filmSetSteps = 4; // three files and one name taken away

// A child that writes a film set over an earlier one, with one more name taken
// away, and is sent `signal` before the landing step `kill` (the one after the
// last step for `filmSetSteps` + 1): what the folder holds once it has ended by it.
std::map<std::string, std::string> stoppedBeforeStep(int signal, Sent sent, int kill) {
    FilmSet set;
    pid_t child = ::fork();
    EXPECT_GE(child, 0);
    if (child == 0) {
        notch::removeTemporaryOnTermination();
        startOtherThread();
        stepsBeforeKill = kill;
        killSignal = signal;
        sentTo = sent;
        notch::labLandingSeam() = killAtStep;
        (void)notch::writeLabFiles(set.files, {set.dir / "f.3.png"});
        ::_exit(0);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal << " " << kill;
    if (signal == SIGKILL) notch::sweepStaleTemporaries(set.dir.path());
    return contentsOf(set.dir.path());
}

// What the film set's folder holds with its first `done` steps landed.
std::map<std::string, std::string> filmSetAfter(int done) {
    std::map<std::string, std::string> expected = {{"f.png", done >= 1 ? "new sheet" : "earlier sheet"},
                                                   {"f.2.png", done >= 2 ? "new second sheet" : "earlier second sheet"},
                                                   {"f.json", done >= 3 ? "new record" : "earlier record"},
                                                   {"f.3x.png", "another film's"}};
    if (done < filmSetSteps) expected["f.3.png"] = "earlier third sheet";
    return expected;
}

// Killed before any step of a set, between any two, or after the last: every
// name holds a whole file, the new one for each step done and the earlier one
// for the rest, so a new record never stands without its new sheets; a kill
// leaves the temporaries to the next run's sweep.
TEST(LabFile, AKillBetweenTheStepsOfASetLeavesEveryNameAWholeFile) {
    for (int kill = 1; kill <= filmSetSteps + 1; ++kill) {
        EXPECT_EQ(stoppedBeforeStep(SIGKILL, Sent::toWriter, kill), filmSetAfter(kill - 1)) << kill;
    }
}

// A termination, on whichever thread it lands, ends the process before the
// first step, taking the temporaries and nothing else, or once the set has
// landed and its temporaries are gone: the names are all earlier or all new,
// and no file is lost.
TEST(LabFile, ATerminationBetweenTheStepsOfASetLeavesItsNamesAllEarlierOrAllNew) {
    for (Sent sent : {Sent::toWriter, Sent::toProcess, Sent::toOtherThread}) {
        for (int kill = 1; kill <= filmSetSteps + 1; ++kill) {
            EXPECT_EQ(stoppedBeforeStep(SIGTERM, sent, kill), filmSetAfter(kill == 1 ? 0 : filmSetSteps))
                << static_cast<int>(sent) << " " << kill;
        }
    }
}

std::atomic<bool> handlerHeld{false};
std::atomic<bool> writerDone{false};

// The handler on the other thread, once it has left the termination for the
// writer: kept there until the writer is done with the set, or the process ends.
void holdHandlerUntilTheWriterIsDone() {
    handlerHeld = true;
    while (!writerDone) ::sched_yield();
}

// At the landing step `stepsBeforeKill`: a termination to the other thread, and
// on with the set once its handler is held.
void terminateOtherThreadAtStep() {
    if (--stepsBeforeKill != 0) return;
    ::pthread_kill(otherThread, SIGTERM);
    while (!handlerHeld) ::sched_yield();
}

// A termination that another thread's handler leaves for the writer while the
// set lands, the handler held between its steps until the writer is done with
// the set: the run ends by it as the set has landed, never later (the next
// set never lands) and never not at all.
TEST(LabFile, ATerminationLeftForTheWriterEndsTheRunOnceTheSetHasLanded) {
    FilmSet set;
    const std::string later = set.dir / "g.json";
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        notch::removeTemporaryOnTermination();
        startOtherThread();
        stepsBeforeKill = 2;
        notch::labLandingSeam() = terminateOtherThreadAtStep;
        notch::labTerminationSeam() = holdHandlerUntilTheWriterIsDone;
        (void)notch::writeLabFiles(set.files, {set.dir / "f.3.png"});
        writerDone = true;
        while (!otherThreadWoke) ::sched_yield();
        (void)notch::writeLabFile(later, "a later film's record");
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(contentsOf(set.dir.path()), filmSetAfter(filmSetSteps));
}

TEST(LabFile, AMissingFolderIsTheErrorNotACrash) {
    TempDir dir;
    EXPECT_EQ(notch::writeLabFile(dir / "gone/a.png", "x"), std::strerror(ENOENT));
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{});
}

} // namespace
