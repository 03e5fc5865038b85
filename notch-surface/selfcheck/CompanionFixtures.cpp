/*
 * Supplies the payloads, geometries and layouts that the companion checks measure. Payloads are
 * built as a base object with a "companion" object placed in it, then handed with a state to the
 * layout engine, which gives the control rectangles to compare. The static builders return fresh
 * values, so a caller can alter one without touching another.
 */
#include "notch-surface/selfcheck/CompanionFixtures.h"

#include "notch-surface/lab/FilmLab.h"
#include "notch-surface/layout/LayoutEngine.h"

namespace notch::selfcheck {

namespace {

using platform::Json;

// The layout engine takes the reply text as an argument apart from the payload; a payload without
// a string there gives empty text.
std::string replyTextOf(const Json& payload) {
    auto it = payload.find("replyText");
    return it != payload.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// On a shared key the extra value wins. The base is taken by value, so the caller's object keeps
// its contents.
Json withKeys(Json base, const Json& extra) {
    for (auto it = extra.begin(); it != extra.end(); ++it) base[it.key()] = it.value();
    return base;
}

} // namespace

// Both notches sit at the centre of their screen: 663.5 + 185 / 2 = 756, half of 1512, and 1625 +
// 190 / 2 = 1720, half of 3440. The second is the virtual one.
CompanionFixtures::CompanionFixtures()
    : tokens(Tokens::from({{"tokens", {{"design", "companion"}}}}, Tokens())),
      geometry(Geometry::from({{"displayId", 0},
                               {"notchX", 663.5},
                               {"notchWidth", 185},
                               {"notchHeight", 32},
                               {"screen", {{"x", 0}, {"y", 0}, {"w", 1512}, {"h", 982}}}})),
      island(Geometry::from({{"displayId", 3},
                             {"notchX", 1625},
                             {"notchWidth", 190},
                             {"notchHeight", 30},
                             {"virtual", true},
                             {"screen", {{"x", 0}, {"y", 0}, {"w", 3440}, {"h", 1440}}}})) {}

Json CompanionFixtures::keyLegend() { return {{"talk", "⌥Space"}, {"call", "⌥Space ×2"}, {"type", "⌥⇧M"}, {"mod", "⌘"}}; }

Json CompanionFixtures::liveDictionary() { return {{"phase", "listening"}, {"label", "Live"}, {"startedAt", 1789999998000}}; }

Json CompanionFixtures::threadPayload() {
    return {{"transcript", "when is the offsite?"}, {"replyText", "Thursday 9 to 11."}, {"typeRow", true}};
}

Json CompanionFixtures::earStatusPayload() {
    return cpl("status", {{"status", {{"kind", "working"}, {"text", "Setting a reminder for tomorrow at nine"}}}},
               Json::object());
}

Json CompanionFixtures::cpl(const std::string& mode, const Json& keys, Json base) {
    // Replaces a "companion" already in the base as a whole, while the base's other entries stay.
    // The keys are written last, so they can override even the mode and the key legend.
    base["companion"] = withKeys({{"mode", mode}, {"keys", keyLegend()}}, keys);
    return base;
}

Layout CompanionFixtures::cl(SurfaceState state, const Json& payload, const Tokens* with, const Geometry* on) const {
    // Passes no menu reach and marks it as not unknown, which leaves the ear its full room. Null
    // tokens or geometry fall back to this fixture's own.
    return LayoutEngine::compute(on ? *on : geometry, state, payload, replyTextOf(payload), false, with ? *with : tokens,
                                 std::nullopt, false);
}

// An empty reach with `unknown` false means no menu is in the way; with `unknown` true it means
// the menus could not be measured. The layouts differ, so the two must not be swapped.
Layout CompanionFixtures::withReach(SurfaceState state, const Json& payload, std::optional<double> reach, bool unknown) const {
    return LayoutEngine::compute(geometry, state, payload, replyTextOf(payload), false, tokens, reach, unknown);
}

// Keeps state, payload and tokens fixed so that layouts for different reaches differ by the reach
// alone.
Layout CompanionFixtures::ear(std::optional<double> reach) const {
    return LayoutEngine::compute(geometry, SurfaceState::thinking, earStatusPayload(), "", false, tokens, reach, false);
}

std::vector<CompanionFixtures::Picture> CompanionFixtures::pictures() const {
    const Json none = Json::object();
    Json wide = liveDictionary();
    wide["typing"] = true;
    wide["switchShown"] = true;
    Json carded = liveDictionary();
    carded["switchShown"] = true;
    carded["caption"] = std::string(FilmLab::cmpCaption);
    carded["cards"] = FilmLab::cmpCards();
    using S = SurfaceState;
    // The order is part of the contract: the picture checks compare this list by position with the
    // expected drawings, and a name that is not found falls back to the first entry. A new picture
    // needs its place in that list as well.
    return {
        {"rest", cl(S::dormant, cpl("rest", none, none))},
        {"hover", cl(S::dormant, cpl("hover", none, none))},
        {"hoverTip", cl(S::dormant, cpl("hover", {{"tip", true}}, none))},
        {"status", cl(S::thinking, cpl("status", {{"status", {{"kind", "working"}, {"text", "Setting a reminder…"}}}}, none))},
        {"ptt", cl(S::listening, cpl("ptt", {{"ptt", {{"words", "remind me"}, {"ghost", "tomorrow"}}}}, none))},
        {"panel", cl(S::reply, cpl("panel", none, threadPayload()))},
        {"panelThinking", cl(S::thinking, cpl("panel", none, none))},
        {"live", cl(S::listening, cpl("live", {{"live", liveDictionary()}}, none))},
        {"liveWide", cl(S::listening, cpl("live", {{"live", wide}}, none))},
        {"firstRun", cl(S::dormant, cpl("rest", {{"firstRun", {{"step", 1}}}}, none))},
        {"error", cl(S::error, cpl("panel", none, {{"message", "kappa"}, {"retryable", true}}))},
        {"liveCard", cl(S::listening, cpl("live", {{"live", carded}}, none))},
    };
}

} // namespace notch::selfcheck
