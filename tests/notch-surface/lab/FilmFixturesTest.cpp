/*
 * Pins down the texts, events and payloads from which the films are put together. Texts are held
 * to their lengths, since film timing, line wraps and captions such as "delta +81ch" follow from
 * them. Builders are held to exact JSON: optional keys are absent when off, arguments are left
 * unchanged, and placeholders such as "$mic" stay in place until an event is applied. The fixed
 * payloads, from the reply scenes to the companion's cards, are checked key by key or by size, so
 * an added or lost key shows up here.
 */
#include "notch-surface/lab/FilmLab.h"
#include "platform/core/Text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace notch {
namespace {

using platform::Json;
using Film = FilmLab;

// Characters as a reader sees them, not bytes. The two differ where a text is not plain ASCII: the
// invoice request has 24 characters in 25 bytes.
std::size_t chars(std::string_view text) { return platform::graphemeCount(text); }

TEST(FilmFixtures, EveryTextHasItsLengthItsLeadingSpaceAndItsEnd) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t characters;
        std::size_t bytes;
        bool leadingSpace;
        char end; // 0: not checked
    };
    const auto& lines = Film::streamLines();
    // The pieces with a leading space are made to follow another text: without it the last word of
    // one and the first of the next would run together. An end is checked where the last character
    // is fixed, so a text cut short is noticed even if its length is made up elsewhere.
    for (const Case& c : {
             Case{"resting question", std::string(Film::restingQuestion), 29, 29, false, '?'},
             Case{"resting answer", Film::restingAnswer(), 271, 271, false, '.'},
             Case{"wrap head", std::string(Film::wrapHead), 42, 42, false, 0},
             Case{"wrap tail 1", std::string(Film::wrapTail1), 42, 42, true, 'p'},
             Case{"wrap tail 2", std::string(Film::wrapTail2), 81, 81, true, 'y'},
             Case{"three lines", std::string(Film::threeLines), 109, 109, false, '.'},
             Case{"queued long", std::string(Film::queuedLong), 148, 148, false, 0},
             Case{"invoice request", std::string(Film::invoiceRequest), 24, 25, false, 0},
             Case{"payment reply", std::string(Film::paymentReply), 72, 72, false, '.'},
             Case{"booking line", std::string(Film::bookingLine), 27, 27, false, 'r'},
             Case{"calendar line", std::string(Film::calendarLine), 41, 41, false, 'r'},
             Case{"checking reply", std::string(Film::checkingReply), 106, 106, false, '.'},
             Case{"short answer", std::string(Film::shortAnswer), 42, 42, false, '.'},
             Case{"stream 1", lines[0], 82, 82, true, '.'},
             Case{"stream 2", lines[1], 82, 82, true, '.'},
             Case{"stream 3", lines[2], 81, 82, true, '.'},
             Case{"stream 4", lines[3], 81, 81, true, '.'},
             Case{"stream 5", lines[4], 80, 80, true, '.'},
             Case{"stream 6", lines[5], 82, 82, true, '.'},
             Case{"burst line 1", Film::burstLines()[0], 36, 36, false, 'g'},
             Case{"burst line 2", Film::burstLines()[1], 39, 39, false, '?'},
             Case{"burst long", Film::burstLong(), 383, 383, false, 'e'},
             Case{"reader answer", Film::readerAnswer(), 815, 815, false, '.'},
             Case{"dict sentence", std::string(Film::dictSentence), 79, 79, false, 0},
             Case{"dict long", std::string(Film::dictLong), 180, 180, false, 0},
             Case{"landed answer", Film::burstLanded()["replyText"].get<std::string>(), 123, 123, false, '.'},
             Case{"landed transcript", Film::burstLanded()["transcript"].get<std::string>(), 104, 104, false, '?'},
             Case{"companion caption", std::string(Film::cmpCaption), 113, 113, false, '.'},
             Case{"companion question", Film::cmpChat()["transcript"].get<std::string>(), 29, 29, false, '?'},
             Case{"companion answer", Film::cmpChat()["replyText"].get<std::string>(), 78, 78, false, '?'},
         }) {
        EXPECT_EQ(chars(c.text), c.characters) << c.name;
        EXPECT_EQ(c.text.size(), c.bytes) << c.name;
        EXPECT_EQ(c.text.starts_with(' '), c.leadingSpace) << c.name;
        if (c.end) {
            EXPECT_EQ(c.text.back(), c.end) << c.name;
        }
    }
    // The short answer is the opening of the resting one, so a film can go from one to the other
    // as if the text had grown.
    EXPECT_TRUE(Film::restingAnswer().starts_with(Film::shortAnswer));
    EXPECT_TRUE(Film::restingAnswer().ends_with(
        " Friday after 2 is wide open, but she flies out at 6, so anything past 4 would be cutting it close for her."));
    EXPECT_TRUE(Film::queuedLong.starts_with("and after that, "));
    EXPECT_TRUE(Film::checkingReply.starts_with("Looking at Thursday: "));
    EXPECT_TRUE(Film::paymentReply.ends_with(" One moment while the bank confirms."));
    // The three wrap pieces are one request.
    EXPECT_EQ(chars(std::string(Film::wrapHead) + std::string(Film::wrapTail1) + std::string(Film::wrapTail2)), 165u);
}

TEST(FilmFixtures, FixedEventsAndPayloads) {
    EXPECT_EQ(Film::focus(), Json::parse(R"({"t":"focus"})"));
    EXPECT_EQ(Film::enter(), Json::parse(R"({"t":"enter"})"));
    EXPECT_EQ(Film::ackEnter(), Json::parse(R"({"t":"typeSubmitAck","clientId":"$enter"})"));
    EXPECT_EQ(Film::micPress(), Json::parse(R"({"t":"micPress"})"));
    // Compared as a whole object, so a further key in the payload fails as well as a wrong value.
    EXPECT_EQ(Film::restingAsk(),
              (Json{{"transcript", Film::restingQuestion}, {"replyText", Film::restingAnswer()}, {"typeRow", true}}));
    EXPECT_EQ(
        Film::streamingAsk(),
        (Json{{"transcript", Film::invoiceRequest}, {"replyText", Film::paymentReply}, {"streaming", true}, {"typeRow", true}}));
    EXPECT_EQ(Film::errorCard(),
              Json::parse(R"({"message":"That didn't go through — check your connection and try again.","retryable":true})"));
    // Built once: the same value every time.
    EXPECT_EQ(&Film::restingAsk(), &Film::restingAsk());
}

TEST(FilmFixtures, BuildersReturnFreshValuesWithOptionalKeysAbsentWhenOff) {
    // Starts with an "ms" of its own, to show that at() replaces the time and does not keep the
    // earlier one.
    const Json event = {{"t", "type"}, {"text", "x"}, {"ms", 1.0}};
    Json timed = Film::at(250, event);
    EXPECT_EQ(timed["ms"], 250.0);
    // The kind of number is checked besides its value: times are floats and frames are integers.
    EXPECT_TRUE(timed["ms"].is_number_float());
    EXPECT_EQ(event["ms"], 1.0); // the argument is a copy
    // An event may carry both: setting the frame leaves the time in place.
    Json both = Film::atFrame(7, timed);
    EXPECT_EQ(both["frame"], 7);
    EXPECT_TRUE(both["frame"].is_number_integer());
    EXPECT_EQ(both["ms"], 250.0);

    EXPECT_EQ(Film::view("a", {{"k", 1}}), Json::parse(R"({"t":"view","turnId":"a","state":"reply","payload":{"k":1}})"));
    EXPECT_EQ(Film::view("b", Json::object(), "error")["state"], "error");
    EXPECT_EQ(Film::script("n", 600, Json::array(), Json::array()),
              Json::parse(R"({"_film":"n","ms":600.0,"setup":[],"at":[]})"));
    EXPECT_EQ(Film::type("hi"), Json::parse(R"({"t":"type","text":"hi"})"));

    // Three entries go in and one comes out, as the builder replaces the whole queue and does not
    // append to it.
    Json three = {{"queued", Json::array({{{"id", "1"}}, {{"id", "2"}}, {{"id", "3"}}})}};
    EXPECT_EQ(Film::withQueued(three, "one", "q9")["queued"], Json::parse(R"([{"id":"q9","text":"one"}])"));
    // The "inTurn" key is there only when asked for. The line above, without the flag, shows it
    // missing instead of false.
    EXPECT_EQ(Film::withQueued(three, "one", "q1", true)["queued"], Json::parse(R"([{"id":"q1","text":"one","inTurn":true}])"));
    EXPECT_EQ(three["queued"].size(), 3u);

    // The question and answer that were on show move into the history, the sent text becomes the
    // transcript, and the reply is empty and pending.
    Json sent = Film::sentTurn("hello");
    EXPECT_EQ(sent, (Json{{"history", Json::array({Json{{"who", "user"}, {"text", Film::restingQuestion}},
                                                   Json{{"who", "vesk"}, {"text", Film::restingAnswer()}}})},
                          {"transcript", "hello"},
                          {"replyText", ""},
                          {"pending", true},
                          {"typeRow", true}}));

    // A finished answer has no "streaming" key at all. Code that only asks whether the key exists
    // would take a false for a stream.
    EXPECT_FALSE(Film::readerAsk("r", true).contains("streaming"));
    EXPECT_EQ(Film::readerAsk("r", false)["streaming"], true);
    EXPECT_EQ(Film::readerAsk("r", true), (Json{{"transcript", Film::restingQuestion}, {"replyText", "r"}, {"typeRow", true}}));

    // The same rule for focus: the key is absent when the flag is off.
    EXPECT_FALSE(Film::pendingAsk("w", false).contains("composeFocus"));
    EXPECT_EQ(Film::pendingAsk("w", true)["composeFocus"], true);
    EXPECT_EQ(Film::pendingAsk("w", false)["workingLine"], "w");
    EXPECT_EQ(Film::pendingAsk("w", false)["transcript"], Film::bookingLine);

    using Items = std::vector<FilmLab::BurstItem>;
    // An item is its text, its id and whether it belongs to the turn. The first has the flag and
    // the second does not, so both forms of an entry are built.
    const Items items = {{"one", "q1", true}, {"two", "q2", false}};
    // No items still give an array. The island below likewise keeps an empty "queued" and does not
    // drop the key.
    EXPECT_EQ(Film::burstQueue({}), Json::array());
    EXPECT_EQ(Film::burstQueue(items), Json::parse(R"([{"id":"q1","text":"one","inTurn":true},{"id":"q2","text":"two"}])"));
    EXPECT_EQ(Film::burstIsland({}), (Json{{"workingLine", Film::calendarLine}, {"queued", Json::array()}}));
    Json ask = Film::burstAsk(items);
    EXPECT_EQ(ask["pending"], true);
    EXPECT_EQ(ask["workingLine"], Film::calendarLine);
    EXPECT_EQ(ask["queued"], Film::burstQueue(items));
    // Once the reply streams, the turn is no longer pending: the one flag takes the other's place.
    Json streaming = Film::burstStreaming(items);
    EXPECT_FALSE(streaming.contains("pending"));
    EXPECT_EQ(streaming["streaming"], true);
    EXPECT_EQ(streaming["replyText"], Film::checkingReply);
    // The thread has an earlier exchange above the pending question and is marked as scrolled. Its
    // history uses the short answer, not the long one.
    Json thread = Film::burstThread(items);
    EXPECT_EQ(thread["scrolled"], true);
    EXPECT_EQ(thread["history"], (Json::array({Json{{"who", "user"}, {"text", Film::restingQuestion}},
                                               Json{{"who", "vesk"}, {"text", Film::shortAnswer}}})));
    EXPECT_EQ(thread["pending"], true);

    EXPECT_EQ(Film::micPayload({{"a", 1}}), Json::parse(R"({"a":1,"mic":true})"));
    // The placeholder is left as it is here. The real capture id is not known until a film has
    // pressed the mic.
    EXPECT_EQ(Film::dict("opening"), Json::parse(R"({"t":"composeDictation","phase":"opening","captureId":"$mic"})"));
    // A reason is the optional second argument, for a phase that ends a capture.
    EXPECT_EQ(Film::dict("idle", "landed")["reason"], "landed");
    EXPECT_EQ(Film::micInsert("words"), Json::parse(R"({"t":"composeInsert","captureId":"$mic","text":"words","sessionId":""})"));
}

TEST(FilmFixtures, MicLevelsStartAtTheMiddleAndStayInTheirBand) {
    // At step 0 the sine is 0, so the level is 0.5 * 0.55 + 0.25 = 0.525, the middle between 0.25
    // and 0.80.
    EXPECT_NEAR(Film::micLevel(0)["level"].get<double>(), 0.525, 1e-12);
    EXPECT_EQ(Film::micLevel(0)["captureId"], "$mic");
    EXPECT_EQ(Film::micLevel(0)["t"], "composeLevel");
    double lowest = 1;
    double highest = 0;
    // Enough steps for the wave to come close to both of its ends, which the last two checks ask
    // for. A level that stood still would pass the band checks but not those.
    for (int i = 0; i < 2000; ++i) {
        const double level = Film::micLevel(i)["level"].get<double>();
        EXPECT_NEAR(level, (std::sin(i / 2.3) * 0.5 + 0.5) * 0.55 + 0.25, 1e-12);
        lowest = std::min(lowest, level);
        highest = std::max(highest, level);
        if (i > 0) { // gentle steps
            // The sine swings 0.275 to each side and moves 1 / 2.3 a step, so one step changes the
            // level by at most 0.275 / 2.3, just under 0.12.
            EXPECT_LT(std::fabs(level - Film::micLevel(i - 1)["level"].get<double>()), 0.12);
        }
    }
    EXPECT_GE(lowest, 0.25);
    EXPECT_LE(highest, 0.80);
    EXPECT_LT(lowest, 0.26);
    EXPECT_GT(highest, 0.79);
}

TEST(FilmFixtures, CompanionBuildersMergeTheirExtras) {
    EXPECT_EQ(Film::cmp("rest"), (Json{{"mode", "rest"}, {"keys", Film::cmpKeys()}}));
    // An extra with a name the builder already uses wins. A new one is added, which makes three
    // keys of the two.
    EXPECT_EQ(Film::cmp("rest", {{"mode", "hover"}})["mode"], "hover");
    EXPECT_EQ(Film::cmp("rest", {{"tip", true}}).size(), 3u);

    // Here the extras do not win: the "companion" among them is a plain 1, yet the payload keeps
    // the companion object. Other extras, such as "x", come through.
    Json view = Film::cmpView("r", "dormant", Film::cmp("rest"), {{"companion", 1}, {"x", 2}});
    EXPECT_EQ(view["t"], "view");
    EXPECT_EQ(view["turnId"], "r");
    EXPECT_EQ(view["state"], "dormant");
    EXPECT_EQ(view["payload"]["companion"]["mode"], "rest");
    EXPECT_EQ(view["payload"]["x"], 2);
    // Epoch and sequence are left out, since they are filled in when the film applies the view.
    EXPECT_FALSE(view.contains("epoch"));
    EXPECT_FALSE(view.contains("seq"));

    Json live = Film::cmpLive("listening");
    // Counts the keys, so the later checks of single values cannot hide an extra one.
    EXPECT_EQ(live.size(), 7u);
    EXPECT_EQ(live["label"], "Live");
    EXPECT_TRUE(live["startedAt"].is_number_float());
    EXPECT_EQ(live["startedAt"].get<double>(), 1789999998000.0);
    // The call began two seconds before the lab's fixed clock, so a timer drawn from it reads the
    // same in each run.
    EXPECT_EQ(live["startedAt"].get<double>(), Surface::labNowMs - 2000);
    // Without a free cancel the value is an integer 0. With one it is a float time, 450 ms past
    // the lab's clock.
    EXPECT_TRUE(live["freeCancelUntil"].is_number_integer());
    EXPECT_EQ(live["freeCancelUntil"], 0);
    Json free = Film::cmpLive("connecting", "Connecting", true, true, true, true);
    EXPECT_TRUE(free["freeCancelUntil"].is_number_float());
    EXPECT_EQ(free["freeCancelUntil"].get<double>(), 1790000000450.0);
    EXPECT_EQ(free["muted"], true);
    EXPECT_EQ(free["typing"], true);
    EXPECT_EQ(free["switchShown"], true);
    // The cards are new and the label replaces the old one: seven keys become eight. The payload
    // passed in keeps its own label.
    Json withCards = Film::cmpLiveWith(live, {{"cards", Json::array()}, {"label", "L"}});
    EXPECT_EQ(withCards.size(), 8u);
    EXPECT_EQ(withCards["label"], "L");
    EXPECT_EQ(live["label"], "Live");
}

TEST(FilmFixtures, CompanionConstants) {
    EXPECT_EQ(Film::cmpKeys(), Json::parse(R"({"talk":"⌥Space","call":"⌥Space ×2","type":"⌥⇧M","mod":"⌘"})"));
    // The same keys written as code points, so a look-alike symbol typed into the fixture would
    // not pass.
    EXPECT_EQ(Film::cmpKeys()["call"], "\u2325Space \u00D72");
    EXPECT_EQ(Film::cmpKeys()["type"], "\u2325\u21E7M");
    EXPECT_EQ(Film::cmpKeys()["mod"], "\u2318");
    // Each symbol counts as one character: option, the five letters of Space, a blank, the times
    // sign and the 2 make 9.
    EXPECT_EQ(chars(Film::cmpKeys()["call"].get<std::string>()), 9u);
    EXPECT_EQ(chars(Film::cmpKeys()["type"].get<std::string>()), 3u);

    // Four keys in all: the transcript and reply text, whose lengths are checked with the other
    // texts, and the two flags below.
    EXPECT_EQ(Film::cmpChat().size(), 4u);
    EXPECT_EQ(Film::cmpChat()["typeRow"], true);
    EXPECT_EQ(Film::cmpChat()["mic"], true);

    const Json& cards = Film::cmpCards();
    // Asserted before the cards are read by index, as a mere EXPECT would go on to entries that
    // are not there.
    ASSERT_EQ(cards.size(), 2u);
    for (const auto& card : cards) EXPECT_EQ(card.size(), 5u);
    EXPECT_EQ(cards[0]["phase"], "working");
    EXPECT_EQ(chars(cards[0]["title"].get<std::string>()), 27u);
    EXPECT_EQ(cards[0]["sub"], "Checking her calendar");
    EXPECT_EQ(cards[0]["icon"], "");
    // The title is taken from the card itself, so this compares the other four values. The title
    // is held by its length below.
    EXPECT_EQ(cards[1], (Json{{"phase", "done"},
                              {"title", cards[1]["title"]},
                              {"sub", "Ready for you to send"},
                              {"icon", "doc"},
                              {"action", "Review"}}));
    EXPECT_EQ(chars(cards[1]["title"].get<std::string>()), 33u);

    const Json& lists = Film::cmpCallListCards();
    ASSERT_EQ(lists.size(), 4u);
    // Two lists, a and b, each in two languages. A wrong size stops the test before the cards are
    // read.
    for (const char* key : {"a-en", "b-en", "a-pt", "b-pt"}) ASSERT_EQ(lists[key].size(), 3u) << key;
    // Title and second line are the same in both languages on this card: only the label of its
    // action is translated.
    EXPECT_EQ(lists["a-pt"][0]["title"], lists["a-en"][0]["title"]);
    EXPECT_EQ(lists["a-pt"][0]["sub"], lists["a-en"][0]["sub"]);
    EXPECT_EQ(lists["a-pt"][0]["action"], "Revisar");
    // The apostrophe is the curly one, so the text would not match if typed with a straight quote.
    EXPECT_EQ(lists["b-en"][1]["sub"], "Couldn\u2019t finish that");
    EXPECT_EQ(chars(lists["b-en"][0]["title"].get<std::string>()), 14u);
    EXPECT_EQ(lists["b-pt"][0]["title"], lists["b-en"][0]["title"]);
    EXPECT_EQ(lists["a-en"][0]["phase"], "working");
    EXPECT_EQ(lists["a-en"][2]["phase"], "done");
    // In list b even the card that could not be finished has the phase "done": its second line
    // tells the failure, not its phase.
    for (const auto& card : lists["b-en"]) EXPECT_EQ(card["phase"], "done");
    EXPECT_FALSE(lists.contains("c-en"));
}

} // namespace
} // namespace notch
