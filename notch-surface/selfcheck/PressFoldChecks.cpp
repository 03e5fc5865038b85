// The "press" checks of local press answers folded over a payload without any
// view: which answers write into the payload, how dismissals find their rows,
// what the folded payload lays out to, and the shape nudge's arithmetic.
#include "notch-surface/selfcheck/MotionPressSections.h"
#include "notch-surface/selfcheck/PressFixtures.h"
#include "notch-surface/selfcheck/Probes.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/wire/PressAnswer.h"

#include <set>
#include <string>
#include <vector>

namespace notch::selfcheck {

using platform::Json;
using Kind = PressAnswer::Kind;

// Carries a draft, rows, chips and drop actions together, so an answer that wrongly writes into
// any one of them shows up in a comparison of the whole payload.
Json fullPressPayload() {
    return {{"replyText", "hi"},
            {"draft", {{"editable", true}, {"revision", 1}, {"body", "b"}}},
            {"items", Json::array({{{"message", "one"}}, {{"message", "two"}}})},
            {"chips", Json::array({"a.png"})},
            {"dropActions", true}};
}

Json readOnlyDraftPayload() {
    return {{"replyText", "hi"}, {"draft", {{"editable", false}, {"revision", 1}, {"body", "Sounds good, see you 3."}}}};
}

// The three rows differ in both message and time, so each has its own key.
Json notifListPayload() {
    return {{"items", Json::array({{{"message", "alpha"}, {"at", "2m"}},
                                   {{"message", "beta"}, {"at", "5m"}},
                                   {{"message", "gamma"}, {"at", "9m"}}})}};
}

Json dropCardPayload() {
    return {{"message", "2 files attached"}, {"chips", Json::array({"deck.pdf", "notes.md"})}, {"dropActions", true}};
}

namespace {

// By default an answer points at no row: index -1 and an empty key.
PressAnswer answer(Kind kind, int index = -1, std::string rowKey = {}) {
    PressAnswer a;
    a.kind = kind;
    a.index = index;
    a.rowKey = std::move(rowKey);
    return a;
}

// The fixed 1 suits lists whose rows all differ. Rows that repeat take their keys from
// notifRowKeys, which sees the whole list.
std::string key(const Json& item) { return Surface::notifRowKey(item, 1); }

std::string keyOf(const std::string& message, const std::string& at) { return key({{"message", message}, {"at", at}}); }

// The index stays 1 unless a check sets it, even for a row that sits elsewhere, so the key has to
// be what finds the row.
PressAnswer dismiss(const std::string& rowKey, int index = 1) { return answer(Kind::notifDismiss, index, rowKey); }

std::vector<std::string> folded(const Json& payload, const std::vector<PressAnswer>& answers) {
    return rowsOf(Surface::pressPayload(payload, answers));
}

// Each kind is folded alone onto the full payload, and the first one that changes anything ends
// the loop. A new kind that should leave the payload untouched has to be added to this list.
bool viewAnswersWriteNothing() {
    const Json full = fullPressPayload();
    for (Kind kind : {Kind::joinThread, Kind::notifCard, Kind::notifLink, Kind::notifItem, Kind::sliver, Kind::retry,
                      Kind::openSettings, Kind::dropRecord, Kind::confirm, Kind::cancel})
        if (Surface::pressPayloadStep(full, answer(kind)) != full) return false;
    return true;
}

using Rows = std::vector<std::string>;

void payloadFolding(Frame& frame) {
    frame.check("press.no-answer-is-the-identity", Surface::pressPayload(fullPressPayload(), {}) == fullPressPayload());
    frame.check("press.a-view-or-geometry-answer-writes-nothing-into-the-payload", viewAnswersWriteNothing());
    // A draft that cannot be edited can still be sent, and folding the answer alone must mark it
    // busy, before any reply from the host.
    const Json busy = Surface::pressPayload(readOnlyDraftPayload(), {answer(Kind::send)});
    frame.check("press.send-marks-the-card-busy-on-the-press",
                Surface::draftBusyKind(busy) == std::optional<std::string>("send"));
    // Busy is a state of the draft, so with no draft the payload must come back equal to what went
    // in.
    const Json plain = {{"replyText", "hi"}};
    frame.check("press.a-card-with-no-draft-cannot-be-made-busy", Surface::pressPayload(plain, {answer(Kind::send)}) == plain);
    frame.check("press.the-busy-card-keeps-its-send-slot",
                layoutFor(frame, SurfaceState::reply, busy).control("send").has_value());
}

// Dismissals are folded over the list in sequence, each one seeing what the previous left. The
// checks go from single rows to repeated answers, then to rows that look alike, and end with the
// whole column cleared.
void listFolding(Frame& frame) {
    const Json list = notifListPayload();
    const std::string beta = keyOf("beta", "5m");
    const std::string gamma = keyOf("gamma", "9m");
    const Json withoutBeta = Surface::pressPayload(list, {dismiss(beta)});
    frame.check("press.the-dismissed-row-leaves-the-list", rowsOf(withoutBeta) == Rows{"alpha", "gamma"});
    // The layout is compared as well as the payload: three rows before, two after.
    frame.check("press.the-dismissed-row-loses-its-frame-too",
                layoutFor(frame, SurfaceState::notif, withoutBeta).notifRows.size() + 1 ==
                    layoutFor(frame, SurfaceState::notif, list).notifRows.size());
    // With an empty key only the index is left to go by, and both 9 and -1 lie outside rows 0 to
    // 2.
    frame.check("press.an-out-of-range-dismiss-changes-nothing",
                Surface::pressPayload(list, {dismiss("", 9)}) == list && Surface::pressPayload(list, {dismiss("", -1)}) == list);
    frame.check("press.a-second-dismiss-in-one-round-trip-takes-a-second-row",
                folded(list, {dismiss(beta), dismiss(gamma)}) == Rows{"alpha"});
    frame.check("press.two-dismissals-are-aimed-by-identity-not-position",
                folded(list, {dismiss(gamma), dismiss(beta)}) == Rows{"alpha"});
    // After the first answer, gamma has moved up to index 1. The second answer still says index 1
    // but carries beta's key, so it must take nothing; going by position would remove gamma. The
    // unknown key with index 0 guards alpha in the same way.
    frame.check("press.an-answer-whose-row-has-already-gone-takes-nothing",
                folded(list, {dismiss(beta), dismiss(beta)}) == Rows{"alpha", "gamma"} &&
                    folded(list, {dismiss("a row this list never held", 0)}) == Rows{"alpha", "beta", "gamma"});
    frame.check("press.a-rows-identity-is-what-the-row-shows",
                keyOf("alpha", "2m") != keyOf("alpha", "9m") && keyOf("alpha", "2m") == keyOf("alpha", "2m"));

    const std::string twin = "Priya moved the design review to Thursday.";
    const Json twins = {{"items", Json::array({{{"message", twin}, {"at", "2m"}},
                                               {{"message", twin}, {"at", "2m"}},
                                               {{"message", "different"}, {"at", "2m"}}})}};
    // Two rows with the same message and time would collide if the key came from their content
    // alone, so the keys are taken over the whole list and must all be distinct.
    const auto keys = Surface::notifRowKeys(twins.at("items"));
    const bool threeKeys = keys.size() == 3 && keys[0] != keys[1] && std::set<std::string>(keys.begin(), keys.end()).size() == 3;
    frame.check("press.two-identical-rows-are-still-two-identities", threeKeys);
    bool secondTwin = false;
    // keys[1] is read only once three distinct keys are known to exist; otherwise the check below
    // records a failure.
    if (threeKeys) {
        const Json left = Surface::pressPayload(twins, {dismiss(keys[1])});
        const Json& items = left.at("items");
        // The shorter list is keyed again from scratch, and its remaining twin must come out with
        // the first twin's key, so later answers aimed at that row still find it.
        secondTwin = items.size() == 2 && Surface::notifRowKeys(items).front() == keys[0] &&
                     items.back().value("message", "") == "different";
    }
    frame.check("press.dismissing-the-second-twin-leaves-the-first", secondTwin);
    // When a row has an id, neither its message nor its time counts, so a row whose text is
    // updated remains the same row.
    frame.check("press.an-id-outranks-what-the-row-says",
                key({{"id", "n-7"}, {"message", "x"}, {"at", "2m"}}) ==
                    key({{"id", "n-7"}, {"message", "totally different"}, {"at", "9m"}}));
    const Json cleared = Surface::pressPayload(list, {answer(Kind::clearAll)});
    frame.check("press.clear-all-empties-the-column", rowsOf(cleared).empty());
    // The margin of 0.5 keeps a mere rounding difference from passing as a shorter bar.
    frame.check("press.the-emptied-column-condenses", layoutFor(frame, SurfaceState::notif, cleared).bar.height <
                                                          layoutFor(frame, SurfaceState::notif, list).bar.height - 0.5);
}

void dropFolding(Frame& frame) {
    const Json card = dropCardPayload();
    const Layout before = layoutFor(frame, SurfaceState::notice, card);
    const Layout after = layoutFor(frame, SurfaceState::notice, Surface::pressPayload(card, {answer(Kind::dropDismiss)}));
    // The record button and first chip must be there beforehand, or their absence afterwards would
    // prove nothing.
    bool gone = before.control("dropRecord") && before.control("chip.0");
    for (const char* control : {"dropRecord", "dropType", "dropDismiss", "chip.0"}) gone = gone && !after.control(control);
    frame.check("press.the-dismissed-drop-card-drops-its-buttons-and-its-chips", gone);
    frame.check("press.the-dismissed-drop-card-starts-retracting",
                after.bar.height < before.bar.height - 0.5 && after.bar.width < before.bar.width - 0.5);
    // A notice with no chips and no drop actions has nothing to collapse, so the answer must leave
    // it equal.
    const Json whisper = {{"message", "Vesk lives here now"}};
    frame.check("press.a-plain-whisper-has-no-drop-card-to-collapse",
                Surface::pressPayload(whisper, {answer(Kind::dropDismiss)}) == whisper);
}

// The shape lists x, width, height and the two radii. A width change is split evenly over both
// edges so the bar stays centred: 20 wider moves x from 100 to 90 and the right edge from 400 to
// 410, while the height simply gains its 6.
void nudgeArithmetic(Frame& frame) {
    const Surface::Shape shape{100, 300, 60, 10, 14};
    const auto open = Surface::nudgedTarget(shape, 20, 6);
    frame.check("press.a-nudge-opens-both-edges-around-the-notch", open[0] == 90 && open[1] == 320 && open[2] == 66);
    const auto close = Surface::nudgedTarget(shape, -20, -6);
    frame.check("press.a-nudge-closes-both-edges-around-the-notch", close[0] == 110 && close[1] == 280 && close[2] == 54);
    // Plain sums would give a width of -396 and a height of -398, so the result has to be held
    // above zero.
    const auto floored = Surface::nudgedTarget({0, 4, 2, 0, 0}, -400, -400);
    frame.check("press.a-nudge-never-inverts-the-bar", floored[1] > 0 && floored[2] > 0);
    frame.check("press.the-flare-and-bottom-radii-are-never-a-nudges-business", open[3] == 10 && open[4] == 14);
}

} // namespace

// Every group makes its payloads anew and works through static folds, so no group depends on one
// that ran before it.
void pressFoldChecks(Frame& frame) {
    payloadFolding(frame);
    listFolding(frame);
    dropFolding(frame);
    nudgeArithmetic(frame);
}

} // namespace notch::selfcheck
