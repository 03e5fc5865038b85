// The companion design's fixtures and its nine films: rest and hover, the chat
// panel, dictation typed into the panel, push-to-talk, the live call and its
// cards, the status line crossing, and the rest body sliding out and back.
#include "notch-surface/lab/FilmLab.h"

#include "notch-surface/lab/LabFixtures.h"
#include "notch-surface/lab/LabJson.h"

#include <utility>

namespace notch {

using platform::Json;
using Film = FilmLab;

namespace {

// The live call's times stand against the lab clock: its clock reads 0:02, and
// a free call shows its free-to-cancel hint.
constexpr double startedAt = Surface::labNowMs - 2'000;
// Past the lab clock's now by 450, so a free call still has free time left; cmpLive puts 0 in its
// place for any other call.
constexpr double freeCancelUntil = Surface::labNowMs + 450;

// All five keys are always written: a card without an icon or an action carries an empty string.
Json card(const char* phase, std::string_view title, std::string_view sub, const char* icon, const char* action) {
    return labObject("phase", phase, "title", title, "sub", sub, "icon", icon, "action", action);
}

Json status(const char* kind, std::string_view text) { return labObject("kind", kind, "text", text); }

Json film(const char* name, double ms, Json setup, Json at) { return Film::script(name, ms, std::move(setup), std::move(at)); }

Json rest(const char* turn = "r") { return Film::cmpView(turn, "dormant", Film::cmp("rest")); }
// Every live view is turn "l", so a call's phases follow each other within one turn.
Json liveView(const Json& live) { return Film::cmpView("l", "listening", Film::cmp("live", {{"live", live}})); }
Json connecting() { return Film::cmpLive("connecting", "Connecting", false, true); }

std::vector<Json> restAndPanel() {
    std::vector<Json> films;
    // Hover, tip and rest all keep turn "r", so one turn changes mode instead of three turns
    // replacing each other.
    films.push_back(
        film("cmp-rest-hover", 1300, labArray(rest()),
             labArray(Film::at(0, Film::cmpView("r", "dormant", Film::cmp("hover"))),
                      Film::at(600, Film::cmpView("r", "dormant", Film::cmp("hover", {{"tip", true}}))), Film::at(950, rest()))));
    films.push_back(film("cmp-hover-panel", 900, labArray(Film::cmpView("r", "dormant", Film::cmp("hover"))),
                         labArray(Film::at(0, Film::cmpView("c", "reply", Film::cmp("panel"), Film::cmpChat())))));
    // The view with dict set comes first, then the text in three pieces; the second and third
    // start with a space because they join straight onto the piece before.
    films.push_back(film("cmp-panel-dictate", 900,
                         labArray(Film::cmpView("c", "reply", Film::cmp("panel"), Film::cmpChat()), Film::focus()),
                         labArray(Film::at(0, Film::cmpView("c", "reply", Film::cmp("panel", {{"dict", true}}), Film::cmpChat())),
                                  Film::at(100, Film::type("move my three o'clock with marta to thursday morning")),
                                  Film::at(300, Film::type(" and tell her the board prep ran long, so I need the afternoon")),
                                  Film::at(500, Film::type(" to finish the deck before the review on Friday")))));
    films.push_back(
        film("cmp-panel-live", 1000, labArray(Film::cmpView("c", "reply", Film::cmp("panel"), Film::cmpChat())),
             labArray(Film::atFrame(2, liveView(connecting())), Film::at(450, liveView(Film::cmpLive("listening"))))));
    // The state is "listening" before and after, so only the turn and the companion object tell
    // push-to-talk from the call.
    films.push_back(film("cmp-ptt-live", 900,
                         labArray(Film::cmpView(
                             "p", "listening",
                             Film::cmp("ptt", {{"ptt", {{"words", "remind me tomorrow at nine to send"}, {"ghost", "Marta"}}}}))),
                         labArray(Film::at(0, liveView(connecting())))));
    return films;
}

std::vector<Json> liveAndStatus() {
    std::vector<Json> films;
    // The surface goes to rest first and the status follows at 330, both under turn "r", so the
    // ending is told from rest and not from the live view.
    films.push_back(film(
        "cmp-live-ended", 1100, labArray(liveView(Film::cmpLive("listening"))),
        labArray(
            Film::at(0, rest()),
            Film::at(330, Film::cmpView("r", "dormant",
                                        Film::cmp("status", {{"status", status("callEnded", "Call ended 0:53 · 1 done")}}))))));
    // Both statuses are shown under turn "w", so the done line crosses the working one within a
    // turn. Later, rest returns under "r" with unread set.
    Json working = Film::cmp("status", {{"status", status("working", "Setting a reminder…")}, {"face", "working"}});
    Json done =
        Film::cmp("status", {{"status", status("done", "✓ Reminder set Tomorrow 9:00 AM")}, {"face", "done"}, {"happy", true}});
    films.push_back(film("cmp-status-cross", 1200, labArray(Film::cmpView("w", "thinking", working)),
                         labArray(Film::at(0, Film::cmpView("w", "reply", done, {{"replyText", "Reminder set."}})),
                                  Film::at(700, Film::cmpView("r", "dormant", Film::cmp("rest", {{"unread", true}}))))));

    // What cmpCards()[0] becomes once finished: the second step lists it, done, behind the draft
    // card.
    const Json moved = card("done", "Moved to Thu 9:00 AM", "Marta accepted · 30 min", "cal", "");
    // Like liveView with a face added; liveView itself sets none.
    auto livePhase = [](const char* face, Json live) {
        return Film::cmpView("l", "listening", Film::cmp("live", labObject("face", face, "live", std::move(live))));
    };
    films.push_back(film(
        "cmp-live-cards", 1200, labArray(liveView(Film::cmpLive("listening"))),
        labArray(
            Film::at(0, livePhase("working",
                                  Film::cmpLiveWith(Film::cmpLive("working"), {{"cards", Json::array({Film::cmpCards()[0]})}}))),
            Film::at(500, livePhase("speaking", Film::cmpLiveWith(Film::cmpLive("speaking"),
                                                                  {{"cards", Json::array({Film::cmpCards()[1], moved})}}))))));
    // Hidden is set twice, in the companion's own object and in the payload around it, with
    // bodyOut only in the payload. The rest view at 800 brings the body back.
    films.push_back(film("cmp-hide", 1500, labArray(rest()),
                         labArray(Film::at(0, Film::cmpView("h", "dormant", Film::cmp("hidden", {{"hidden", true}}),
                                                            {{"hidden", true}, {"bodyOut", true}})),
                                  Film::at(800, rest()))));
    return films;
}

} // namespace

// Gives every companion object its mode and the key labels, so callers pass only what differs.
Json FilmLab::cmp(const std::string& mode, const Json& extra) {
    return fixtures::merged(labObject("mode", mode, "keys", cmpKeys()), extra);
}

// payload comes by value, so adding the companion to a shared fixture such as cmpChat() changes a
// copy. view takes the payload before the state, the other way round from here.
Json FilmLab::cmpView(const std::string& turn, const std::string& state, Json companion, Json payload) {
    setMember(payload, "companion", std::move(companion));
    return view(turn, std::move(payload), state);
}

// freeCancelUntil is always present: a free call gets a time, any other 0. Both arms are Json
// because a plain ?: would turn the int 0 into a double.
Json FilmLab::cmpLive(const std::string& phase, const std::string& label, bool muted, bool free, bool typing, bool switchShown) {
    return labObject("phase", phase, "label", label, "startedAt", startedAt, "freeCancelUntil",
                     free ? Json(freeCancelUntil) : Json(0), "muted", muted, "typing", typing, "switchShown", switchShown);
}

Json FilmLab::cmpLiveWith(Json live, const Json& extra) { return fixtures::merged(std::move(live), extra); }

const Json& FilmLab::cmpKeys() {
    static const Json keys = {{"talk", "⌥Space"}, {"call", "⌥Space ×2"}, {"type", "⌥⇧M"}, {"mod", "⌘"}};
    return keys;
}

const Json& FilmLab::cmpChat() {
    static const Json payload = {{"transcript", restingQuestion},
                                 {"replyText", "Marta is free Thursday 9-11 and Friday after 2. Want me to hold Thursday at 9?"},
                                 {"typeRow", true},
                                 {"mic", true}};
    return payload;
}

// cmp-live-cards picks these by index, the working card first and the done one second, so the
// order must hold.
const Json& FilmLab::cmpCards() {
    static const Json cards =
        Json::array({card("working", "Moving your 3 PM with Marta", "Checking her calendar", "", ""),
                     card("done", "Draft to Jonas on Lisbon's budget", "Ready for you to send", "doc", "Review")});
    return cards;
}

// Two lists, "a" and "b", each in "en" and "pt". Phase, title and icon match card by card between
// the languages and only sub and action vary, so a change to one list belongs in its twin too. The
// "b" cards have no actions, and the last of them has no icon either.
const Json& FilmLab::cmpCallListCards() {
    static const Json lists = [] {
        Json all = Json::object();
        all["a-en"] = Json::array({card("working", "Supplier portal", "Which code came by SMS?", "link", "Review"),
                                   card("working", "Inbox to-dos tracker", "Got what you added", "doc", ""),
                                   card("done", "Flights to Lisbon under $600", "Ready", "search", "Open")});
        all["b-en"] = Json::array({card("done", "Reply to Jonas", "Waiting for a reply", "pen", ""),
                                   card("done", "Table for 4 on Friday", "Couldn’t finish that", "x", ""),
                                   card("done", "Price watch", "Stopped", "", "")});
        all["a-pt"] = Json::array({card("working", "Supplier portal", "Which code came by SMS?", "link", "Revisar"),
                                   card("working", "Inbox to-dos tracker", "Anotei o que você acrescentou", "doc", ""),
                                   card("done", "Flights to Lisbon under $600", "Pronto", "search", "Abrir")});
        all["b-pt"] = Json::array({card("done", "Reply to Jonas", "Esperando resposta", "pen", ""),
                                   card("done", "Table for 4 on Friday", "Não consegui terminar isso", "x", ""),
                                   card("done", "Price watch", "Parou", "", "")});
        return all;
    }();
    return lists;
}

std::vector<Json> FilmLab::buildCompanionFilms() {
    std::vector<Json> table = restAndPanel();
    // The temporary vector lives until the loop ends, so its films can be moved out rather than
    // copied.
    for (auto& script : liveAndStatus()) table.push_back(std::move(script));
    // Done once over the whole table, so a new film in either group gets the design without
    // setting it.
    for (auto& script : table) setMember(script, "design", "companion");
    return table;
}

const std::vector<Json>& FilmLab::companionFilms() {
    static const std::vector<Json> films = buildCompanionFilms();
    return films;
}

} // namespace notch
