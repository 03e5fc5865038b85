// The lab's own films: short scenes of the surface (a reply streaming, a line
// typed until the field wraps, a line sent or queued, a queued line taken into
// the turn, a working line changing, an error landing, dictation landing).
#include "notch-surface/lab/FilmLab.h"

#include "notch-surface/lab/LabJson.h"
#include "platform/core/Text.h"

#include <utility>

namespace notch {

using platform::Json;
using Film = FilmLab;

namespace {

using Events = std::vector<Json>;

Json delta(std::string_view text) { return labObject("t", "replyDelta", "text", text); }
Json backspace(std::int64_t count) { return labObject("t", "backspace", "count", count); }
// Takes Json so that a film can pass a word such as "bottom" or a number such as 24.
Json scrollTo(Json to) { return labObject("t", "scroll", "to", std::move(to)); }
// Each call is a whole view of turn "a" in the thinking state, so successive lines change one turn
// instead of opening new ones.
Json thinking(std::string_view line) { return Film::view("a", labObject("workingLine", line), "thinking"); }

// How many characters a film typed, for the backspace that takes them back.
std::int64_t typed(std::string_view text) { return static_cast<std::int64_t>(platform::graphemeCount(text)); }

Json film(const char* name, double ms, Json setup, Json at) { return Film::script(name, ms, std::move(setup), std::move(at)); }

// The events given, moved onto the end of `at`.
template <class... More>
void append(Events& at, More&&... more) {
    (at.push_back(std::forward<More>(more)), ...);
}

// A dictation's first events: the mic pressed, the capture opening at frame 2
// and listening from frame `listening`.
Events opening(int listening) {
    // `listening` must be above 2 to keep the three events in order; the films pass 4 or 6 and
    // start their levels two frames later.
    Events at;
    append(at, Film::atFrame(0, Film::micPress()), Film::atFrame(2, Film::dict("opening")),
           Film::atFrame(listening, Film::dict("listening")));
    return at;
}

// The n levels of a dictation, from frame `first` on, appended in one piece.
void appendLevels(Events& at, int n, int first) {
    // Level i falls on frame first + i, so the last one is at first + n - 1: 45 levels from frame
    // 8 run to frame 52.
    for (int i = 0; i < n; ++i) at.push_back(Film::atFrame(i + first, Film::micLevel(i)));
}

Json emptyReply() { return labObject("replyText", "", "transcript", "", "typeRow", true); }

constexpr std::string_view readingLine = "Reading the thread with Marta";
constexpr std::string_view draftingLine = "Drafting the note to Marta";
constexpr std::string_view q3Line = "Reading the Q3 planning thread and what changed since June";

// Films 1 to 16: the compose field, streaming, queued lines, sending, errors, the thread and the reader.
void composeFilms(std::vector<Json>& films) {
    // Indexed without a check below, up to lines[5] and burst[1], so streamLines must keep at
    // least six entries and burstLines two.
    const auto& lines = Film::streamLines();
    const auto& burst = Film::burstLines();
    // Joined so that one backspace takes back both tails; the views are made into strings first
    // because + does not join two string_views.
    const std::string wrapTails = std::string(Film::wrapTail1) + std::string(Film::wrapTail2);

    films.push_back(film("compose-wrap", 950, labArray(Film::view("a", emptyReply()), Film::focus(), Film::type(Film::wrapHead)),
                         labArray(Film::at(0, Film::type(Film::wrapTail1)), Film::at(150, Film::type(Film::wrapTail2)),
                                  Film::at(500, backspace(typed(wrapTails))))));
    // The draft wraps at frame 4, between the deltas at frames 0 and 8, so the field and the reply
    // change within a few frames of each other.
    films.push_back(film("stream-wrap", 800,
                         labArray(Film::view("a", Film::streamingAsk()), Film::focus(), Film::type(Film::wrapHead)),
                         labArray(Film::atFrame(0, delta(lines[0])), Film::atFrame(4, Film::type(Film::wrapTail1)),
                                  Film::atFrame(8, delta(lines[1])))));
    films.push_back(film(
        "queued-lands", 600,
        labArray(Film::view("a", Film::streamingAsk()), Film::focus(), Film::type("and what time is my first meeting tomorrow?")),
        labArray(Film::at(0, Film::view("a", Film::withQueued(Film::streamingAsk(), burst[1], "q1"))))));
    // Both pairs need one type for the list, hence the string_view around burst[1]. It points into
    // the static burstLines, so it outlives the loop.
    for (auto [name, line] :
         {std::pair{"queued-submit", std::string_view(burst[1])}, std::pair{"queued-submit-long", Film::queuedLong}}) {
        // The order is enter, its acknowledgement at frame 5, then the view with the line queued
        // at frame 6. The line passed on is the one typed, and its id is "$enter" instead of a
        // fixed one such as "q1".
        films.push_back(
            film(name, 650, labArray(Film::view("a", Film::streamingAsk()), Film::focus(), Film::type(line)),
                 labArray(Film::at(0, Film::enter()), Film::atFrame(5, Film::ackEnter()),
                          Film::atFrame(6, Film::view("a", Film::withQueued(Film::streamingAsk(), line, "$enter"))))));
    }
    // Setup and event hold the same payload but for the last true, so that flag is the only thing
    // the film changes.
    films.push_back(film(
        "queued-brighten", 400,
        labArray(Film::view("a", Film::withQueued(Film::streamingAsk(), burst[1], "q1")), Film::focus(), Film::type("and the")),
        labArray(Film::atFrame(0, Film::view("a", Film::withQueued(Film::streamingAsk(), burst[1], "q1", true))))));
    Events sixDeltas;
    // Eight frames apart: the deltas fall on frames 0, 8, 16, 24, 32 and 40.
    for (int i = 0; i < 6; ++i) sixDeltas.push_back(Film::atFrame(i * 8, delta(lines[static_cast<std::size_t>(i)])));
    films.push_back(film("stream-6", 760,
                         labArray(Film::view("a", Film::streamingAsk()), Film::focus(), Film::type("thanks, and the")),
                         std::move(sixDeltas)));

    // Shared by send-1line and send-keep-typing, which differ only in name, length and the text
    // typed at frame 18, after the view of turn "b" at frame 6.
    const Events sendSetup = {Film::view("a", Film::restingAsk()), Film::focus(), Film::type(Film::bookingLine)};
    const Json sent = Film::atFrame(6, Film::view("b", Film::sentTurn(Film::bookingLine)));
    films.push_back(film("send-1line", 650, sendSetup, labArray(Film::at(0, Film::enter()), sent)));
    films.push_back(
        film("send-3line", 700, labArray(Film::view("a", Film::restingAsk()), Film::focus(), Film::type(Film::threeLines)),
             labArray(Film::at(0, Film::enter()), Film::atFrame(6, Film::view("b", Film::sentTurn(Film::threeLines))))));
    films.push_back(film("send-keep-typing", 700, sendSetup,
                         labArray(Film::at(0, Film::enter()), sent, Film::atFrame(18, Film::type("and tell her why")))));
    films.push_back(film("wrap-keep-typing", 700,
                         labArray(Film::view("a", Film::restingAsk()), Film::focus(), Film::type(Film::wrapHead)),
                         labArray(Film::atFrame(0, Film::type(Film::wrapTail1)), Film::atFrame(4, Film::type(" r")),
                                  Film::atFrame(8, Film::type("a")), Film::atFrame(12, Film::type("n")))));
    // The draft is typed before the error view, so the card arrives while the field is in use. The
    // backspace takes back only wrapTail1, which leaves wrapHead as it was.
    films.push_back(
        film("error-row-wrap", 900,
             labArray(Film::view("a", Film::restingAsk()), Film::focus(), Film::type(Film::wrapHead),
                      Film::view("a", Film::errorCard(), "error")),
             labArray(Film::atFrame(0, Film::type(Film::wrapTail1)), Film::atFrame(48, backspace(typed(Film::wrapTail1))))));
    // The error comes as a new view of the same turn "b" and the typing goes on at frame 24, so
    // the draft is continued across the change of state.
    films.push_back(
        film("error-lands-typing", 650,
             labArray(Film::view("b", Film::sentTurn(Film::bookingLine)), Film::focus(), Film::type("and tell her")),
             labArray(Film::atFrame(0, Film::view("b", Film::errorCard(), "error")), Film::atFrame(24, Film::type(" why")))));
    // Enter is pressed on the error card itself. The new turn's transcript must repeat the draft
    // typed in the setup, since the two are separate literals.
    films.push_back(
        film("error-enter", 650,
             labArray(Film::view("b", Film::sentTurn(Film::bookingLine)), Film::focus(), Film::type("and tell her why"),
                      Film::view("b", Film::errorCard(), "error")),
             labArray(Film::at(0, Film::enter()), Film::atFrame(6, Film::view("c", {{"transcript", "and tell her why"},
                                                                                    {"replyText", ""},
                                                                                    {"pending", true},
                                                                                    {"typeRow", true}})))));
    // The view sent at frame 4 equals the one from the setup: an unchanged payload arriving just
    // after the wrap.
    films.push_back(
        film("thread-wrap", 700, labArray(Film::view("a", Film::threadAsk()), Film::focus(), Film::type(Film::wrapHead)),
             labArray(Film::atFrame(0, Film::type(Film::wrapTail1)), Film::atFrame(4, Film::view("a", Film::threadAsk())))));

    // The reply as it stands after four deltas and after all six. The views at frames 40 and 72
    // are given these, so they must match what the deltas have added by then.
    const std::string grown = Film::readerAnswer() + lines[0] + lines[1] + lines[2] + lines[3];
    const std::string whole = grown + lines[4] + lines[5];
    // Text arrives in both positions: two deltas after the scroll to the bottom, two after the
    // scroll to 24, then the queued line, and two more once back at the bottom. Only the last view
    // passes true to readerAsk.
    films.push_back(film(
        "reader", 950,
        labArray(Film::view("a", Film::readerAsk(Film::readerAnswer(), false)), Film::focus(), Film::type("and the")),
        labArray(Film::atFrame(0, scrollTo("bottom")), Film::atFrame(4, delta(lines[0])), Film::atFrame(12, delta(lines[1])),
                 Film::atFrame(20, scrollTo(24)), Film::atFrame(24, delta(lines[2])), Film::atFrame(32, delta(lines[3])),
                 Film::atFrame(40, Film::view("a", Film::withQueued(Film::readerAsk(grown, false), burst[1], "q1"))),
                 Film::atFrame(52, scrollTo("bottom")), Film::atFrame(56, delta(lines[4])), Film::atFrame(64, delta(lines[5])),
                 Film::atFrame(72, Film::view("a", Film::withQueued(Film::readerAsk(whole, true), burst[1], "q1"))))));
}

// Films 17 to 25: the working line, and queued lines taken into the turn.
void workingFilms(std::vector<Json>& films) {
    const auto& burst = Film::burstLines();
    // Three line changes, the last two only 8 frames apart, so the third comes close behind the
    // second. The typing among them ends the draft as "and tell her why".
    films.push_back(film(
        "status-swap", 600,
        labArray(Film::view("a", Film::pendingAsk(readingLine, false)), Film::focus(), Film::type("and tell her")),
        labArray(Film::atFrame(0, Film::view("a", Film::pendingAsk(Film::calendarLine, false))),
                 Film::atFrame(8, Film::type(" wh")),
                 Film::atFrame(30, Film::view("a", Film::pendingAsk("Looking for a free half hour", false))),
                 Film::atFrame(38, Film::view("a", Film::pendingAsk(draftingLine, false))), Film::atFrame(44, Film::type("y")))));
    films.push_back(film("status-island", 700, labArray(thinking("Checking your calendar")),
                         labArray(Film::atFrame(0, thinking(q3Line)), Film::atFrame(48, thinking("Done reading")))));
    films.push_back(film(
        "status-compose", 500,
        labArray(Film::view("a", Film::pendingAsk(readingLine, true)), Film::focus(), Film::type("and tell her")),
        labArray(Film::atFrame(0, Film::view("a", Film::pendingAsk(Film::calendarLine, true))),
                 Film::atFrame(8, Film::type(" wh")), Film::atFrame(30, Film::view("a", Film::pendingAsk(draftingLine, true))),
                 Film::atFrame(36, Film::type("y")))));
    films.push_back(film("status-burst", 600, labArray(thinking(q3Line)),
                         labArray(Film::atFrame(0, thinking("Done")), Film::atFrame(8, thinking("Checking mail")))));

    using Items = std::vector<FilmLab::BurstItem>;
    // Builds both queued lines anew for each step. Ids "q1" and "q2" stay with their lines and
    // only the flags change, so a step reads as the same line being taken, not as a new one.
    auto two = [&](bool first, bool second) { return Items{{burst[0], "q1", first}, {burst[1], "q2", second}}; };
    // The first line is taken at frame 0, the second at 36, and the finished answer lands at 84.
    films.push_back(film("burst-taken", 1100, labArray(Film::view("a", Film::burstAsk(two(false, false))), Film::focus()),
                         labArray(Film::atFrame(0, Film::view("a", Film::burstAsk(two(true, false)))),
                                  Film::atFrame(36, Film::view("a", Film::burstAsk(two(true, true)))),
                                  Film::atFrame(84, Film::view("a", Film::burstLanded())))));
    films.push_back(
        film("burst-taken-stream", 700,
             labArray(Film::view("a", Film::burstStreaming({{burst[0], "q1", false}})), Film::focus(), Film::type("and the")),
             labArray(Film::atFrame(0, Film::view("a", Film::burstStreaming({{burst[0], "q1", true}}))))));
    films.push_back(film("burst-taken-island", 700, labArray(Film::view("a", Film::burstIsland(two(false, false)), "thinking")),
                         labArray(Film::atFrame(0, Film::view("a", Film::burstIsland(two(true, false)), "thinking")))));
    films.push_back(film("burst-taken-thread", 700,
                         labArray(Film::view("a", Film::burstThread(two(false, false))), Film::focus()),
                         labArray(Film::atFrame(0, Film::view("a", Film::burstThread(two(true, false)))))));
    films.push_back(film("burst-taken-long", 700,
                         labArray(Film::view("a", Film::burstAsk({{Film::burstLong(), "q1", false}})), Film::focus()),
                         labArray(Film::atFrame(0, Film::view("a", Film::burstAsk({{Film::burstLong(), "q1", true}}))))));
}

// Films 26 to 29: dictation into the compose field.
void dictationFilms(std::vector<Json>& films) {
    // Closes the dictation in all four films, one frame after the text is inserted.
    const Json landed = Film::dict("idle", "landed");

    Events land = opening(6);
    appendLevels(land, 45, 8);
    append(land, Film::atFrame(54, Film::micPress()), Film::atFrame(56, Film::dict("transcribing")),
           Film::atFrame(150, Film::micInsert(Film::dictSentence)), Film::atFrame(151, landed));
    films.push_back(
        film("dict-land", 1700, labArray(Film::view("a", Film::micPayload(emptyReply())), Film::focus()), std::move(land)));

    // Used for both the insert and the queued view, so the line that queues is exactly the one
    // dictated.
    const std::string carLine = "and book the car for nine";
    const Json busy = Film::micPayload(Film::pendingAsk(readingLine, false));
    const Json checking = Film::micPayload(Film::pendingAsk(Film::calendarLine, false));
    Events busyAt = opening(4);
    appendLevels(busyAt, 26, 6);
    // The levels run from frame 6 to 31, so the view at frame 20 falls in the middle of the
    // capture although it stands after them. The list is therefore not in frame order.
    append(busyAt, Film::atFrame(20, Film::view("a", checking)), Film::atFrame(34, Film::micPress()),
           Film::atFrame(36, Film::dict("transcribing")), Film::atFrame(70, Film::micInsert(carLine)), Film::atFrame(71, landed),
           Film::atFrame(80, Film::enter()), Film::atFrame(85, Film::ackEnter()),
           Film::atFrame(86, Film::view("a", Film::micPayload(Film::withQueued(checking, carLine, "$enter")))));
    films.push_back(film("dict-busy", 1300, labArray(Film::view("a", busy), Film::focus()), std::move(busyAt)));

    // Enter instead of the mic ends this capture, at frame 26. No second enter follows the insert:
    // the view of turn "b" comes at frame 70, given the same text that was inserted.
    Events send = opening(4);
    appendLevels(send, 18, 6);
    append(send, Film::atFrame(26, Film::enter()), Film::atFrame(28, Film::dict("transcribing")),
           Film::atFrame(64, Film::micInsert(Film::threeLines)), Film::atFrame(65, landed),
           Film::atFrame(70, Film::view("b", Film::micPayload(Film::sentTurn(Film::threeLines)))));
    films.push_back(film("dict-enter-send", 1200, labArray(Film::view("a", Film::micPayload(Film::restingAsk())), Film::focus()),
                         std::move(send)));

    // The setup leaves a draft of wrapHead and wrapTail1, so the dictated text arrives in a field
    // that already holds some.
    Events wrap = opening(4);
    appendLevels(wrap, 12, 6);
    append(wrap, Film::atFrame(20, Film::micPress()), Film::atFrame(22, Film::dict("transcribing")),
           Film::atFrame(40, Film::micInsert(Film::dictLong)), Film::atFrame(41, landed));
    films.push_back(film("dict-wrap-4", 1100,
                         labArray(Film::view("a", Film::micPayload(Film::restingAsk())), Film::focus(),
                                  Film::type(std::string(Film::wrapHead) + std::string(Film::wrapTail1))),
                         std::move(wrap)));
}

} // namespace

const Json& FilmLab::micPress() {
    static const Json event = {{"t", "micPress"}};
    return event;
}

// Films pick these by place: a lone queued line in composeFilms is burst[1], and burstLanded's
// reply answers the first line before the second.
const std::vector<std::string>& FilmLab::burstLines() {
    static const std::vector<std::string> lines = {"and tell her the board prep ran long",
                                                   "and did that order from lojas rio ship?"};
    return lines;
}

// Six copies joined by single spaces: the loop adds five to the first, so no space is left at
// either end.
const std::string& FilmLab::burstLong() {
    static const std::string text = [] {
        const std::string line = "and remind her the deck still needs the Q3 numbers from finance";
        std::string joined = line;
        for (int i = 1; i < 6; ++i) joined += " " + line;
        return joined;
    }();
    return text;
}

const std::string& FilmLab::readerAnswer() {
    static const std::string text = restingAnswer() + " " + restingAnswer() + " " + restingAnswer();
    return text;
}

// history holds the exchange before the present one, the user's message first, so the payload has
// two questions and two answers in all.
const Json& FilmLab::threadAsk() {
    static const Json payload = [] {
        Json ask = {{"transcript", restingQuestion}, {"replyText", shortAnswer}, {"typeRow", true}, {"scrolled", true}};
        ask["history"] = Json::array({Json{{"who", "user"}, {"text", "and the board deck?"}},
                                      Json{{"who", "vesk"}, {"text", "It is in the Board folder, updated this morning."}}});
        return ask;
    }();
    return payload;
}

// Starts from a sent turn whose question joins all three lines with newlines, then drops "pending"
// and fills in the reply, which makes it an answered turn. The reply covers the booking and both
// queued lines.
const Json& FilmLab::burstLanded() {
    static const Json payload = [] {
        Json landed = sentTurn(std::string(bookingLine) + "\n" + burstLines()[0] + "\n" + burstLines()[1]);
        landed.erase("pending");
        landed["replyText"] = "Booked 9:30 Thursday with Marta and told her the board prep ran long. The Lojas Rio "
                              "order shipped Tuesday, arriving Friday.";
        return landed;
    }();
    return payload;
}

// The order here gives the films their numbers, 1 to 29; a film added in the middle shifts those
// after it.
std::vector<Json> FilmLab::buildBuiltins() {
    std::vector<Json> table;
    composeFilms(table);
    workingFilms(table);
    dictationFilms(table);
    return table;
}

// Built on the first call and kept; the static makes that happen once even when threads call
// together.
const std::vector<Json>& FilmLab::builtins() {
    static const std::vector<Json> films = buildBuiltins();
    return films;
}

} // namespace notch
