/*
 * Checks how a stream of byte chunks is cut into lines, whatever the chunk boundaries. Each
 * complete line goes to one callback, and a line over the limit goes to another as a single event,
 * with its bytes discarded through the next newline. The tests record both kinds of event in one
 * list, so their order is checked too.
 */
#include "platform/core/LineFramer.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {
// The callbacks capture this object's address, so it must stay where it was built. events is
// declared before framer and therefore exists before the callbacks do.
struct Framed {
    std::vector<std::string> events;
    LineFramer framer;
    explicit Framed(std::size_t max)
        : framer(
              max, [this](std::string_view line) { events.emplace_back(line); }, [this] { events.emplace_back("<overlong>"); }) {}
};
} // namespace

TEST(LineFramer, SplitsLinesAcrossReads) {
    Framed f(100);
    f.framer.feed("{\"a\":1}\n{\"b\"");
    f.framer.feed(":2}\n\n");
    EXPECT_EQ(f.events, (std::vector<std::string>{"{\"a\":1}", "{\"b\":2}", ""}));
}

TEST(LineFramer, LineAtTheLimitPassesAndOneByteMoreIsDroppedWhole) {
    Framed f(2'000'000);
    std::string exact(2'000'000, 'x');
    // The limit does not count the newline, so exactly 2,000,000 bytes still pass when it arrives
    // in a later chunk.
    f.framer.feed(exact);
    f.framer.feed("\n");
    std::string over(2'000'001, 'y');
    f.framer.feed(over.substr(0, 1'500'000));
    f.framer.feed(over.substr(1'500'000) + "\nnext\n");
    ASSERT_EQ(f.events.size(), 3u);
    EXPECT_EQ(f.events[0].size(), 2'000'000u);
    EXPECT_EQ(f.events[1], "<overlong>");
    EXPECT_EQ(f.events[2], "next");
}

TEST(LineFramer, TailOfAnOverlongLineIsDroppedUpToItsNewline) {
    Framed f(10);
    f.framer.feed("0123456789ABC");
    f.framer.feed("DEF{\"tail\":1}");
    // GHI still belongs to the dropped line; framing resumes only after its newline.
    f.framer.feed("GHI\n{\"ok\":1}\n");
    EXPECT_EQ(f.events, (std::vector<std::string>{"<overlong>", "{\"ok\":1}"}));
    EXPECT_EQ(f.framer.pending(), 0u);
}

TEST(LineFramer, UnterminatedLineStaysPending) {
    Framed f(10);
    f.framer.feed("abc");
    EXPECT_TRUE(f.events.empty());
    EXPECT_EQ(f.framer.pending(), 3u);
}

TEST(LineFramer, FinishHandsOverTheOpenLineButNotADroppedTail) {
    Framed open(10);
    open.framer.feed("a\nbc");
    open.framer.finish();
    // The first call already handed over bc, so the second must add nothing.
    open.framer.finish();
    EXPECT_EQ(open.events, (std::vector<std::string>{"a", "bc"}));

    Framed dropped(3);
    dropped.framer.feed("abcdef");
    dropped.framer.finish();
    EXPECT_EQ(dropped.events, (std::vector<std::string>{"<overlong>"}));
}
