#include "hands-executor/protocol/RequestLoop.h"
#include "platform/core/Semaphore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

using namespace hands;
using platform::Json;

namespace {

// The request loop with its own generation, work queue and a captured output, and a
// slow "observe" that runs until its request is cancelled.
class LoopFixture : public ::testing::Test {
protected:
    LoopFixture() {
        handlers = unavailableHandlers();
        handlers.observe = [this](const Json&, std::int64_t generation) -> Json {
            slowStarted.signal();
            platform::Semaphore never;
            wait(never, cancellation, generation);
            return Json{{"finished", true}};
        };
        handlers.act = [this](const Json& params, std::int64_t) -> Json {
            record("act " + params.value("tag", std::string()));
            return Json{{"acted", params.value("tag", std::string())}};
        };
        handlers.handsRequest = [this](const Json&, std::int64_t) -> Json {
            record("hands");
            return Json::object();
        };
        handlers.cursorEnd = [this] { record("cursor end"); };
        handlers.handsForget = [this] { record("forget"); };
        handlers.resetTabWait = [this](std::int64_t generation) { record("tab wait " + std::to_string(generation)); };
    }

    ~LoopFixture() override {
        executor.sync([] {});
    }

    RequestLoop& loop() {
        if (!loop_) {
            loop_ = std::make_unique<RequestLoop>(
                handlers, cancellation, executor, writer,
                [this] {
                    record("exit");
                    exited.signal();
                },
                budget);
        }
        return *loop_;
    }

    void send(const std::string& line) { loop().handleLine(line); }

    // The first `count` reply lines, parsed; fails the test after a generous wait.
    std::vector<Json> replies(std::size_t count) {
        std::unique_lock lock(mutex);
        bool arrived = changed.wait_for(lock, std::chrono::seconds(30), [&] { return lines.size() >= count; });
        EXPECT_TRUE(arrived) << "only " << lines.size() << " replies";
        std::vector<Json> parsed;
        for (std::size_t i = 0; i < std::min(count, lines.size()); ++i) parsed.push_back(Json::parse(lines[i]));
        return parsed;
    }

    std::vector<std::string> calls() {
        std::lock_guard lock(mutex);
        return calls_;
    }

    void record(const std::string& call) {
        std::lock_guard lock(mutex);
        calls_.push_back(call);
    }

    static std::string request(const std::string& id, const std::string& method, const std::string& params = "{}") {
        return R"({"version":1,"id":")" + id + R"(","method":")" + method + R"(","params":)" + params + "}";
    }

    std::size_t budget = maxQueuedBytes;
    Cancellation cancellation;
    platform::SerialQueue executor{"vesk.computer.executor"};
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> lines;
    std::vector<std::string> calls_;
    ReplyWriter writer{[this](std::string_view bytes) {
        std::lock_guard lock(mutex);
        EXPECT_EQ(bytes.back(), '\n');
        lines.emplace_back(bytes.substr(0, bytes.size() - 1));
        changed.notify_all();
        return bytes.size();
    }};
    Handlers handlers;
    platform::Semaphore slowStarted;
    platform::Semaphore exited;
    std::unique_ptr<RequestLoop> loop_;
};

std::string errorCode(const Json& reply) { return reply.contains("error") ? reply["error"]["code"].get<std::string>() : ""; }

} // namespace

TEST_F(LoopFixture, CancelIsAnsweredBeforeTheSlowWorkWhichThenFailsAsCancelled) {
    send(request("slow", "observe"));
    ASSERT_TRUE(slowStarted.waitFor(30));
    send(request("queued", "act", R"({"tag":"queued"})"));
    send(request("stop", "cancel"));
    send(request("after", "act", R"({"tag":"after"})"));

    auto out = replies(4);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0], Json::parse(R"({"version":1,"id":"stop","ok":true,"result":{"cancelled":true}})"));
    EXPECT_EQ(out[1],
              Json::parse(
                  R"({"version":1,"id":"slow","ok":false,"error":{"code":"cancelled","message":"Computer action cancelled"}})"));
    EXPECT_EQ(out[2]["id"], "queued");
    EXPECT_EQ(errorCode(out[2]), "cancelled");
    EXPECT_EQ(out[3], Json::parse(R"({"version":1,"id":"after","ok":true,"result":{"acted":"after"}})"));
    // The queued "act" never ran; the looks were forgotten behind it; the later one ran under the new generation.
    EXPECT_EQ(calls(), (std::vector<std::string>{"forget", "tab wait 1", "act after"}));
}

TEST_F(LoopFixture, EndOfInputCancelsQueuedWorkRunsTheCursorEndAndThenExits) {
    send(request("slow", "observe"));
    ASSERT_TRUE(slowStarted.waitFor(30));
    send(request("one", "act"));
    send(request("two", "hands", R"({"op":"apps"})"));
    send(request("cursor", "cursor", R"({"op":"end"})"));
    send(request("three", "script", R"({"verb":"notes_find"})"));
    loop().endOfInput();

    ASSERT_TRUE(exited.waitFor(30));
    auto out = replies(5);
    ASSERT_EQ(out.size(), 5u);
    std::vector<std::string> order;
    for (const auto& reply : out) order.push_back(reply["id"].get<std::string>() + " " + (reply["ok"] ? "ok" : errorCode(reply)));
    EXPECT_EQ(order,
              (std::vector<std::string>{"slow cancelled", "one cancelled", "two cancelled", "cursor ok", "three cancelled"}));
    EXPECT_EQ(out[3]["result"], Json::parse(R"({"ended":true})"));
    EXPECT_EQ(calls(), (std::vector<std::string>{"cursor end", "exit"}));
}

TEST_F(LoopFixture, TwoCancelsOvertakeARequestQueuedBetweenThem) {
    send(request("slow", "observe"));
    ASSERT_TRUE(slowStarted.waitFor(30));
    send(request("c1", "cancel"));
    send(request("between", "act"));
    send(request("c2", "cancel"));
    auto out = replies(4);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0]["id"], "c1");
    EXPECT_EQ(cancellation.current(), 2);
    for (const auto& reply : out) {
        if (reply["id"] == "between" || reply["id"] == "slow") {
            EXPECT_EQ(errorCode(reply), "cancelled");
        }
    }
}

TEST_F(LoopFixture, RefusedCancelChangesNothing) {
    send(request("c", "cancel", R"({"all":true})"));
    auto out = replies(1);
    EXPECT_EQ(out[0],
              Json::parse(R"({"version":1,"id":"c","ok":false,"error":{"code":"invalid_request","message":"Unknown field"}})"));
    EXPECT_EQ(cancellation.current(), 0);
}

TEST_F(LoopFixture, HandlerFailuresBecomeReplies) {
    handlers.act = [](const Json&, std::int64_t) -> Json {
        throw Failure("ambiguous_target", "Two elements match; nothing was done", std::nullopt,
                      Json{{"candidates", Json::array({"e1", "e2"})}});
    };
    handlers.handsRequest = [](const Json&, std::int64_t) -> Json { throw std::runtime_error("The volume went away"); };
    handlers.runScript = [](const Json& params, const std::function<bool()>& isCancelled) -> Json {
        return Json{{"verb", params["verb"]}, {"cancelled", isCancelled()}};
    };
    send(request("a", "act"));
    send(request("h", "hands"));
    send(request("s", "script", R"({"verb":"reminders_list"})"));
    send(request("o", "observe", "null"));
    std::map<std::string, Json> byId;
    for (const auto& reply : replies(4)) byId[reply["id"].get<std::string>()] = reply;
    EXPECT_EQ(
        byId["a"]["error"],
        Json::parse(R"({"code":"ambiguous_target","message":"Two elements match; nothing was done","candidates":["e1","e2"]})"));
    EXPECT_EQ(byId["h"]["error"], Json::parse(R"({"code":"action_failed","message":"The volume went away"})"));
    EXPECT_EQ(byId["s"]["result"], Json::parse(R"({"verb":"reminders_list","cancelled":false})"));
    EXPECT_EQ(byId["o"]["error"]["message"], "Expected object");
}

TEST_F(LoopFixture, ScriptSeesACancelThatArrivesWhileItRuns) {
    platform::Semaphore scriptStarted;
    handlers.runScript = [&](const Json&, const std::function<bool()>& isCancelled) -> Json {
        scriptStarted.signal();
        while (!isCancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        throw Failure::cancelled();
    };
    send(request("s", "script", R"({"verb":"notes_create"})"));
    ASSERT_TRUE(scriptStarted.waitFor(30));
    send(request("c", "cancel"));
    auto out = replies(2);
    EXPECT_EQ(out[0]["id"], "c");
    EXPECT_EQ(errorCode(out[1]), "cancelled");
}

TEST(UnavailableHandlers, NeverReportASuccess) {
    Handlers handlers = unavailableHandlers();
    auto failureOf = [](const std::function<void()>& call) -> Json {
        try {
            call();
        } catch (const Failure& failure) {
            return failure.json();
        }
        return Json("succeeded");
    };
    EXPECT_EQ(failureOf([&] { handlers.observe(Json::object(), 0); }),
              Json::parse(R"({"code":"action_failed","message":"No frontmost application"})"));
    EXPECT_EQ(failureOf([&] { handlers.act(Json::object(), 0); })["code"], "permission_required");
    EXPECT_EQ(failureOf([&] { handlers.handsRequest(Json::object(), 0); })["permission"], "accessibility");
    EXPECT_EQ(failureOf([&] { handlers.runScript(Json::object(), [] { return false; }); })["code"], "unsupported_operation");
}

TEST_F(LoopFixture, ReaderRefusesOverlongLinesAndTakesALastLineWithoutLineFeed) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::string input = std::string(100, 'x') + "\n" + request("crlf", "fly") + "\r\n" + request("last", "cancel");
    ASSERT_EQ(::write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    ::close(fds[1]);
    readRequests(fds[0], loop(), 80);
    ::close(fds[0]);

    ASSERT_TRUE(exited.waitFor(30));
    auto out = replies(3);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(
        out[0],
        Json::parse(R"({"version":1,"id":"","ok":false,"error":{"code":"invalid_request","message":"Malformed JSON request"}})"));
    EXPECT_EQ(out[1]["id"], "crlf");
    EXPECT_EQ(out[1]["error"]["message"], "Unknown method");
    EXPECT_EQ(out[2], Json::parse(R"({"version":1,"id":"last","ok":true,"result":{"cancelled":true}})"));
}

// While one request runs, what waits stays within the budget: the requests past it
// are refused at once, each with one reply, the reader goes on and a cancel is
// answered; the queue gives its room back as it empties.
TEST_F(LoopFixture, WaitingRequestsStayWithinTheBudgetAndTheRestAreRefusedAtOnce) {
    budget = 4u << 20;
    send(request("slow", "observe"));
    ASSERT_TRUE(slowStarted.waitFor(30));
    const std::string params = R"({"pad":")" + std::string(256u << 10, 'x') + R"("})";
    std::size_t most = 0;
    for (int i = 0; i < 40; ++i) {
        send(request(std::to_string(i), "act", params));
        most = std::max(most, loop().queuedBytes());
    }
    EXPECT_LE(most, budget);
    EXPECT_GE(most, budget - (300u << 10)) << "the budget is used";
    // Refusals are written by the reader itself, so all of them are out already.
    std::size_t refused = 0;
    {
        std::lock_guard lock(mutex);
        refused = lines.size();
    }
    EXPECT_GE(refused, 40u - 16);
    EXPECT_LE(refused, 40u - 12);
    for (const Json& reply : replies(refused)) {
        EXPECT_EQ(
            reply["error"],
            Json::parse(
                R"({"code":"busy","message":"Too much is already waiting to run; this request was not queued and nothing was done"})"));
    }

    send(request("stop", "cancel"));
    std::map<std::string, int> repliesById;
    for (const Json& reply : replies(42)) ++repliesById[reply["id"].get<std::string>()];
    EXPECT_EQ(repliesById.size(), 42u);
    for (const auto& [id, count] : repliesById) EXPECT_EQ(count, 1) << id;
    executor.sync([] {});
    EXPECT_EQ(loop().queuedBytes(), 0u);

    // A request that alone passes the budget is still taken when nothing waits.
    send(request("big", "act", R"({"tag":"big","pad":")" + std::string(5u << 20, 'x') + R"("})"));
    EXPECT_EQ(replies(43).back(), Json::parse(R"({"version":1,"id":"big","ok":true,"result":{"acted":"big"}})"));
}
