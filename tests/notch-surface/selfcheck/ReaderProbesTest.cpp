// The helpers of the reader, thread and delta checks: the payload builders, the
// section senders, the stream's text and pieces, and the probes on surfaces
// without a reader.
#include "notch-surface/selfcheck/DeltaRuns.h"
#include "notch-surface/selfcheck/ReaderSurfaces.h"
#include "notch-surface/surface/Surface.h"
#include "platform/core/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace notch::selfcheck {
namespace {

using platform::Json;

// Checks the helpers behind the reader, thread and delta checks, from the JSON they build to the
// answers they give on a surface. Payload builders are tested as plain functions. The sender and
// probe tests make a host, send through a SectionSender that numbers the messages, and read the
// surface afterwards. Text lengths are counted in graphemes, one end position for each, so they
// can differ from the byte size of the string.
std::size_t characters(const std::string& text) { return platform::graphemeEnds(text).size(); }

TEST(ReaderPayloads, WithReplacesAPresentKeyAndRemovesAnAbsentOne) {
    const Json base = {{"a", 1}, {"b", 2}};
    EXPECT_EQ(with(base, "a", Json(5)), (Json{{"a", 5}, {"b", 2}}));
    EXPECT_EQ(with(base, "c", Json("x")), (Json{{"a", 1}, {"b", 2}, {"c", "x"}}));
    // An empty optional means removal. Removing a key that is not there leaves the object as it
    // was.
    EXPECT_EQ(with(base, "a", std::nullopt), (Json{{"b", 2}}));
    EXPECT_EQ(with(base, "z", std::nullopt), base);
}

TEST(ReaderPayloads, AFinishedStreamHasNoStreamingKeyAtAll) {
    // The last argument marks the stream as finished. The key is then left out, not set to false,
    // and an empty queue or receipt leaves its key out in the same way.
    const Json done = streaming("All set.", {}, std::nullopt, true);
    EXPECT_FALSE(done.contains("streaming"));
    EXPECT_FALSE(done.contains("queued"));
    EXPECT_FALSE(done.contains("actionReceipt"));
    EXPECT_EQ(characters(done["transcript"].get<std::string>()), 29u);
    const Json live = streaming("All", {"first", "second"}, "Sent", false);
    EXPECT_EQ(live["streaming"], true);
    // Ids are built from a prefix and the position, counted from 0; the thread builder below uses
    // "tq" where this one uses "rq".
    EXPECT_EQ(live["queued"], (Json::array({{{"id", "rq0"}, {"text", "first"}}, {{"id", "rq1"}, {"text", "second"}}})));
    EXPECT_EQ(live["actionReceipt"], "Sent");
    EXPECT_EQ(live["typeRow"], true);
}

TEST(ReaderPayloads, APendingThreadHasNoReplyButItsWorkingLine) {
    const Json rows = Json::array({{{"who", "user"}, {"text", "hi"}}});
    const Json answered = threadView(rows, std::nullopt, {}, std::nullopt);
    EXPECT_EQ(answered["replyText"], "Two things.");
    EXPECT_FALSE(answered.contains("pending"));
    EXPECT_EQ(answered["scrolled"], true);
    EXPECT_EQ(answered["history"], rows);
    // Here a working line is given, so the reply is empty and pending is set; the call above
    // passes none and gets the finished reply with no pending key.
    const Json waiting = threadView(rows, "Sent", {"later"}, "Looking");
    EXPECT_EQ(waiting["replyText"], "");
    EXPECT_EQ(waiting["pending"], true);
    EXPECT_EQ(waiting["workingLine"], "Looking");
    EXPECT_EQ(waiting["queued"], (Json::array({{{"id", "tq0"}, {"text", "later"}}})));
    EXPECT_EQ(waiting["actionReceipt"], "Sent");
}

TEST(ReaderSenders, EachMessageCarriesTheNextNumberOfItsSection) {
    auto host = readerSurface(true);
    SectionSender sender(readerSectionSeq);
    sender.push(host->surface(), "r1", streaming("One", {}, std::nullopt, false));
    // The section's base number is not used for a message itself: the first push carries base + 1
    // and the delta base + 2.
    EXPECT_EQ(sender.seq(), readerSectionSeq + 1);
    sender.delta(host->surface(), "r1", " two");
    EXPECT_EQ(sender.seq(), readerSectionSeq + 2);
    // Read from the surface, which shows that the delta was accepted and joined as it came, with
    // its own leading space.
    EXPECT_EQ(host->surface().snapshot().replyText, "One two");
    EXPECT_EQ(host->surface().snapshot().state, SurfaceState::reply);
}

TEST(ReaderProbes, ASurfaceWithoutAReaderGivesTheNeutralAnswers) {
    auto host = statusSurface(false, std::nullopt);
    Surface& surface = host->surface();
    // With no reader the answer is -1, which keeps it apart from a reader that stands at offset 0.
    EXPECT_EQ(readerOffset(surface), -1);
    EXPECT_EQ(readerTravel(surface), -1);
    EXPECT_FALSE(readerAtTop(surface));
    // The neutral answer is not the same for each probe: this one holds without a reader, while
    // readerAtTop above does not.
    EXPECT_TRUE(capOnBottom(surface));
    EXPECT_FALSE(upWheelLeaves(surface, 10, 3).has_value());
    EXPECT_EQ(threadRules(surface).top, nullptr);
    EXPECT_FALSE(threadRulesStill(surface, true, true));
    scrollReply(surface, 50); // nothing to scroll: no effect, no failure
    EXPECT_EQ(readerOffset(surface), -1);
}

TEST(ReaderProbes, ARebuildWithoutAThreadIsNeverStillAndStopsSettling) {
    auto host = polishSurface(true, "pearl");
    SectionSender sender(polishSectionSeq);
    // Starts true, so the false checked below can only have been written by sameTurnRebuild.
    bool still = true;
    sameTurnRebuild(host->surface(), sender, streaming("Short.", {}, std::nullopt, true), "p1", true, false, still);
    EXPECT_FALSE(still);
    EXPECT_FALSE(host->surface().springRunning());
    // The rebuild sends exactly one message, even though there is no thread to compare.
    EXPECT_EQ(sender.seq(), polishSectionSeq + 1);
}

TEST(DeltaRunText, TheParagraphHasItsLengthAndTheStreamIsCutToTheWantedCount) {
    EXPECT_EQ(characters(deltaRun::paragraph), 151u);
    EXPECT_EQ(deltaRun::paragraph.back(), ' ');
    EXPECT_EQ(deltaRun::meetingAddress.size(), 28u);
    EXPECT_NE(deltaRun::paragraph.find(deltaRun::meetingAddress), std::string::npos);
    EXPECT_EQ(characters(deltaRun::questionPayload()["transcript"].get<std::string>()), 27u);
    EXPECT_EQ(deltaRun::streamText(40), deltaRun::paragraph.substr(0, 40));
    // 20000 is 132 whole paragraphs of 151 plus 68 characters, so the last copy is cut in the
    // middle.
    EXPECT_EQ(characters(deltaRun::streamText(20000)), 20000u);
    // 302 is twice 151. The copies join without a separator because the paragraph already ends in
    // a space.
    EXPECT_EQ(deltaRun::streamText(302), deltaRun::paragraph + deltaRun::paragraph);
    EXPECT_EQ(deltaRun::streamText(0), "");
}

TEST(DeltaRunText, PiecesFollowTheDeltaCount) {
    struct Case {
        int chars, deltas, piece;
    };
    // The piece is a whole-number quotient and at least 1: 101 / 4 gives 25 with the remainder
    // dropped, and 10 / 40 would give 0 but is raised to 1.
    for (const Case& c : std::vector<Case>{{20000, 40, 500}, {20000, 160, 125}, {8000, 1, 8000}, {10, 40, 1}, {101, 4, 25}}) {
        EXPECT_EQ(deltaRun::pieceLength(c.chars, c.deltas), c.piece) << c.chars << " in " << c.deltas;
    }
}

} // namespace
} // namespace notch::selfcheck
