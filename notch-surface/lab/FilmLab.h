#pragma once

#include "notch-surface/lab/LabFile.h"
#include "notch-surface/surface/Surface.h"
#include "platform/core/Json.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Rect.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace notch {

// Scripted films of the real surface, recorded frame by frame into the "film"
// folder of a snapshot run's output folder. The request and the run live in
// FilmRequest and FilmRun, the timing keys and the checks of a script in
// FilmScript, the script vocabulary in FilmEvents, the fixtures
// and the two film tables in FilmFixtures, BuiltinFilms and CompanionFilms;
// a film is recorded by FilmRecording, measured by FrameFacts and FrameJumps,
// summed up by FilmSummary and shown by ContactSheet.
class FilmLab {
public:
    // The films asked for on the command line, in the designs asked for.
    struct Request {
        std::vector<platform::Json> scripts;
        std::vector<std::string> designs;
        std::string label;
    };
    // Draws the run's surface over the scene backdrop: (canvas height, label).
    using Composite = std::function<std::optional<platform::Bitmap>(double, const std::string&)>;
    using NextSeq = std::function<std::int64_t()>;
    // One queued line of a burst: text, id, taken into the turn.
    using BurstItem = std::tuple<std::string, std::string, bool>;

    // The reply reader's place in one frame: its offset, whether it stands at
    // the end, how far it can scroll, and the turn it was built for.
    struct Reader {
        double y = 0;
        bool atBottom = false;
        double travel = 0;
        std::string turn;
    };
    // One frame as a viewer sees it: its record, and typed copies of what the
    // jump measures, the summary and the sheet compare from frame to frame.
    struct Facts {
        platform::Json json = platform::Json::object();
        double crop = 0;
        std::optional<platform::Rect> box;
        std::optional<platform::Rect> disc;
        double alpha = 1;
        double contentAlpha = 1;
        double inlineAlpha = 1;
        double viewAlpha = 1;
        bool missing = false;
        std::optional<std::int64_t> rowId;
        bool focused = false;
        std::optional<Surface::RideChannel> rowRide;
        std::optional<platform::Rect> status;
        std::optional<Surface::RideChannel> statusRide;
        double statusInk = 1;
        std::optional<double> answerTop;
        std::optional<Surface::RideChannel> answerRide;
        std::vector<platform::Rect> question;
        std::vector<platform::Rect> waiting;
        std::string turn;
        std::optional<Reader> reader;
    };
    // One recorded frame: its facts, whether the shape spring or a working-line
    // swap still ran, the bar as drawn and the spring's target.
    struct Frame {
        std::int64_t k = 0;
        Facts fx;
        bool live = false;
        platform::Rect bar;
        double targetMinX = 0;
        double targetMaxX = 0;
        double targetH = 0;
    };
    // One pictured frame: its index, its PNG and its facts record.
    struct Cell {
        std::int64_t k = 0;
        std::string png;
        platform::Json facts;
    };
    // The jumps a film found, unrounded and in frame order, and the frames at
    // which the status row stood out of order while the shape stood still.
    struct Jumps {
        std::vector<double> bar;
        std::vector<double> row;
        std::vector<double> disc;
        std::vector<double> text;
        std::vector<double> reader;
        std::vector<double> line;
        std::vector<double> status;
        std::vector<double> mic;
        std::vector<std::int64_t> statusOutOfOrderFrames;
    };

    // The request of "--film", "--film-design" and "--film-label" (the program
    // path left out of `args`); none without "--film". A name or a script file
    // that cannot be had ends the program through `fail`.
    static std::optional<Request> request(const std::vector<std::string>& args);

    FilmLab(Surface& surface, std::string outDir, std::string label, NextSeq nextSeq, Composite composite);

    // Records every requested script in every requested design into the film
    // folder and writes its "_index.json"; the summaries of the films recorded.
    std::vector<platform::Json> run(const Request& request);
    // Records one film; its summary, or none when the script is skipped.
    std::optional<platform::Json> film(const platform::Json& script, const std::string& design, const std::string& dir);

    // "film: <message>" on standard error; every line already emitted is
    // written first, then the program ends with status 1.
    [[noreturn]] static void fail(const std::string& message);
    // The value as a pretty JSON file with sorted keys at `path`, replacing the
    // file there whole; a failure ends the program through `fail`.
    static void write(const platform::Json& value, const std::string& path);

    // Measures frame `k` of the film on the surface; `events` are the captions
    // of the events applied at it. Adds newly met compose views to `rowsSeen`.
    Facts facts(std::int64_t k, const std::vector<std::string>& events);
    // The compose send disc under `view` (the view itself not tested), found
    // depth first, a view before its subviews; none without one.
    static platform::Button* sendDisc(const platform::View& view);
    // How much of a row's height change one frame step of its ride explains:
    // the whole change when the step covers it (one point of slack), else 0;
    // 0 when a rectangle or a ride is missing. `edge` does not enter it.
    static double rowResolve(const std::optional<platform::Rect>& before, const std::optional<platform::Rect>& after, double edge,
                             const std::optional<Surface::RideChannel>& rideBefore,
                             const std::optional<Surface::RideChannel>& rideAfter, CompanionMotion::Curve curve = {366, 24.7});
    // The film's contact sheet at `path`: a header of the summary's measures and
    // laws over a grid of the cells, each showing the top band `crop` of its
    // capture; a sheet that cannot be made or written ends the program. A film
    // with more rows than one sheet holds goes on in "<name>.2.png" and so on.
    static void writeSheet(const std::vector<Cell>& cells, const platform::Rect& crop, double winW, double winH,
                           const std::string& title, const platform::Json& summary, const std::string& path);
    // The sheets `writeSheet` writes, drawn and encoded but not yet written: each
    // part's path and PNG bytes. A sheet that cannot be made ends the program.
    static std::vector<LabFileBytes> sheetFiles(const std::vector<Cell>& cells, const platform::Rect& crop, double winW,
                                                double winH, const std::string& title, const platform::Json& summary,
                                                const std::string& path);
    // A film's files as one set (`writeLabFiles`), put on their names in order,
    // with the sheets of the film whose first sheet is `sheetPath` beyond its
    // first `sheets` taken away: what stood at them from an earlier film goes.
    // A failure ends the program through `fail` with "cannot write <path>:
    // <error>", the folder left as it was before the set.
    static void writeFilmFiles(const std::vector<LabFileBytes>& files, const std::string& sheetPath, std::size_t sheets);
    // The names in the folder of `sheetPath` that are sheets of that film
    // beyond its first `sheets` (the first sheet itself when `sheets` is 0),
    // as paths; only names in the numbered form the sheets are written in.
    static std::vector<std::string> sheetsBeyond(const std::string& sheetPath, std::size_t sheets);

    // Performs one script event on the surface; its caption.
    std::string apply(const platform::Json& event);
    // The value with "$enter" and "$mic" replaced, at any depth.
    platform::Json resolved(const platform::Json& value) const;

    Surface& surface() const { return surface_; }
    const std::string& outDir() const { return outDir_; }
    const std::string& label() const { return label_; }
    const Composite& composite() const { return composite_; }

    // The film being recorded: "film-" and its stem, the full turn id of the
    // last view, the compose views met, the focus given back by a lab verb, the
    // rebuild count at its first event, and whether a "shutdown" event asked
    // the film to end (it never reaches the surface: it would end the run).
    std::string turnPrefix;
    std::string currentTurn;
    std::vector<std::shared_ptr<platform::View>> rowsSeen;
    std::int64_t refocusClicks = 0;
    std::int64_t rebuildBase = 0;
    bool shutdownAsked = false;

    // Timing of every film.
    static constexpr double fps = 120;
    static constexpr double dt = 1.0 / 120;
    static constexpr int sampleEvery = 4;
    static constexpr double snapSlackPt = 1.0;
    // No film runs past a minute: a longer one refuses its script.
    static constexpr double maxFrame = 7'200;

    // The frame an "at" event falls on: its "frame" (fraction dropped), else its
    // "ms" at 120 frames a second, rounded half away from zero, else 0; below 1
    // it is 0. Not bounded: a huge or non-finite time stays so.
    static double frameOf(const platform::Json& event);
    // The last frame of a script's length in "ms" (600 when missing).
    static double lengthFrame(const platform::Json& script);
    // Why a script may not be recorded (a name or design that would leave the
    // film folder, a film longer than a minute); none when it may.
    static std::optional<std::string> refusal(const platform::Json& script);
    // Why a script may not be recorded in `design` because a name among those its
    // film could write (the record, the sheets with their part numbers, as many
    // as its length allows) would pass the file system's name limit; none when
    // every one fits, and for a script `refusal` refuses or that is skipped.
    static std::optional<std::string> nameRefusal(const platform::Json& script, const std::string& design);
    // The contact sheet's columns at most.
    static constexpr int sheetColumns = 4;

    // Fixed events and payloads, built once.
    static const platform::Json& focus();
    static const platform::Json& enter();
    static const platform::Json& ackEnter();
    static const platform::Json& micPress();
    static const platform::Json& restingAsk();
    static const platform::Json& streamingAsk();
    static const platform::Json& errorCard();

    // Fixture texts. Names of people and businesses are made up; lengths,
    // leading spaces and final punctuation are what the films measure.
    static constexpr std::string_view restingQuestion = "when is marta free this week?";
    static const std::string& restingAnswer();
    static constexpr std::string_view wrapHead = "move my 3pm meeting with marta to thursday";
    static constexpr std::string_view wrapTail1 = " morning, and tell her why: the board prep";
    static constexpr std::string_view wrapTail2 =
        " ran long and I need the afternoon to finish the deck before the review on Friday";
    static constexpr std::string_view threeLines =
        "book 9:30 Thursday with her, and tell her the board prep ran long so I need the afternoon to finish the deck.";
    static constexpr std::string_view queuedLong =
        "and after that, find the order from lojas rio from last week, check whether it shipped, ask them for a date "
        "if it did not, and set a reminder friday";
    static constexpr std::string_view invoiceRequest = "pay café lumen's invoice";
    static constexpr std::string_view paymentReply = "Paying it now with your Nubank card. One moment while the bank confirms.";
    static constexpr std::string_view bookingLine = "book 9:30 Thursday with her";
    static constexpr std::string_view calendarLine = "Checking Thursday morning on her calendar";
    static constexpr std::string_view checkingReply =
        "Looking at Thursday: her 9:00 is the standing meeting with Jonas, so I am making sure 9:30 is really open.";
    static constexpr std::string_view shortAnswer = "Thursday from 9 to 11, and Friday after 2.";
    static const std::vector<std::string>& streamLines();

    // Builders: each returns a fresh value and changes none of its arguments.
    static platform::Json view(const std::string& turn, platform::Json payload, const std::string& state = "reply");
    static platform::Json at(double ms, platform::Json event);
    static platform::Json atFrame(std::int64_t frame, platform::Json event);
    static platform::Json script(const std::string& name, double ms, platform::Json setup, platform::Json at);
    static platform::Json type(std::string_view text);
    static platform::Json withQueued(platform::Json payload, std::string_view text, const std::string& id = "q1",
                                     bool inTurn = false);
    static platform::Json sentTurn(std::string_view transcript);
    static platform::Json readerAsk(std::string_view reply, bool done);
    static platform::Json pendingAsk(std::string_view workingLine, bool focus);
    static platform::Json burstQueue(const std::vector<BurstItem>& items);
    static platform::Json burstAsk(const std::vector<BurstItem>& items);
    static platform::Json burstStreaming(const std::vector<BurstItem>& items);
    static platform::Json burstIsland(const std::vector<BurstItem>& items);
    static platform::Json burstThread(const std::vector<BurstItem>& items);
    static platform::Json micPayload(platform::Json payload);
    static platform::Json dict(const std::string& phase, const std::optional<std::string>& reason = std::nullopt);
    static platform::Json micLevel(int i);
    static platform::Json micInsert(std::string_view text);

    // The pieces only the built-in films use.
    static const std::vector<std::string>& burstLines();
    static const std::string& burstLong();
    static const std::string& readerAnswer();
    static constexpr std::string_view dictSentence =
        "book a car for thursday at nine and tell jonas I will be at the office by 10 am";
    static constexpr std::string_view dictLong =
        "after the board prep send marta and jonas the deck with the Q3 numbers from finance, move the friday review "
        "to the afternoon and ask whether jonas can cover the vendor call at four";
    static const platform::Json& threadAsk();
    static const platform::Json& burstLanded();
    // The 29 built-in films, in table order, built on first use.
    static const std::vector<platform::Json>& builtins();
    // The same table made afresh, for measuring what building it costs.
    static std::vector<platform::Json> buildBuiltins();

    // The companion design's fixtures and films.
    static platform::Json cmp(const std::string& mode, const platform::Json& extra = platform::Json::object());
    static platform::Json cmpView(const std::string& turn, const std::string& state, platform::Json companion,
                                  platform::Json payload = platform::Json::object());
    static platform::Json cmpLive(const std::string& phase, const std::string& label = "Live", bool muted = false,
                                  bool free = false, bool typing = false, bool switchShown = false);
    static platform::Json cmpLiveWith(platform::Json live, const platform::Json& extra);
    static const platform::Json& cmpKeys();
    static const platform::Json& cmpChat();
    static constexpr std::string_view cmpCaption =
        "Done, I moved it to Thursday at nine and told her the board prep ran long, so she has the afternoon for the "
        "deck.";
    static const platform::Json& cmpCards();
    static const platform::Json& cmpCallListCards();
    // The nine companion films, each recorded in the companion design only,
    // built on first use; and made afresh.
    static const std::vector<platform::Json>& companionFilms();
    static std::vector<platform::Json> buildCompanionFilms();

private:
    void resolveInPlace(platform::Json& value) const;
    // One event by its "t"; its caption. `apply` drains the film turn after it.
    std::string perform(const platform::Json& event);
    // Host messages, and the lab verbs on the compose field, the mic and the reply reader.
    std::string applyView(const platform::Json& event);
    std::string applyDelta(const platform::Json& event);
    std::string applyFocus();
    std::string applyType(const platform::Json& event);
    std::string applyBackspace(const platform::Json& event);
    std::string applyEnter();
    std::string applyMicPress();
    std::string applyScroll(const platform::Json& event);
    std::string applyHostMessage(platform::Json event, const std::string& t);
    // Gives the compose field its focus back unless it holds it; whether it had to.
    bool clickBackIn(platform::View& field);

    Surface& surface_;
    std::string outDir_;
    std::string label_;
    NextSeq nextSeq_;
    Composite composite_;
};

} // namespace notch
