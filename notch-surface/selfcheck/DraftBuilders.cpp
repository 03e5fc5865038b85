/*
 * Builds reply payloads from sample texts, lays them out, and offers yes-or-no tests on the
 * layouts that result. A payload goes through replyLayout, layoutFor or, when the caller brings
 * its own geometry, replyOn and LayoutEngine::compute. Many builders wrap that call in
 * withLabKeysDisabled; those that set "_capH" must stay outside the wrapper, since the cap is what
 * they are meant to exercise. The tests only read a finished layout, and pushReceipt alone acts on
 * a live surface.
 */
#include "notch-surface/selfcheck/DraftBuilders.h"

#include "notch-surface/layout/LayoutEngine.h"
#include "notch-surface/layout/LayoutMetrics.h"
#include "notch-surface/selfcheck/LabScenes.h"
#include "notch-surface/selfcheck/Probes.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/wire/Leading.h"
#include "notch-surface/wire/PixelSnap.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace notch::selfcheck {

using platform::Json;

namespace draft {

// These strings are initialised at start-up, and the order between source files is not fixed, so a
// global in another file must not be built from them.
const std::string transcript = "Reply to Dana about the deck.";
const std::string shortDraft = "Dana, 3pm works for me. Link: meet.example.com/abc-defg-hij";
const std::string longDraft =
    "Hi Dana \u2014 thanks for the notes on the launch deck. I moved the pricing slide after the roadmap, cut the two "
    "extra charts Jonas flagged, and rewrote the summary so it leads with the customer numbers. If Marta can review "
    "the appendix by Wednesday, we can send the final version to the board on Thursday morning \u2014 let me know if "
    "that timing still works well for everyone on your side.";
const std::string cardReply = "I drafted a reply for Diana: send it as is, or edit it first.";
const std::string oneLineReply = "Here's the draft \u2014 send it as is, or edit it first.";
const std::string threeLineReply =
    "Dana asked for the revised launch deck ahead of the board meeting on Thursday. I pulled the latest numbers from "
    "finance, moved the pricing slide after the roadmap and cut the two extra charts. The draft below thanks her for "
    "the notes, confirms the new order of the slides and asks whether Marta can review the appendix by Wednesday so "
    "the final version can still go out on Friday.";

namespace {

// Continuous prose of exactly `bytes` bytes: the sentences in turn, cut at the length.
std::string prose(std::size_t bytes) {
    // Each sentence ends in a space, so they can be appended without a separator. They are plain
    // ASCII, so a cut at any byte never splits a character.
    static const char* sentences[] = {
        "Dana, thanks again for walking Jonas and me through the launch plan yesterday. ",
        "We went over the pricing notes with Marta this morning and agreed to keep the three tiers as they are. ",
        "The onboarding flow still needs a pass from design before we can show it to the pilot customers. ",
        "Finance sent the updated numbers late, so the board deck now lands on Thursday instead of Tuesday. ",
        "If you can review the appendix before then, we can send the whole package out the same afternoon. ",
    };
    std::string text;
    // Appends whole sentences until the text is at least long enough, and resize then trims the
    // overshoot. Zero bytes gives an empty string.
    for (std::size_t i = 0; text.size() < bytes; ++i) text += sentences[i % std::size(sentences)];
    text.resize(bytes);
    return text;
}

} // namespace

const std::string veryLongDraft = prose(2'083);

// Zero or a negative count gives an empty string. The result ends in a space, and 20 repeats make
// 20 * 66 = 1,320 characters.
std::string movedMeeting(int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += "The Thursday sync moved to 3pm so Dana can join after her flight. ";
    return text;
}

} // namespace draft

namespace {

// A missing or non-string "replyText" counts as empty, where a plain get would throw.
std::string replyTextOf(const Json& payload) {
    auto it = payload.find("replyText");
    return it != payload.end() && it->is_string() ? it->get<std::string>() : std::string();
}

Json draftPayload(const std::string& body, const std::string& reply) {
    return {{"transcript", draft::transcript},
            {"replyText", reply},
            {"typeRow", true},
            {"draft", {{"editable", true}, {"revision", 1}, {"body", body}}}};
}

} // namespace

// Changes a copy, so the fixture geometry that other checks use keeps its own height.
Geometry screenHeightGeometry(const Frame& frame, double height) {
    Geometry geo = frame.fixtureGeometry;
    geo.screen.height = height;
    return geo;
}

Layout replyOn(const Frame& frame, const Geometry& geo, const Json& payload, const std::string& replyText, bool editing) {
    return LayoutEngine::compute(geo, SurfaceState::reply, payload, replyText, editing, *frame.tokens, std::nullopt, false);
}

// Hands the payload's own text to the overload above. Give that overload a std::string: with four
// arguments, a bare literal converts to bool first, which would pick this one and switch editing
// on.
Layout replyOn(const Frame& frame, const Geometry& geo, const Json& payload, bool editing) {
    return replyOn(frame, geo, payload, replyTextOf(payload), editing);
}

// With a window tall enough not to matter, a 900-point screen gives 558, while a 1,000-point one
// gives 620 and is held to 600.
double panelCeiling(const Layout& layout, const Geometry& geo) {
    return std::min(std::floor(0.62 * geo.screen.height), std::min(layout.windowSize.height - 8, 600.0));
}

double draftLine(const Frame& frame) { return std::max(1.0, std::ceil(frame.tokens->uiFont(13).metrics().boundingHeight)); }

// The result is the difference between two bar heights, so both payloads are laid out on the same
// geometry and with the same empty reply text. Otherwise a change in the reply would be counted as
// thread window.
double threadWindowAt(const Frame& frame, const Json& resting, const Json& scrolled, double height) {
    const Geometry geo = screenHeightGeometry(frame, height);
    const Layout open = replyOn(frame, geo, scrolled, std::string());
    if (!open.has("threadScroll")) return 0;
    return open.bar.height - replyOn(frame, geo, resting, std::string()).bar.height;
}

bool allControlsInsideBar(const Layout& layout) {
    for (const auto& [key, r] : layout.controls) {
        // The top is measured against 0, not against the bar's own top; the other three sides are
        // measured against the bar.
        if (r.y < -0.01 || maxY(r) > maxY(layout.bar) + 0.01 || r.x < layout.bar.x - 0.01 || maxX(r) > maxX(layout.bar) + 0.01)
            return false;
    }
    return true;
}

Layout draftLayout(const Frame& frame, const std::string& body, const std::string& reply) {
    return withLabKeysDisabled([&] { return replyLayout(frame, draftPayload(body, reply)); });
}

// The cap must pass three lines with the two gaps between them by at least half a gap, and stay
// below a full fourth line. With a line of 16 and a gap of 1.5, three lines take 51, so the cap
// has to lie from 51.75 up to, but not including, 68.5.
bool draftCapHoldsThreeLinesAndTheAirAfter(const platform::Font& font) {
    const double line = Leading::naturalBox(font);
    const double raw = 1.35 * font.pointSize() - line;
    // The gap is what a line height of 1.35 times the point size leaves over the natural box. A
    // negative or non-finite value becomes 0.
    const double air = std::isfinite(raw) ? std::max(0.0, snapPx(raw)) : 0;
    const double three = 3 * line + 2 * air;
    const double cap = LayoutEngine::draftReplyCapH(font);
    // The first comparison matters when the gap is 0: the second would then accept a cap of
    // exactly three lines.
    return cap > three && cap >= three + 0.5 * air && cap < three + air + line;
}

// The exits run from full size, through a full panel, to text that fits. Twenty lines of 16 make
// 320, and 48 is the floor for very small lines.
bool boxTookEveryLineItCould(const Layout& layout, const Geometry& geo, const platform::Rect& box, double line) {
    const double twenty = std::max(48.0, std::ceil(20 * std::max(line, 1.0)));
    if (box.height >= twenty - 0.01) return true;
    // Asks whether one more line would break the ceiling: a bar of 590 and a line of 16 make 606,
    // over a ceiling of 600, so the box could not have grown.
    if (line + layout.bar.height > panelCeiling(layout, geo)) return true;
    return !layout.draftPreviewNeedsScroll;
}

// The same long text serves as both body and reply, so the two compete for the capped height.
Layout pressuredDraft(const Frame& frame, double cap) {
    Json p = draftPayload(draft::longDraft, draft::longDraft);
    p["_capH"] = cap;
    return replyLayout(frame, p);
}

// Without a cap the lab keys are switched off, and with one they must stay on. The editor is open
// in both cases.
Layout editingLayout(const Frame& frame, const std::string& body, const std::string& reply, std::optional<double> capH) {
    Json p = draftPayload(body, reply);
    if (!capH) return withLabKeysDisabled([&] { return layoutFor(frame, SurfaceState::reply, p, true); });
    p["_capH"] = *capH;
    return layoutFor(frame, SurfaceState::reply, p, true);
}

Layout bubbleLayout(const Frame& frame, const std::string& transcript) {
    return withLabKeysDisabled([&] {
        return replyLayout(frame, {{"transcript", transcript}, {"replyText", "Sure."}, {"typeRow", true}});
    });
}

Layout queuedContextLayout(const Frame& frame, const Geometry& geo, const Json& payload, bool editing) {
    return replyOn(frame, geo, payload, editing);
}

Layout noDraftPanel(const Frame& frame) {
    return withLabKeysDisabled([&] {
        return replyLayout(frame, {{"transcript", draft::transcript}, {"typeRow", true}, {"replyText", draft::movedMeeting(20)}});
    });
}

// 24 repeats of a 105-character sentence make 2,520 characters.
Layout clampedReplyPanel(const Frame& frame) {
    std::string text;
    for (int i = 0; i < 24; ++i)
        text += "The deck review slipped because finance sent the numbers late, so the team moved it to Thursday at 10am. ";
    return withLabKeysDisabled([&] {
        return replyLayout(frame, {{"transcript", "What happened with the deck?"}, {"typeRow", true}, {"replyText", text}});
    });
}

Layout shortReplyPanel(const Frame& frame) {
    return withLabKeysDisabled([&] {
        return replyLayout(
            frame, {{"transcript", "What happened with the deck?"}, {"typeRow", true}, {"replyText", "It moved to 3pm."}});
    });
}

bool isExchange(const ThreadRow& row) { return row.key.ends_with(".user") || row.key.ends_with(".vesk"); }

// Returns copies in thread order, so the result may outlive the layout.
std::vector<ThreadRow> exchangeRows(const Layout& layout) {
    std::vector<ThreadRow> rows;
    for (const auto& row : layout.threadRows)
        if (isExchange(row)) rows.push_back(row);
    return rows;
}

// Collects the keys of both layouts first, so a control present in only one of them is also
// compared and fails.
bool sameControlsOutsideHistory(const Layout& a, const Layout& b) {
    std::set<std::string> keys;
    for (const auto& [k, r] : a.controls) keys.insert(k);
    for (const auto& [k, r] : b.controls) keys.insert(k);
    for (const auto& k : keys)
        if (!k.starts_with("hist.") && !sameOrBothAbsent(a, b, k)) return false;
    return true;
}

bool noHistoryKeys(const Layout& layout) {
    for (const auto& [k, r] : layout.controls)
        if (k.starts_with("hist.")) return false;
    return true;
}

// Left and right edges are not tested, and the top gets no slack against the notch. An absent key
// fails, while an empty list passes.
bool insideThePanel(const Layout& layout, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        auto r = layout.control(key);
        if (!r || r->y < maxY(layout.notch) || maxY(*r) > maxY(layout.bar) + 0.01) return false;
    }
    return true;
}

// The pointer leads into the layout's own rows, so the layout must outlive it; do not pass a
// temporary. Null means that no row has the key.
const ThreadRow* firstRow(const Layout& layout, const std::string& key) {
    for (const auto& row : layout.threadRows)
        if (row.key == key) return &row;
    return nullptr;
}

// `host` must not be empty, because find matches an empty string in every text.
bool noLeakedLink(const ThreadRows& rows, const std::string& host) {
    for (const auto& row : rows)
        if (row.text.find(host) != std::string::npos || row.text.find("https://") != std::string::npos) return false;
    return true;
}

// `seq` is the caller's counter and is raised before use, so repeated pushes carry rising numbers;
// from 0 the first is 1. Without a time, "receiptAt" is left out instead of being sent as null.
void pushReceipt(Surface& surface, int& seq, const std::string& turn, std::optional<double> atMs) {
    Json payload{{"replyText", "Done."}, {"actionReceipt", "Sent"}, {"typeRow", true}};
    if (atMs) payload["receiptAt"] = *atMs;
    surface.handle({{"t", "view"}, {"epoch", 9}, {"turnId", turn}, {"seq", ++seq}, {"state", "reply"}, {"payload", payload}});
}

} // namespace notch::selfcheck
