/*
 * Builds configured surfaces, feeds them views and reply deltas, and reads back where the reply
 * reader and its edge rules stand. A builder sends the geometry and then the config; after that a
 * section's sender numbers each message, and the probes read the surface's live state. Payload
 * helpers return plain JSON, so a check can alter one key and push the result again. Rules are
 * matched to a scroll view by pointer, and the rule pairs only borrow views that they do not own.
 */
#include "notch-surface/selfcheck/ReaderSurfaces.h"

#include "notch-surface/layout/LayoutMetrics.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/view/EdgeRuleView.h"
#include "notch-surface/view/FirstMouseTextView.h"
#include "notch-surface/wire/PixelSnap.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace notch::selfcheck {

using platform::Json;

namespace {

std::unique_ptr<HostSurface> built(const Json& config) {
    auto host = std::make_unique<HostSurface>();
    host->send(surfaceGeometryMessage(982));
    host->send(config);
    return host;
}

// Ids come from the position, so two lines under "rq" become rq0 and rq1. Pushing a different text
// at the same position keeps its id, and the surface is told of the same line with new words.
Json idLines(const std::string& prefix, const std::vector<std::string>& lines) {
    Json items = Json::array();
    for (std::size_t i = 0; i < lines.size(); ++i) items.push_back({{"id", prefix + std::to_string(i)}, {"text", lines[i]}});
    return items;
}

// Not the exact opposite of the next test: a rule caught halfway through a fade, or one that is
// hidden but still speaks, satisfies neither.
bool shownAndSpeaking(const EdgeRuleView& rule) { return rule.speaks && rule.level == 1 && !rule.isHidden(); }
bool silentAndHidden(const EdgeRuleView& rule) { return !rule.speaks && rule.level == 0 && rule.isHidden(); }

} // namespace

Json readerConfigMessage(bool motion, const std::string& material, const std::optional<std::string>& glyph, bool composeCap) {
    Json tokens = {
        {"colors",
         {{"surface", "#000000"}, {"ink", "#f4f1ea"}, {"serifInk", "#ffffff"}, {"accent", "#16a394"}, {"muted", "#9ba3ae"}}},
        {"fonts", {{"ui", "Geist"}, {"serif", "Newsreader"}}},
        {"material", material},
        {"reducedMotion", !motion},
        {"reducedTransparency", false}};
    // Without a glyph the key is left out altogether rather than sent as null; the compose cap
    // string below is handled the same way.
    if (glyph) tokens["workingGlyph"] = *glyph;
    Json strings = {{"typePlaceholder", "Tell Vesk\u2026"}, {"escKey", "esc"}, {"escTail", "to close"}};
    if (composeCap) strings["composeCap"] = "4,000 character limit";
    return {{"t", "config"}, {"tokens", tokens}, {"strings", strings}};
}

std::unique_ptr<HostSurface> readerSurface(bool motion) {
    return built(readerConfigMessage(motion, "solid", std::nullopt, false));
}

std::unique_ptr<HostSurface> statusSurface(bool motion, const std::optional<std::string>& glyph) {
    // This value lives outside any one surface, so it is cleared before the new one is built;
    // otherwise an earlier section's value could still be there when this surface is laid out.
    LayoutEngine::workingIslandExt() = 0;
    return built(readerConfigMessage(motion, "solid", glyph, false));
}

std::unique_ptr<HostSurface> polishSurface(bool motion, const std::string& material) {
    return built(readerConfigMessage(motion, material, std::nullopt, true));
}

void SectionSender::push(Surface& surface, const std::string& turn, const Json& payload, const std::string& state) {
    ++seq_;
    surface.handle({{"t", "view"}, {"epoch", 1}, {"turnId", turn}, {"seq", seq_}, {"state", state}, {"payload", payload}});
}

// Shares its counter with `push`, so views and deltas sent through one sender form a single rising
// sequence.
void SectionSender::delta(Surface& surface, const std::string& turn, const std::string& text) {
    ++seq_;
    surface.handle({{"t", "replyDelta"}, {"epoch", 1}, {"turnId", turn}, {"seq", seq_}, {"text", text}});
}

Json with(Json payload, const std::string& key, const std::optional<Json>& value) {
    if (value)
        payload[key] = *value;
    else
        payload.erase(key);
    return payload;
}

Json streaming(const std::string& text, const std::vector<std::string>& queued, const std::optional<std::string>& receipt,
               bool done) {
    Json p = {{"transcript", std::string(readerQuestion)}, {"replyText", text}, {"typeRow", true}};
    if (!done) p["streaming"] = true;
    if (!queued.empty()) p["queued"] = idLines("rq", queued);
    if (receipt) p["actionReceipt"] = *receipt;
    return p;
}

// `pending` is judged by being present, not by its text: when given, even if empty, the reply is
// blank and the working line is added.
Json threadView(const Json& history, const std::optional<std::string>& receipt, const std::vector<std::string>& queued,
                const std::optional<std::string>& pending) {
    Json p = {{"transcript", "what did I miss"},
              {"replyText", pending ? "" : "Two things."},
              {"typeRow", true},
              {"scrolled", true},
              {"history", history}};
    if (receipt) p["actionReceipt"] = *receipt;
    if (!queued.empty()) p["queued"] = idLines("tq", queued);
    if (pending) {
        p["pending"] = true;
        p["workingLine"] = *pending;
    }
    return p;
}

double readerOffset(Surface& surface) {
    const auto m = surface.replyRestMetrics();
    return m ? m->y : -1;
}

double readerTravel(Surface& surface) {
    const auto m = surface.replyRestMetrics();
    // A document shorter than its view has no travel rather than a negative one: 300 in a view of
    // 200 gives 100, and 150 gives 0.
    return m ? std::max(0.0, m->docH - m->viewH) : -1;
}

bool readerAtTop(Surface& surface) {
    const auto m = surface.replyRestMetrics();
    return m && std::abs(m->y) < 0.01;
}

void scrollReply(Surface& surface, double y) {
    platform::ScrollView* scroll = surface.reader().replyScroll.get();
    if (!scroll) return;
    scroll->contentView().scrollToPoint({0, y});
    scroll->reflectScrolledClipView(scroll->contentView());
}

EdgeRulePair rulesWatching(Surface& surface, const platform::ScrollView* scroll) {
    EdgeRulePair pair;
    for (EdgeRuleView* rule : surface.edgeRules()) {
        if (rule->scroll() != scroll) continue;
        if (rule->edge == EdgeRuleView::Edge::top && !pair.top) pair.top = rule;
        if (rule->edge == EdgeRuleView::Edge::bottom && !pair.bottom) pair.bottom = rule;
    }
    return pair;
}

EdgeRulePair rules(Surface& surface) { return rulesWatching(surface, surface.reader().replyScroll.get()); }

EdgeRulePair threadRules(Surface& surface) {
    const platform::ScrollView* thread = surface.reader().threadScroll.get();
    // A missing thread gives an empty pair. Passing null on would instead match rules that have no
    // scroll view and report them as the thread's.
    return thread ? rulesWatching(surface, thread) : EdgeRulePair{};
}

bool threadRulesStill(Surface& surface, bool /*top*/, bool bottom) {
    const EdgeRulePair pair = threadRules(surface);
    if (!pair.top || !pair.bottom || !shownAndSpeaking(*pair.top)) return false;
    return bottom ? shownAndSpeaking(*pair.bottom) : silentAndHidden(*pair.bottom);
}

void sameTurnRebuild(Surface& surface, SectionSender& sender, const Json& payload, const std::string& turn, bool top, bool bottom,
                     bool& still) {
    constexpr double frame = 1.0 / 120;
    sender.push(surface, turn, payload);
    // The first test comes before any step, so it catches a rule that blinks in the rebuild
    // itself; four steps follow between the other tests. One failure keeps `still` false for good,
    // also across several calls that share it.
    for (int test = 0; test < 5; ++test) {
        if (test > 0) surface.stepSpring(frame);
        still = threadRulesStill(surface, top, bottom) && still;
    }
    for (int step = 0; step < 600 && surface.springRunning(); ++step) surface.stepSpring(frame);
}

bool capOnBottom(Surface& surface) {
    const double offset = readerOffset(surface);
    const double travel = readerTravel(surface);
    // At a backing scale of 2 the tolerance is 0.25 + 0.001 points. The floor of 1 prevents a
    // division by zero and keeps the allowance from growing beyond half a point plus that margin.
    return std::abs(offset - travel) <= 0.5 / std::max(surfaceBackingScale, 1.0) + 0.001;
}

std::optional<bool> upWheelLeaves(Surface& surface, double y, int historyRows) {
    scrollReply(surface, y);
    const auto* text = dynamic_cast<const FirstMouseTextView*>(surface.reader().replyTV.get());
    // The scroll has already happened by now, so the reader is moved even when its text view is
    // missing or of another type and no answer can be given.
    if (!text) return std::nullopt;
    return text->upScrollGoesToSurface(3, historyRows);
}

// A rule is added before those in its own subviews. Results are appended, so a caller that reuses
// `found` keeps the earlier entries.
void collectRules(platform::View& view, std::vector<EdgeRuleView*>& found) {
    if (auto* rule = dynamic_cast<EdgeRuleView*>(&view)) found.push_back(rule);
    for (const auto& sub : view.subviews()) collectRules(*sub, found);
}

} // namespace notch::selfcheck
