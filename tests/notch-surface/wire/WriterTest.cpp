/*
 * Checks the path from an emitted object to the line that reaches standard output, along with the
 * rounding, rectangle and lab-key helpers. The writer tests swap descriptor 1 for a pipe, emit,
 * then drain the writer's queue before comparing text. A hook records objects as they are handed
 * in, so a test can tell what was emitted from what was written. The hook and the lab switch are
 * process-wide, so tests put them back when they finish.
 */
#include "notch-surface/wire/Emit.h"
#include "notch-surface/wire/LabKeys.h"
#include "notch-surface/wire/RectJson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace notch {
namespace {

// Points standard output at a pipe for the length of a test and collects what
// the writer wrote, after draining its queue.
class CapturedStdout {
public:
    CapturedStdout() {
        EXPECT_EQ(::pipe2(pipe_, O_CLOEXEC), 0);
        saved_ = ::dup(STDOUT_FILENO);
        ::dup2(pipe_[1], STDOUT_FILENO);
    }
    ~CapturedStdout() { restore(); }

    // The pipe is read only after all writing is done, so a test's output has to fit the pipe's
    // buffer. Call it once per capture, since it also ends the redirection.
    std::string text() {
        stdoutQueue().sync([] {});
        // Both descriptors for the write end must be closed first, or the read loop below would
        // wait for more bytes instead of seeing end of file.
        restore();
        std::string out;
        char chunk[4096];
        ssize_t count;
        while ((count = ::read(pipe_[0], chunk, sizeof chunk)) > 0) out.append(chunk, static_cast<std::size_t>(count));
        return out;
    }

private:
    void restore() {
        // A negative saved_ marks standard output as already restored, which makes the
        // destructor's call after text() do nothing.
        if (saved_ < 0) return;
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
        ::close(pipe_[1]);
        saved_ = -1;
    }

    int pipe_[2]{-1, -1};
    int saved_ = -1;
};

// Installs a capture hook for the length of a test.
class Tap {
public:
    Tap() {
        // The hook holds this object's address, so the destructor clears it before seen goes away.
        emitTap = [this](const platform::Json& object) { seen.push_back(object); };
    }
    ~Tap() { emitTap = nullptr; }
    std::vector<platform::Json> seen;
};

TEST(Writer, WritesOneCompactLinePerObjectInOrder) {
    CapturedStdout out;
    emit({{"t", "ready"}, {"proto", 1}});
    // The line feed inside the string must come out escaped, because a raw one would split the
    // object over two lines.
    emit({{"t", "b"}, {"a", 2.0}, {"z", "é\n"}});
    EXPECT_EQ(out.text(), "{\"t\":\"ready\",\"proto\":1}\n{\"t\":\"b\",\"a\":2,\"z\":\"é\\n\"}\n");
}

TEST(Writer, DropsWhatCannotBeWrittenWholeButTheHookSeesIt) {
    Tap tap;
    CapturedStdout out;
    // Infinity has no JSON form, the next string is not UTF-8, and the array is not an object;
    // each is dropped without stopping the line that follows.
    emit({{"t", "x"}, {"v", INFINITY}});
    emit({{"t", "x"}, {"v", std::string("\xff\xfe")}});
    emit(platform::Json::array({1, 2}));
    emit({{"t", "kept"}});
    EXPECT_EQ(out.text(), "{\"t\":\"kept\"}\n");
    EXPECT_EQ(tap.seen.size(), 4u);
}

TEST(Writer, LogMessagesAreCutToTwoHundredCharacters) {
    Tap tap;
    CapturedStdout out;
    emitLog(std::string(250, 'a'));
    // A family emoji is several code points but one character.
    std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
    std::string longFamily;
    // Each family is 18 bytes and five code points, so 200 characters kept means 3600 bytes;
    // cutting by bytes or code points would fail here.
    for (int i = 0; i < 201; ++i) longFamily += family;
    emitLog(longFamily);
    // Called to drain the queue and restore standard output; the returned text is not checked.
    out.text();
    ASSERT_EQ(tap.seen.size(), 2u);
    EXPECT_EQ(tap.seen[0]["t"], "log");
    EXPECT_EQ(tap.seen[0]["msg"], std::string(200, 'a'));
    EXPECT_EQ(tap.seen[1]["msg"].get<std::string>().size(), family.size() * 200);
}

// 0.25 is exact in binary and so a true tie, which rounding to even would send to 0.2. The
// comparison treats 0.0 and -0.0 as equal, so the sign of a zero is not tested.
TEST(Writer, Round1RoundsHalvesAwayFromZero) {
    struct Case {
        double in, out;
    } cases[] = {
        {10.26, 10.3}, {100.05, 100.1},   {0.25, 0.3},  {-0.25, -0.3}, {0.04, 0.0},
        {31.95, 32.0}, {-100.05, -100.1}, {1.449, 1.4}, {7, 7},        {-0.04, -0.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(round1(c.in), c.out) << c.in;
}

TEST(Writer, Round3RoundsHalvesAwayFromZero) {
    struct Case {
        double in, out;
    } cases[] = {
        {0.99895, 0.999},
        {25 * (1000.0 / 120), 208.333},
        {7 * (1000.0 / 120), 58.333},
        {-1000.0 / 120, -8.333},
        {2.0005, 2.001},
        {-2.0005, -2.001},
        {1.0004, 1.0},
        {12.34567, 12.346},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(round3(c.in), c.out) << c.in;
}

struct TestRect {
    double x, y, width, height;
};

TEST(Writer, RectJsonIsStandardisedAndRounded) {
    EXPECT_EQ(platform::writeJson(rectJSON(TestRect{10.26, 0.04, 100.05, 31.95})), R"({"x":10.3,"y":0,"w":100.1,"h":32})");
    // A negative size moves the origin: x is 10 - 4 = 6 with width 4, and y is 20 - 5 = 15 with
    // height 5.
    EXPECT_EQ(platform::writeJson(rectJSON(TestRect{10, 20, -4, -5})), R"({"x":6,"y":15,"w":4,"h":5})");
}

TEST(Writer, LabKeysAreHonouredOnlyInTheLabModes) {
    auto payload = platform::Json::parse(R"({"_w":300,"_gap":55})");
    labEnabled = false;
    EXPECT_EQ(labKey(payload, "_w"), std::nullopt);
    EXPECT_EQ(labGap(payload), 0);
    labEnabled = true;
    EXPECT_EQ(labKey(payload, "_w"), platform::Json(300));
    EXPECT_EQ(labKey(payload, "_v"), std::nullopt);
    // The gap is held between 0 and 40, so 55 gives 40 and -3 gives 0; a string counts as no gap
    // even when it holds digits.
    EXPECT_EQ(labGap(payload), 40);
    EXPECT_EQ(labGap(platform::Json::parse(R"({"_gap":-3})")), 0);
    EXPECT_EQ(labGap(platform::Json::parse(R"({"_gap":"7"})")), 0);
    labEnabled = false;
}

} // namespace
} // namespace notch
