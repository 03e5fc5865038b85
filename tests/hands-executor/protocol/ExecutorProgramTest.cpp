// Black-box tests: the built program driven over its pipes, input kept open until
// each reply has arrived.
#include "platform/core/Json.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DrawingProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using platform::Json;
using vesk::test::ChildProcess;
using vesk::test::programPath;

namespace {

std::string request(const std::string& id, const std::string& method, const std::string& params = "{}") {
    return R"({"version":1,"id":")" + id + R"(","method":")" + method + R"(","params":)" + params + "}";
}

Json replyTo(ChildProcess& child, const std::string& line) {
    EXPECT_TRUE(child.writeLine(line));
    auto reply = child.readLine(30);
    EXPECT_TRUE(reply) << "no reply to " << line;
    return reply ? Json::parse(*reply) : Json();
}

// Whether the child's standard error comes to hold `text`: a bounded number of looks,
// so a child that never says it fails the test instead of hanging it.
bool saysOnStderr(const ChildProcess& child, const std::string& text) {
    for (int look = 0; look < 6000; ++look) {
        if (child.stderrText().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

Json failure(const std::string& id, const std::string& message) {
    return Json{{"version", 1}, {"id", id}, {"ok", false}, {"error", {{"code", "invalid_request"}, {"message", message}}}};
}

} // namespace

TEST(ExecutorProgram, BadLinesGetOneFailureEachAndTheReaderGoesOn) {
    ChildProcess child(programPath("hands-executor"));
    EXPECT_EQ(replyTo(child, ""), failure("", "Malformed JSON request"));
    EXPECT_EQ(replyTo(child, "[1,2]"), failure("", "Expected object"));
    EXPECT_EQ(replyTo(child, R"("hi")"), failure("", "Malformed JSON request"));
    EXPECT_EQ(replyTo(child, R"({"id":7})"), failure("", "Invalid id"));

    EXPECT_TRUE(child.writeLine(R"({"version":1.0,"id":"e3","method":"cancel","params":{}})"));
    EXPECT_EQ(child.readLine(30), R"({"version":1,"id":"e3","ok":true,"result":{"cancelled":true}})");
    child.closeStdin();
    EXPECT_EQ(child.wait(30), 0);
}

TEST(ExecutorProgram, ADrawingsVariableAndDescriptorsFromOutsideChangeNothing) {
    for (const auto& value : vesk::test::DrawingLookalike::values()) {
        vesk::test::DrawingLookalike lookalike(value);
        ChildProcess child(programPath("hands-executor"), {}, lookalike.options());
        EXPECT_EQ(replyTo(child, R"({"version":1,"id":"e1","method":"cancel","params":{}})"),
                  Json::parse(R"({"version":1,"id":"e1","ok":true,"result":{"cancelled":true}})"))
            << value;
        child.closeStdin();
        EXPECT_EQ(child.wait(30), 0) << value;
        EXPECT_EQ(lookalike.written(), "") << value;
    }
}

TEST(ExecutorProgram, EnvelopeChecksRunInOrderWithTheirMessages) {
    struct Case {
        std::string line;
        std::string id;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"5", "", "Malformed JSON request"},
        {"{\"id\":\"x\",\"method\":\"cancel\xff\"}", "", "Malformed JSON request"},
        {R"({"version":1,"method":"cancel","params":{}})", "", "Invalid id"},
        {R"({"version":1,"id":"","method":"cancel","params":{}})", "", "Invalid id"},
        {R"({"id":"u","version":"bad","extra":1})", "u", "Unknown field"},
        {R"({"id":"v1","method":"cancel","params":{}})", "v1", "Invalid version"},
        {R"({"version":2,"id":"v2","method":"cancel","params":{}})", "v2", "Invalid version"},
        {R"({"version":true,"id":"v3","method":"cancel","params":{}})", "v3", "Invalid version"},
        {R"({"version":"1","id":"v4","method":"cancel","params":{}})", "v4", "Invalid version"},
        {R"({"version":1,"id":"m1","params":{}})", "m1", "Invalid method"},
        {R"({"version":1,"id":"m2","method":"","params":{}})", "m2", "Invalid method"},
        {R"({"version":1,"id":"m3","method":3,"params":{}})", "m3", "Invalid method"},
        {request("c1", "cursor", "null"), "c1", "Expected object"},
        {R"({"version":1,"id":"c2","method":"cursor"})", "c2", "Expected object"},
        {request("c3", "cursor", R"({"op":"end","x":1})"), "c3", "Unknown field"},
        {request("c4", "cursor", R"({"op":""})"), "c4", "Invalid op"},
        {request("c5", "cursor", R"({"op":5})"), "c5", "Invalid op"},
        {request("c6", "cursor", R"({"op":"start"})"), "c6", "Unknown cursor op"},
        {request("p1", "observe", "[]"), "p1", "Expected object"},
        {R"({"version":1,"id":"p2","method":"fly"})", "p2", "Expected object"},
        {request("p3", "fly"), "p3", "Unknown method"},
        {request("p4", "Observe"), "p4", "Unknown method"},
        {request("k1", "cancel", R"({"all":true})"), "k1", "Unknown field"},
        {request("crlf", "fly") + "\r", "crlf", "Unknown method"},
    };
    ChildProcess child(programPath("hands-executor"));
    for (const auto& c : cases) EXPECT_EQ(replyTo(child, c.line), failure(c.id, c.message)) << c.line;
    child.closeStdin();
    EXPECT_EQ(child.wait(30), 0);
}

TEST(ExecutorProgram, MethodsWithoutTheirServicesFailAndNeverSucceed) {
    ChildProcess child(programPath("hands-executor"), {"--cursor=on"});
    EXPECT_EQ(replyTo(child, request("o", "observe"))["error"],
              Json::parse(R"({"code":"action_failed","message":"No frontmost application"})"));
    auto accessibility = Json::parse(
        R"({"code":"permission_required","message":"Accessibility access is required","permission":"accessibility"})");
    EXPECT_EQ(replyTo(child, request("a", "act", R"({"action":{"type":"click","x":1,"y":2}})"))["error"], accessibility);
    EXPECT_EQ(replyTo(child, request("h", "hands", R"({"op":"apps"})"))["error"], accessibility);
    EXPECT_EQ(replyTo(child, request("s", "script", R"({"verb":"notes.find","query":"x"})"))["error"],
              Json::parse(R"({"code":"action_failed","message":"Notes is not installed on this Mac"})"));
    // With no overlay to hide, ending it is done at once.
    EXPECT_EQ(replyTo(child, request("c", "cursor", R"({"op":"end"})")),
              Json::parse(R"({"version":1,"id":"c","ok":true,"result":{"ended":true}})"));
    child.closeStdin();
    EXPECT_EQ(child.wait(30), 0);
    EXPECT_EQ(child.stderrText(), "");
}

TEST(ExecutorProgram, AccessibilityTrustComesFromTheDesktop) {
    vesk::test::TempDir dir;
    vesk::test::writeFile(dir / "desktop.json", R"({"permissions":{"accessibility":true}})");
    ChildProcess child(programPath("hands-executor"), {}, {{"VESK_DESKTOP=" + dir / "desktop.json"}});
    // Trusted, the request gets past the permission check to the operation itself.
    EXPECT_NE(replyTo(child, request("h", "hands", R"({"op":"apps"})"))["error"]["code"], "permission_required");
    child.closeStdin();
    EXPECT_EQ(child.wait(30), 0);
}

TEST(ExecutorProgram, EndOfInputAnswersALastLineWithoutLineFeedAndExitsZero) {
    ChildProcess child(programPath("hands-executor"));
    EXPECT_TRUE(child.write(request("last", "cancel")));
    child.closeStdin();
    auto lines = child.readAllLines(30);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], R"({"version":1,"id":"last","ok":true,"result":{"cancelled":true}})");
    EXPECT_EQ(child.wait(30), 0);
}

TEST(ExecutorProgram, AnUnusableOriginsValueWritesOneDiagnosticLine) {
    ChildProcess bad(programPath("hands-executor"), {"--vesk-origins=[https://app.example]"});
    bad.closeStdin();
    EXPECT_EQ(bad.wait(30), 0);
    auto text = bad.stderrText();
    EXPECT_NE(text.find("--vesk-origins="), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);

    ChildProcess good(programPath("hands-executor"), {R"(--vesk-origins=["https://app.example","ftp://x"])"});
    good.closeStdin();
    EXPECT_EQ(good.wait(30), 0);
    EXPECT_EQ(good.stderrText(), "");
}

TEST(ExecutorProgram, CancelBehindSlowWorkIsAnsweredFirstAndTheWorkAnswersCancelled) {
    ChildProcess child(programPath("hands-executor-slow"));
    EXPECT_TRUE(child.writeLine(request("slow", "observe")));
    EXPECT_TRUE(child.writeLine(request("queued", "act")));
    EXPECT_TRUE(child.writeLine(request("stop", "cancel")));
    EXPECT_EQ(child.readLine(30), R"({"version":1,"id":"stop","ok":true,"result":{"cancelled":true}})");
    EXPECT_EQ(child.readLine(30),
              R"({"version":1,"id":"slow","ok":false,"error":{"code":"cancelled","message":"Computer action cancelled"}})");
    EXPECT_EQ(child.readLine(30),
              R"({"version":1,"id":"queued","ok":false,"error":{"code":"cancelled","message":"Computer action cancelled"}})");
    // Sent after the cancel, it runs (and fails as its service does).
    EXPECT_EQ(replyTo(child, request("after", "act"))["error"]["code"], "permission_required");
    child.closeStdin();
    EXPECT_EQ(child.wait(30), 0);
}

// Behind a request that runs until cancelled, 80 requests of a mebibyte each: what
// waits is held to 64 MiB, so the last of them are refused at once, before the
// cancel is answered; every request gets exactly one reply, and once the queue has
// emptied a request is taken again. The running request holds no part of the
// budget, however large its params: only the requests that wait count.
TEST(ExecutorProgram, RequestsPastTheQueueBudgetAreRefusedAtOnceEachWithOneReply) {
    struct Case {
        const char* name;
        std::size_t runningPad;
    };
    for (const Case& c : {Case{"a small request runs", 0}, Case{"a request of 62 MiB runs", 62u << 20}}) {
        ChildProcess child(programPath("hands-executor-slow"));
        ASSERT_TRUE(child.writeLine(request("slow", "observe", R"({"pad":")" + std::string(c.runningPad, 'x') + R"("})")));
        ASSERT_TRUE(saysOnStderr(child, "observe runs\n")) << c.name;
        const std::string pad(1u << 20, 'x');
        constexpr int sent = 80;
        for (int i = 0; i < sent; ++i)
            ASSERT_TRUE(child.writeLine(request(std::to_string(i), "act", R"({"pad":")" + pad + R"("})")));
        EXPECT_TRUE(child.writeLine(request("stop", "cancel")));

        std::map<std::string, std::vector<std::string>> answers; // id -> the error codes it was answered with
        std::size_t refusedBeforeCancel = 0;
        bool cancelAnswered = false;
        for (int i = 0; i < sent + 2; ++i) {
            auto line = child.readLine(60);
            ASSERT_TRUE(line) << c.name << ": only " << i << " replies";
            Json reply = Json::parse(*line);
            std::string id = reply["id"];
            if (id == "stop") {
                EXPECT_EQ(reply["result"], Json::parse(R"({"cancelled":true})"));
                cancelAnswered = true;
            }
            std::string code = reply.contains("error") ? reply["error"]["code"].get<std::string>() : "ok";
            if (code == "busy") {
                EXPECT_FALSE(cancelAnswered) << c.name << ": " << id << " was refused only after the cancel";
                EXPECT_EQ(reply["error"]["message"],
                          "Too much is already waiting to run; this request was not queued and nothing was done");
                ++refusedBeforeCancel;
            }
            answers[id].push_back(code);
        }
        EXPECT_GE(refusedBeforeCancel, static_cast<std::size_t>(sent - 64)) << c.name;
        EXPECT_LE(refusedBeforeCancel, static_cast<std::size_t>(sent - 56)) << c.name << ": the queue holds about 64 of them";
        ASSERT_EQ(answers.size(), static_cast<std::size_t>(sent + 2)) << c.name;
        EXPECT_EQ(answers["slow"], std::vector<std::string>{"cancelled"}) << c.name;
        EXPECT_EQ(answers["0"], std::vector<std::string>{"cancelled"}) << c.name << ": the first to wait is taken";
        for (const auto& [id, codes] : answers) {
            ASSERT_EQ(codes.size(), 1u) << c.name << ": " << id;
            if (id != "stop") {
                EXPECT_TRUE(codes[0] == "busy" || codes[0] == "cancelled") << c.name << ": " << id << " " << codes[0];
            }
        }
        EXPECT_EQ(replyTo(child, request("after", "act", R"({"pad":")" + pad + R"("})"))["error"]["code"], "permission_required");
        child.closeStdin();
        EXPECT_EQ(child.wait(30), 0) << c.name;
    }
}

TEST(ExecutorProgram, EndOfInputWithTwoRequestsQueuedAnswersBothCancelledAndExitsZero) {
    ChildProcess child(programPath("hands-executor-slow"));
    EXPECT_TRUE(child.writeLine(request("slow", "observe")));
    EXPECT_TRUE(child.writeLine(request("one", "act")));
    EXPECT_TRUE(child.writeLine(request("two", "hands", R"({"op":"apps"})")));
    child.closeStdin();
    auto lines = child.readAllLines(30);
    ASSERT_EQ(lines.size(), 3u);
    const char* ids[] = {"slow", "one", "two"};
    for (std::size_t i = 0; i < 3; ++i) {
        auto reply = Json::parse(lines[i]);
        EXPECT_EQ(reply["id"], ids[i]);
        EXPECT_EQ(reply["error"], Json::parse(R"({"code":"cancelled","message":"Computer action cancelled"})"));
    }
    EXPECT_EQ(child.wait(30), 0);
}

// A host that stops reading the answers but keeps the pipe open, then asks the
// executor to end: the answers that still wait get a moment to be taken, and then
// the executor ends as the signal would end it, whatever the pipe does.
TEST(ExecutorProgram, SigtermEndsTheExecutorWhenNobodyReadsItsAnswers) {
    ChildProcess child(programPath("hands-executor"));
    std::string requests;
    for (int i = 0; i < 2000; ++i) requests += request("r", "hands", R"({"op":"none"})") + "\n";
    // The input stays open: its end would start the same wait for the host.
    ASSERT_TRUE(child.write(requests));
    // The answers fill the pipe and the work queue waits to write the next one.
    for (int look = 0; look < 6000 && child.unreadOutput() < 60000; ++look)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GE(child.unreadOutput(), 60000u);
    child.kill(SIGTERM);
    EXPECT_EQ(child.wait(60), 128 + SIGTERM);
}

// Asked to end by SIGTERM while its input is still open, the executor ends as at
// the end of its input: the running work is cancelled and answers, then it exits.
TEST(ExecutorProgram, SigtermEndsLikeTheEndOfInput) {
    ChildProcess child(programPath("hands-executor-slow"));
    EXPECT_TRUE(child.writeLine(request("slow", "observe")));
    EXPECT_TRUE(child.writeLine("not json"));
    // Answered by the reader itself, so the request before it was read.
    auto malformed = child.readLine(30);
    ASSERT_TRUE(malformed);
    EXPECT_EQ(Json::parse(*malformed)["error"]["message"], "Malformed JSON request");
    child.kill(SIGTERM);
    EXPECT_EQ(child.readLine(30),
              R"({"version":1,"id":"slow","ok":false,"error":{"code":"cancelled","message":"Computer action cancelled"}})");
    EXPECT_EQ(child.wait(30), 0);
}

namespace {

// A folder whose listing is large: by default about 3 MB, more than a pipe, a
// terminal or a socket holds unread. It lies deep, so that each entry's path is
// long and few entries make the size.
struct LargeListing {
    int entries;
    vesk::test::TempDir home;
    std::string folder = home.path();
    explicit LargeListing(int entries = 900, int levels = 10) : entries(entries) {
        for (int level = 0; level < levels; ++level) {
            folder += "/" + std::string(250, 'd');
            EXPECT_EQ(::mkdir(folder.c_str(), 0755), 0) << folder;
        }
        for (int i = 0; i < entries; ++i) {
            std::string name = std::to_string(i);
            name += std::string(250 - name.size(), 'n');
            int fd = ::open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            EXPECT_GE(fd, 0) << name;
            if (fd >= 0) ::close(fd);
        }
    }
    std::string request(const std::string& id) const {
        return ::request(id, "hands", Json{{"op", "files"}, {"files", {{"op", "list"}, {"path", folder}}}}.dump());
    }
    std::vector<std::string> environment() const { return {"HOME=" + home.path(), "XDG_DATA_HOME=" + home / "data"}; }
};

// The two ends of the executor's output when it is not the usual pipe: the host's,
// never read unless a test reads it, and the child's.
struct Output {
    int host = -1;
    int child = -1;
    enum class Kind { pipe, terminal, socket };
    explicit Output(Kind kind) {
        int ends[2] = {-1, -1};
        if (kind == Kind::pipe) {
            EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
            host = ends[0];
            child = ends[1];
        } else if (kind == Kind::socket) {
            EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
            host = ends[0];
            child = ends[1];
        } else {
            host = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
            EXPECT_GE(host, 0);
            EXPECT_EQ(::grantpt(host), 0);
            EXPECT_EQ(::unlockpt(host), 0);
            const char* name = ::ptsname(host);
            child = name ? ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
            EXPECT_GE(child, 0);
        }
    }
    ~Output() {
        closeChildEnd();
        if (host >= 0) ::close(host);
    }
    // Once the child has its copy, so that the host sees the end when the child ends.
    void closeChildEnd() {
        if (child >= 0) ::close(child);
        child = -1;
    }
    std::size_t unread() const {
        int bytes = 0;
        return ::ioctl(host, FIONREAD, &bytes) == 0 ? static_cast<std::size_t>(bytes) : 0;
    }
    // Waits, a bounded number of looks, until the child has written something.
    bool written(std::size_t bytes = 1) const {
        for (int look = 0; look < 6000 && unread() < bytes; ++look) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return unread() >= bytes;
    }
};

} // namespace

// Started without one of its standard descriptors, the executor runs as usual: an
// answer it cannot write is dropped, and the end of its input ends it.
TEST(ExecutorProgram, AStandardDescriptorClosedAtStartNeitherHoldsNorMisleadsTheExecutor) {
    for (int closed : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        ChildProcess child(programPath("hands-executor"), {"--vesk-origins=[unparsable"},
                           ChildProcess::Options{{}, "", {{-1, closed}}});
        static_cast<void>(child.writeLine(request("a", "hands", R"({"op":"none"})")));
        child.closeStdin();
        // Without its input it reads no request; without its output it answers nothing.
        auto lines = child.readAllLines(30);
        ASSERT_EQ(lines.size(), closed == STDERR_FILENO ? 1u : 0u) << closed;
        if (!lines.empty()) {
            EXPECT_EQ(Json::parse(lines[0])["id"], "a");
        }
        EXPECT_EQ(child.wait(30), 0) << closed;
    }
}

// A host that stops reading but keeps its end open, then asks the executor to end:
// whatever the output is, the executor ends as the signal would end it.
TEST(ExecutorProgram, SigtermEndsTheExecutorWhateverOutputNobodyReads) {
    std::string requests;
    for (int i = 0; i < 2000; ++i) requests += request("r", "hands", R"({"op":"none"})") + "\n";
    for (auto kind : {Output::Kind::terminal, Output::Kind::socket}) {
        Output output(kind);
        ChildProcess child(programPath("hands-executor"), {}, ChildProcess::Options{{}, "", {{output.child, STDOUT_FILENO}}});
        output.closeChildEnd();
        // Their answers are many times what the output holds unread. The input
        // stays open, so that only the signal ends the run.
        ASSERT_TRUE(child.write(requests));
        ASSERT_TRUE(output.written()) << static_cast<int>(kind);
        child.kill(SIGTERM);
        EXPECT_EQ(child.wait(60), 128 + SIGTERM) << static_cast<int>(kind);
    }
}

// A host that closes the executor's input and does not read its answers yet keeps
// the executor, as it keeps any filter whose output it has not read: the answers
// wait for it. Asked to end, the executor then ends within its grace, as the
// signal would end it.
TEST(ExecutorProgram, AfterTheEndOfInputAnOutputNobodyReadsKeepsTheExecutorUntilSigterm) {
    std::string requests;
    for (int i = 0; i < 2000; ++i) requests += request("r", "hands", R"({"op":"none"})") + "\n";
    const Output::Kind kinds[] = {Output::Kind::pipe, Output::Kind::terminal, Output::Kind::socket};
    std::vector<std::unique_ptr<Output>> outputs;
    std::vector<std::unique_ptr<ChildProcess>> children;
    for (auto kind : kinds) {
        outputs.push_back(std::make_unique<Output>(kind));
        children.push_back(
            std::make_unique<ChildProcess>(programPath("hands-executor"), std::vector<std::string>{},
                                           ChildProcess::Options{{}, "", {{outputs.back()->child, STDOUT_FILENO}}}));
        outputs.back()->closeChildEnd();
        ASSERT_TRUE(children.back()->write(requests));
        children.back()->closeStdin();
    }
    for (std::size_t i = 0; i < children.size(); ++i) ASSERT_TRUE(outputs[i]->written()) << i;
    // Longer than the grace a termination gives: the end of input gives none.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    for (std::size_t i = 0; i < children.size(); ++i) {
        EXPECT_EQ(children[i]->wait(0), std::nullopt) << i << ": the answers were given up";
        children[i]->kill(SIGTERM);
    }
    for (std::size_t i = 0; i < children.size(); ++i) EXPECT_EQ(children[i]->wait(60), 128 + SIGTERM) << i;
}

// A host that closes its end of the output: nothing more can be told, and the
// end of input ends the run.
TEST(ExecutorProgram, AfterTheEndOfInputAClosedOutputEndsTheRun) {
    std::string requests;
    for (int i = 0; i < 2000; ++i) requests += request("r", "hands", R"({"op":"none"})") + "\n";
    for (auto kind : {Output::Kind::pipe, Output::Kind::terminal, Output::Kind::socket}) {
        Output output(kind);
        ChildProcess child(programPath("hands-executor"), {}, ChildProcess::Options{{}, "", {{output.child, STDOUT_FILENO}}});
        output.closeChildEnd();
        ASSERT_TRUE(child.write(requests));
        child.closeStdin();
        ASSERT_TRUE(output.written()) << static_cast<int>(kind);
        ::close(output.host);
        output.host = -1;
        EXPECT_EQ(child.wait(60), 0) << static_cast<int>(kind);
    }
}

namespace {

// Files to rename one request each, and what became of them.
struct Renames {
    vesk::test::TempDir home;
    std::string folder = home / "F";
    int count;
    explicit Renames(int count) : count(count) {
        EXPECT_EQ(::mkdir(folder.c_str(), 0755), 0);
        for (int i = 0; i < count; ++i) vesk::test::writeFile(folder + "/" + name('f', i), "x");
    }
    static std::string name(char letter, int i) {
        std::string text(1, letter);
        return text += std::to_string(i);
    }
    std::string requests() const {
        std::string lines;
        for (int i = 0; i < count; ++i) {
            Json files = {{"op", "rename"}, {"path", folder + "/" + name('f', i)}, {"name", name('g', i)}};
            lines += request(std::to_string(i), "hands", Json{{"op", "files"}, {"files", files}}.dump()) + "\n";
        }
        return lines;
    }
    bool renamed(int i) const {
        struct stat status {};
        return ::stat((folder + "/" + name('g', i)).c_str(), &status) == 0 &&
               ::stat((folder + "/" + name('f', i)).c_str(), &status) != 0;
    }
    std::vector<std::string> environment() const { return {"HOME=" + home.path(), "XDG_DATA_HOME=" + home / "data"}; }
};

} // namespace

// The host closes the input while answers still wait for it, then reads them late,
// or slowly with pauses longer than a termination's grace: it gets every answer
// whole, each request answered once, and each rename that was done is answered as
// done, the rest as cancelled.
TEST(ExecutorProgram, AfterTheEndOfInputALateOrSlowHostGetsEveryAnswer) {
    struct Case {
        const char* name;
        double startAfter; // seconds before the host reads at all
        std::size_t burst; // lines it reads before each pause
        double pause;      // seconds of each pause
    };
    for (const Case& c : {Case{"late", 2.0, 1u << 30, 0}, Case{"slow", 0, 400, 1.2}}) {
        Renames renames(1500);
        ChildProcess child(programPath("hands-executor"), {}, ChildProcess::Options{renames.environment(), ""});
        ASSERT_TRUE(child.write(renames.requests())) << c.name;
        // The answers fill the pipe and the work queue waits to write the next one.
        for (int look = 0; look < 6000 && child.unreadOutput() < 60000; ++look)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_GE(child.unreadOutput(), 60000u) << c.name;
        child.closeStdin();
        std::this_thread::sleep_for(std::chrono::duration<double>(c.startAfter));

        std::map<std::string, std::vector<std::string>> answers; // id -> how each answer ended
        std::size_t read = 0;
        while (auto line = child.readLine(60)) {
            Json reply = Json::parse(*line);
            answers[reply["id"]].push_back(reply.value("ok", false) ? "ok" : reply["error"]["code"].get<std::string>());
            if (++read % c.burst == 0) std::this_thread::sleep_for(std::chrono::duration<double>(c.pause));
        }
        EXPECT_TRUE(child.outputEnded()) << c.name;
        EXPECT_EQ(child.wait(60), 0) << c.name;
        ASSERT_EQ(answers.size(), static_cast<std::size_t>(renames.count)) << c.name;
        std::size_t done = 0;
        for (int i = 0; i < renames.count; ++i) {
            const auto& codes = answers[std::to_string(i)];
            ASSERT_EQ(codes.size(), 1u) << c.name << ": " << i;
            EXPECT_EQ(codes[0] == "ok", renames.renamed(i)) << c.name << ": " << i << " " << codes[0];
            if (codes[0] != "ok") {
                EXPECT_EQ(codes[0], "cancelled") << c.name << ": " << i;
            }
            done += codes[0] == "ok" ? 1 : 0;
        }
        EXPECT_GT(done, 0u) << c.name;
        EXPECT_LT(done, static_cast<std::size_t>(renames.count)) << c.name << ": the end of input cancelled none";
    }
}

// Standard output is a file on a disk that fills in the middle of an answer and
// later has room again: the answer after the cut one is a line of its own.
TEST(ExecutorProgram, AnAnswerCutByAFullOutputNeverJoinsTheNext) {
    vesk::test::TempDir dir;
    const std::string path = dir / "answers";
    int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(file, 0);
    constexpr long long room = 1000;
    ChildProcess::Options options{{}, "", {{file, STDOUT_FILENO}}};
    options.fileSizeLimit = room;
    ChildProcess child(programPath("hands-executor"), {}, options);
    ::close(file);
    auto size = [&path] {
        struct stat status {};
        return ::stat(path.c_str(), &status) == 0 ? status.st_size : -1;
    };
    auto grows = [&](long long bytes) {
        for (int look = 0; look < 6000 && size() < bytes; ++look) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return size() >= bytes;
    };
    ASSERT_TRUE(child.writeLine(request("first", "cancel")));
    ASSERT_TRUE(grows(1));
    // Its id comes back in the answer, which is longer than the room left.
    const std::string longId(2000, 'i');
    ASSERT_TRUE(child.writeLine(request(longId, "fly")));
    ASSERT_TRUE(grows(room));
    rlimit limit{};
    ASSERT_EQ(::prlimit(child.pid(), RLIMIT_FSIZE, nullptr, &limit), 0);
    limit.rlim_cur = limit.rlim_max;
    ASSERT_EQ(::prlimit(child.pid(), RLIMIT_FSIZE, &limit, nullptr), 0);
    ASSERT_TRUE(child.writeLine(request("after", "cancel")));
    child.closeStdin();
    EXPECT_EQ(child.wait(60), 0);

    std::vector<std::string> lines;
    std::string text = vesk::test::readFile(path);
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    ASSERT_EQ(lines.size(), 3u) << text;
    EXPECT_EQ(Json::parse(lines[0])["id"], "first");
    // The cut answer is what the room took of it.
    EXPECT_EQ(lines[0].size() + 1 + lines[1].size(), static_cast<std::size_t>(room));
    EXPECT_TRUE(lines[1].starts_with(R"({"version":1,"id":"iiii)")) << lines[1];
    EXPECT_EQ(lines[2], R"({"version":1,"id":"after","ok":true,"result":{"cancelled":true}})");
}

// A host that asks the executor to end and goes on reading: it gets every answer
// whole, the cancelled one too, though that takes longer than the executor waits
// for a host that takes nothing. Also when it takes a few hundred bytes at a time,
// too few to free a page of the pipe within the grace: every byte it takes keeps
// the executor writing.
TEST(ExecutorProgram, AHostThatKeepsReadingAfterSigtermGetsEveryAnswerWhole) {
    struct Case {
        const char* name;
        int entries;
        int levels;
        int pipeSize; // 0: as the system makes it
        std::size_t full;
        std::size_t chunk;
        int pauseMs;
    };
    const Case cases[] = {
        // About 2 MB a second, so the 3 MB listing takes well over a second to read.
        {"steadily", 900, 10, 0, 60000, 65536, 32},
        // A pipe of one page, which frees only once all of it has been read.
        {"a few hundred bytes at a time", 14, 0, 4096, 4096, 300, 100},
    };
    for (const auto& c : cases) {
        LargeListing listing(c.entries, c.levels);
        Output output(Output::Kind::pipe);
        if (c.pipeSize != 0) {
            ASSERT_GT(::fcntl(output.host, F_SETPIPE_SZ, c.pipeSize), 0) << c.name;
        }
        ChildProcess child(programPath("hands-executor"), {},
                           ChildProcess::Options{listing.environment(), "", {{output.child, STDOUT_FILENO}}});
        output.closeChildEnd();
        // In one write, so that the reader has both before the signal.
        ASSERT_TRUE(child.write(listing.request("a") + "\n" + listing.request("b") + "\n")) << c.name;
        // The pipe is full and the first listing waits to go out.
        ASSERT_TRUE(output.written(c.full)) << c.name;
        child.kill(SIGTERM);
        std::string taken;
        std::vector<char> chunk(c.chunk);
        for (;;) {
            pollfd ready{output.host, POLLIN, 0};
            ASSERT_EQ(::poll(&ready, 1, 60000), 1) << c.name << ": nothing came for a minute";
            ssize_t count = ::read(output.host, chunk.data(), chunk.size());
            ASSERT_GE(count, 0) << c.name;
            if (count == 0) break;
            taken.append(chunk.data(), static_cast<std::size_t>(count));
            std::this_thread::sleep_for(std::chrono::milliseconds(c.pauseMs));
        }
        ASSERT_GT(taken.size(), 2 * c.full) << c.name << ": the answers are more than the pipe holds";
        ASSERT_EQ(taken.back(), '\n') << c.name << ": " << taken.size() << " bytes";
        taken.pop_back();
        auto newline = taken.find('\n');
        ASSERT_NE(newline, std::string::npos) << c.name << ": " << taken.size() << " bytes";
        auto first = Json::parse(taken.substr(0, newline));
        auto second = Json::parse(taken.substr(newline + 1));
        EXPECT_EQ(first["id"], "a") << c.name;
        EXPECT_EQ(first["result"]["files"].size(), static_cast<std::size_t>(listing.entries)) << c.name;
        EXPECT_EQ(second, Json::parse(R"({"version":1,"id":"b","ok":false,"error":{"code":"cancelled","message":"Computer )"
                                      R"(action cancelled"}})"))
            << c.name;
        EXPECT_EQ(child.wait(60), 0) << c.name;
    }
}
