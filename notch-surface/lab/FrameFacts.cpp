// The film lab's measuring instrument: what one frame of a film shows, read
// from the live surface without changing it.
#include "notch-surface/lab/FilmLab.h"

#include "notch-surface/lab/FrameJumps.h"
#include "notch-surface/wire/RectJson.h"
#include "notch-surface/wire/SpringStep.h"

#include <algorithm>
#include <cmath>

namespace notch {

namespace {

// Row keys and prefixes matched against the layout's thread rows: the pending row serves as the
// status row, the taken rows join the question stack.
constexpr const char* pendingRowKey = "live.pending";
constexpr const char* takenRowPrefix = "live.taken.";
constexpr const char* answerRideKey = "replyBody.top";
// The one entry style for which a compose field without a box also counts as a missing row.
constexpr int defaultEntryStyle = 21;

// Non-finite numbers never reach a record: such a measure is left out.
void put(platform::Json& json, const char* key, double value) {
    // A reader of the record must expect the key to be absent; textJump and micJump, for example,
    // make no comparison when their number is missing.
    if (std::isfinite(value)) json[key] = round3(value);
}

platform::Json rounded1(const platform::Rect& rect) {
    return {{"x", round1(rect.minX())}, {"y", round1(rect.minY())}, {"w", round1(rect.width)}, {"h", round1(rect.height)}};
}

platform::Json stack(const std::vector<platform::Rect>& rects) {
    platform::Json list = platform::Json::array();
    for (const auto& rect : rects) list.push_back(rounded1(rect));
    return list;
}

// Unlike `put`, this writes null for a non-finite value instead of leaving it out, so a position
// in the list still means the same channel: 10, NaN, 40 becomes 10, null, 40.
platform::Json channels(const Surface::Shape& values) {
    platform::Json list = platform::Json::array();
    for (double value : values) list.push_back(std::isfinite(value) ? platform::Json(round3(value)) : platform::Json(nullptr));
    return list;
}

// Converts the view's bounds to the content view's coordinates. A null view, or one that does not
// hang under the content view, gives no rect, which the callers read as "not shown".
std::optional<platform::Rect> inContent(const platform::View* view, const platform::View& content) {
    if (!view || !view->isDescendantOf(content)) return std::nullopt;
    return content.convertFrom(view->bounds(), view);
}

// Returns a copy, so a frame's facts keep the ride as it stood while the surface moves on.
std::optional<Surface::RideChannel> rideAt(const Surface& surface, const std::string& key) {
    const auto& rides = surface.rides().rides;
    auto found = rides.find(key);
    if (found == rides.end()) return std::nullopt;
    return found->second;
}

// The key serves to look up the row's ride and arrival. It can be set without a rect, when the
// view has nothing riding under it.
struct Status {
    std::optional<std::string> key;
    std::optional<platform::Rect> rect;
};

// Picks the status row by state. In a reply, a pending row that is both in the layout and on the
// glass wins, with its x and size from the layout and its y from the glass; if either is lacking,
// the pendingOrb control stands in. Thinking uses the logo, and other states have no status row.
Status statusOf(const Surface& surface, const std::map<std::string, Surface::DocKick>& glass) {
    const SurfaceState state = surface.snapshot().state;
    const Layout& layout = surface.snapshot().layout;
    if (state == SurfaceState::reply) {
        auto row = layout.threadRow(pendingRowKey);
        auto onGlass = glass.find(pendingRowKey);
        if (row && onGlass != glass.end()) {
            // The key handed back is the ride's name, not the row's, because `facts` uses it to
            // find the ride and the arrival.
            return {Surface::docRideKey(pendingRowKey), platform::Rect{row->x, onGlass->second.y, row->width, row->height}};
        }
    }
    if (state != SurfaceState::thinking && state != SurfaceState::reply) return {};
    const std::string key = state == SurfaceState::thinking ? "logo" : "pendingOrb";
    return {key, surface.view().riding(key)};
}

// Sorts the lines around the status row: queued lines already in the turn and taken rows go to
// `question`, other queued lines to `waiting`. outOfOrder expects the first list above the status
// row and the second below it, so a line put in the wrong list can show up as a disorder.
void addStacks(const Surface& surface, const std::map<std::string, Surface::DocKick>& glass, FilmLab::Facts& fx) {
    const NotchView& view = surface.view();
    for (std::size_t i = 0; i < view.queuedLines.size(); ++i) {
        // Keys follow the position in queuedLines, counted from zero. A line with no rect is
        // skipped rather than recorded as empty.
        auto rect = view.riding("queued" + std::to_string(i));
        if (!rect) continue;
        (view.queuedLines[i].inTurn ? fx.question : fx.waiting).push_back(*rect);
    }
    const ThreadRows& rows = surface.snapshot().layout.threadRows;
    // The live turn's rows follow the history's; only they can be taken lines.
    for (std::size_t i = rows.historyCount(); i < rows.size(); ++i) {
        const ThreadRow& row = rows[i];
        if (!row.key.starts_with(takenRowPrefix)) continue;
        auto onGlass = glass.find(row.key);
        if (onGlass == glass.end()) continue;
        // The y comes from the glass, as in statusOf, so the stack and the status row are compared
        // by where they are drawn, not by where the layout wants them.
        fx.question.push_back({row.rect.x, onGlass->second.y, row.rect.width, row.rect.height});
    }
}

platform::Json queuedInk(const Surface& surface) {
    const NotchView& view = surface.view();
    platform::Json list = platform::Json::array();
    for (std::size_t i = 0; i < view.queuedLines.size(); ++i) {
        const std::string key = "queued" + std::to_string(i);
        if (!view.controls.contains(key)) continue;
        const double ink = view.queuedInkAlpha(view.queuedLines[i]) * surface.arrivalAlpha(key) * view.inlineAlpha;
        list.push_back(std::isfinite(ink) ? platform::Json(round3(ink)) : platform::Json(nullptr));
    }
    return list;
}

// A rule rests at exactly 1 while it speaks and at exactly 0 while it does not. The comparison has
// no tolerance, so a level of 0.99 still counts as pending and a fade has to land on its end
// value.
bool edgeRulesPending(const Surface& surface) {
    for (const auto* rule : surface.edgeRules()) {
        if (rule->level != (rule->speaks ? 1.0 : 0.0)) return true;
    }
    return false;
}

// Lists only the rules bound to the reply's scroll view. A hidden rule reads 0 whatever its level,
// and an empty result is left out of the record by `facts`.
platform::Json replyRules(const Surface& surface) {
    platform::Json rules = platform::Json::object();
    const platform::ScrollView* reply = surface.reader().replyScroll.get();
    for (const auto* rule : surface.edgeRules()) {
        if (rule->scroll() != reply) continue;
        const char* edge = rule->edge == EdgeRuleView::Edge::top ? "top" : "bottom";
        put(rules, edge, rule->isHidden() ? 0.0 : rule->level);
    }
    return rules;
}

void addWorkingLine(const Surface& surface, platform::Json& json) {
    const NotchView& view = surface.view();
    json["workingLine"] = view.workingLine;
    put(json, "workingLineSwap", view.workingLineSwap);
    // The old line is written only while the swap is below 1, so its presence marks a swap still
    // under way.
    if (view.workingLineSwap < 1) json["workingLineWas"] = view.workingLineWas;
    if (view.workingLineIn) json["workingLineIn"] = *view.workingLineIn;
    platform::Json ink = platform::Json::object();
    for (const auto& [line, alpha] : surface.workingLineInk()) put(ink, line.c_str(), alpha);
    json["lineInk"] = std::move(ink);
    // lineJump compares inks only between frames of the same turn and state, so the turn has to be
    // recorded along with them.
    json["turn"] = surface.gate().turnId;
}

void addCompanion(const Surface& surface, CompanionDrawn drawn, platform::Json& json) {
    const NotchView& view = surface.view();
    const auto& face = *view.faceView;
    json["drawn"] = std::string(rawValue(drawn));
    // A hidden face counts as 0 even if its own alpha is 1; otherwise its alpha is scaled by that
    // of the view around it.
    put(json, "faceAlpha", view.alphaValue() * (face.isHidden() ? 0.0 : face.alphaValue()));
    json["face"] = rectJSON(face.frame());
    put(json, "faceFold", surface.companion().faceFold);
    put(json, "faceFoldV", surface.companion().faceFoldVel);
    put(json, "faceFoldTarget", surface.companion().faceFoldTarget);
    put(json, "earSwap", view.cmpEarSwap);
    put(json, "springK", surface.spring().springCurve.k);
    put(json, "springC", surface.spring().springCurve.c);
    if (view.cmpThumbKey) {
        put(json, "thumbX", view.cmpThumbX);
        put(json, "thumbW", view.cmpThumbW);
        put(json, "thumbToX", view.cmpThumbToX);
    }
}

// `dist` is the largest gap left over all channels, so a single late channel keeps it up: gaps of
// 0, 10 and 2 give 10. Channel 2 is the height, which is why `h` and `vh` are taken from there;
// the three lists carry every channel.
platform::Json springRecord(const Surface::ShapeSpring& spring) {
    double dist = 0;
    for (std::size_t i = 0; i < spring.cur.size(); ++i) dist = std::max(dist, std::fabs(spring.target[i] - spring.cur[i]));
    platform::Json record = platform::Json::object();
    put(record, "h", spring.cur[2]);
    put(record, "vh", spring.vel[2]);
    put(record, "dist", dist);
    put(record, "startDist", spring.springStartDist);
    record["cur"] = channels(spring.cur);
    record["vel"] = channels(spring.vel);
    record["tgt"] = channels(spring.target);
    return record;
}

} // namespace

// Searches depth first in subview order and returns the first button that submits the type field;
// a button is tested before its own subviews. Null means there is none, which `facts` reports as a
// missing row if the layout asks for typeSubmit.
platform::Button* FilmLab::sendDisc(const platform::View& view) {
    for (const auto& sub : view.subviews()) {
        auto* button = dynamic_cast<platform::Button*>(sub.get());
        if (button && button->action() == "typeFieldSubmitted") return button;
        if (auto* deeper = sendDisc(*sub)) return deeper;
    }
    return nullptr;
}

// Returns the part of a row's height change that its ride explains, else 0. The change must fit in
// one frame's step of the earlier ride plus the slack; the later ride need only exist. With a step
// of 11.5, growing from 40 to 52 gives 12, since 12 is within 12.5; with a step of 5 the limit is
// 6 and the result is 0.
double FilmLab::rowResolve(const std::optional<platform::Rect>& before, const std::optional<platform::Rect>& after, double,
                           const std::optional<Surface::RideChannel>& rideBefore,
                           const std::optional<Surface::RideChannel>& rideAfter, CompanionMotion::Curve curve) {
    if (!before || !after || !rideBefore || !rideAfter) return 0;
    const double change = std::fabs(after->height - before->height);
    return change <= rideStep(rideBefore, curve) + jumpSlackPt ? change : 0;
}

// Measures the parts first, because the missing and crop tests need their rects, then writes the
// record, then adds the groups that apply. Facts keep raw values beside the rounded JSON. The lab
// state written here is rowsSeen, so row numbers depend on the order in which frames are read.
FilmLab::Facts FilmLab::facts(std::int64_t k, const std::vector<std::string>& events) {
    Surface& surface = surface_;
    const platform::View& content = surface.content();
    const NotchView& view = surface.view();
    const Layout& layout = surface.snapshot().layout;
    Facts fx;

    // 1–4: the clip and the compose parts, in the content view's coordinates.
    const double clipH = content.frame().height;
    const platform::TextView* composeView = surface.reader().composeView.get();
    const platform::ScrollView* composeScroll = composeView ? composeView->enclosingScrollView() : nullptr;
    // The box is the scroll view around the text, not the text view, so it keeps its place while
    // the text scrolls.
    fx.box = inContent(composeScroll, content);
    const platform::Button* disc = sendDisc(content);
    fx.disc = inContent(disc, content);
    // The lock keeps the field alive for this call; an expired one gives null, which inContent
    // turns into no box.
    auto field = surface.compose().composeFieldView.lock();
    std::optional<platform::Rect> fieldBox = inContent(field.get(), content);

    // 5: the row the layout asks for but does not show whole.
    const bool hasField = layout.controls.contains("typeField");
    // The layout names a control but the view tree has no part for it. A layout with neither
    // typeField nor typeSubmit is never missing a row.
    fx.missing = (hasField && !fx.box) || (layout.controls.contains("typeSubmit") && !fx.disc) ||
                 (hasField && Surface::entryStyle(surface.snapshot().payload) == defaultEntryStyle && !fieldBox);

    // 6–7: how far the lowest compose part hangs below the content.
    std::optional<platform::Rect> micBox = inContent(surface.composeMicButton(), content);
    for (const auto& part : {micBox, fx.box, fx.disc, fieldBox}) {
        // Takes the worst overhang: with a clip height of 200, a part ending at 212 gives 12, and
        // another ending at 190 cannot lower it.
        if (part) fx.crop = std::max(fx.crop, part->maxY() - clipH);
    }

    // 8: alphas.
    fx.contentAlpha = content.alphaValue();
    fx.inlineAlpha = view.inlineAlpha;
    fx.viewAlpha = view.alphaValue();
    // The smallest of the three, not their product: 0.5, 0.8 and 1 give 0.5.
    fx.alpha = std::min({fx.contentAlpha, fx.inlineAlpha, fx.viewAlpha});

    // 9: the row's identity in the film's register, and its focus.
    if (composeView) {
        // Rows are told apart by address. The register holds on to the pointer itself, so a
        // replaced row stays alive and its address cannot come back as a different row.
        auto seen = std::find_if(rowsSeen.begin(), rowsSeen.end(), [&](const auto& row) { return row.get() == composeView; });
        if (seen == rowsSeen.end()) {
            rowsSeen.push_back(surface.reader().composeView);
            // push_back may move the storage and invalidate `seen`, so it is taken anew.
            seen = rowsSeen.end() - 1;
        }
        // Numbers start at 1 in order of first sight; a row that comes back gets its old number.
        fx.rowId = static_cast<std::int64_t>(seen - rowsSeen.begin()) + 1;
        fx.focused = surface.window().firstResponder() == composeView;
    }

    // 10: the base record.
    platform::Json& json = fx.json;
    const Surface::ShapeSpring& spring = surface.spring();
    json["k"] = k;
    // Derived from the frame number, not from a clock: at 120 frames per second, frame 30 is at
    // 250 ms.
    put(json, "tMs", static_cast<double>(k) * 1000 / fps);
    put(json, "alpha", fx.alpha);
    put(json, "contentAlpha", fx.contentAlpha);
    put(json, "inlineAlpha", fx.inlineAlpha);
    put(json, "viewAlpha", fx.viewAlpha);
    json["bar"] = rectJSON(view.currentBar);
    put(json, "clipH", clipH);
    json["target"] = {{"x", round1(spring.target[0])}, {"w", round1(spring.target[1])}, {"h", round1(spring.target[2])}};
    json["spring"] = springRecord(spring);
    platform::Json rides = platform::Json::object();
    for (const auto& [key, ride] : surface.rides().rides) {
        platform::Json entry = platform::Json::object();
        put(entry, "x", ride.x);
        put(entry, "v", ride.v);
        rides[key] = std::move(entry);
    }
    json["rides"] = std::move(rides);
    platform::Json arrivals = platform::Json::object();
    bool arrivalsPending = false;
    for (const auto& [key, alpha] : surface.rides().arrivals) {
        put(arrivals, key.c_str(), alpha);
        // Judged on the unrounded alpha, so an arrival of 0.9996 is written as 1.0 and is still
        // pending.
        arrivalsPending = arrivalsPending || alpha < 1;
    }
    json["arrivals"] = std::move(arrivals);
    json["arrivalsPending"] = arrivalsPending;
    json["springLive"] = surface.springLive();
    json["state"] = std::string(rawValue(surface.snapshot().state));
    json["composeRows"] = surface.compose().composeRows;
    json["queued"] = view.queuedTexts().size();
    put(json, "crop", fx.crop);
    json["queuedInk"] = queuedInk(surface);
    bool inkPending = false;
    for (const auto& entry : surface.rides().queuedInkFades) inkPending = inkPending || entry.second.p < 1;
    json["queuedInkPending"] = inkPending;
    json["edgeRulesPending"] = edgeRulesPending(surface);
    json["departuresPending"] = !surface.rides().departures.empty();
    json["rowFocused"] = fx.focused;
    // Counted from rebuildBase: a surface count of 9 with a base of 7 gives 2.
    json["rebuilds"] = surface.rides().rebuildCount - rebuildBase;
    if (!events.empty()) json["events"] = events;

    // The groups, each under its condition.
    if (layout.controls.contains("workingLine") || layout.controls.contains("thinkingText") || surface.reader().pendingRowView) {
        addWorkingLine(surface, json);
    }
    if (fx.box) {
        const double offset = composeScroll->contentView().bounds().minY();
        put(json, "textScrollY", offset);
        // Where the text's first line would sit, even if scrolled out of sight: a box at 150
        // scrolled by 18 puts it at 132, above the box.
        put(json, "lineOneY", fx.box->minY() - offset);
        json["composeBox"] = rectJSON(*fx.box);
    }
    if (fx.disc) json["sendDisc"] = rectJSON(*fx.disc);
    if (fieldBox) json["fieldBox"] = rectJSON(*fieldBox);
    if (micBox) {
        json["micBox"] = rectJSON(*micBox);
        // Recorded only while the mic has a box, so micJump stays silent on the frame where the
        // mic first appears.
        put(json, "micInk", surface.micInk());
        json["micPhase"] = surface.composeEditing().rowDictation;
    }
    if (fx.rowId) json["rowId"] = *fx.rowId;
    if (fx.missing) json["rowMissing"] = true;
    if (auto slot = layout.controls.find("typeField"); slot != layout.controls.end()) json["rowSlot"] = rectJSON(slot->second);
    const platform::ScrollView* reply = surface.reader().replyScroll.get();
    // A frame is in its superview's coordinates, so only a reply placed directly in the content
    // view can be used without conversion.
    if (reply && reply->superview() == &content) {
        json["reply"] = rectJSON(reply->frame());
        fx.answerTop = reply->frame().minY();
    }

    // 11: the status row, the stacks, the reader and the companion.
    const auto glass = surface.docRowsOnGlass();
    const Status status = statusOf(surface, glass);
    fx.status = status.rect;
    // Without a status key the ink counts as full.
    fx.statusInk = status.key ? surface.arrivalAlpha(*status.key) : 1;
    if (status.key) fx.statusRide = rideAt(surface, *status.key);
    if (fx.status) {
        json["statusRow"] = rectJSON(*fx.status);
        put(json, "statusInk", fx.statusInk);
        if (fx.statusRide) put(json, "statusRide", fx.statusRide->x);
    }
    if (fx.answerTop) put(json, "answerTop", *fx.answerTop);
    addStacks(surface, glass, fx);
    if (!fx.question.empty()) json["questionStack"] = stack(fx.question);
    if (!fx.waiting.empty()) json["waitingStack"] = stack(fx.waiting);
    if (auto metrics = surface.replyRestMetrics()) {
        // Clamped for a document shorter than its view, which then counts as at the bottom.
        // Otherwise one point of tolerance applies: heights of 900 and 300 give a travel of 600,
        // so 599 is at the bottom and 598.5 is not.
        const double travel = std::max(0.0, metrics->docH - metrics->viewH);
        fx.reader = Reader{metrics->y, metrics->y >= travel - 1, travel, surface.built().replyScrollTurn};
        put(json, "replyScrollY", fx.reader->y);
        put(json, "replyTravel", travel);
        json["readerAtBottom"] = fx.reader->atBottom;
        platform::Json rules = replyRules(surface);
        if (!rules.empty()) json["replyRules"] = std::move(rules);
    }
    if (layout.companion) addCompanion(surface, *layout.companion, json);

    // The channels are kept unrounded for rideStep, which steps the spring on from them; the
    // record holds only rounded copies.
    fx.rowRide = rideAt(surface, Surface::rowGrowthKey);
    fx.answerRide = rideAt(surface, answerRideKey);
    fx.turn = surface.gate().turnId;
    return fx;
}

} // namespace notch
