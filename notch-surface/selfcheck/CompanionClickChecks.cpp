// The second half of the "companion" checks: how the "companion" payload is
// read, which picture each state draws, the companion's spring curves, the
// face assets, and what clicks, keys and messages on a live companion surface
// send to the host; the face neither fades nor moves through a morph.
#include "notch-surface/companion/CompanionDrawn.h"
#include "notch-surface/companion/CompanionView.h"
#include "notch-surface/companion/VeskFaceAsset.h"
#include "notch-surface/companion/VeskMotionAsset.h"
#include "notch-surface/lab/FilmLab.h"
#include "notch-surface/selfcheck/CompanionClickSurface.h"
#include "notch-surface/selfcheck/CompanionFixtures.h"
#include "notch-surface/selfcheck/LiveFixtures.h"
#include "notch-surface/selfcheck/LivePanelSections.h"
#include "notch-surface/selfcheck/Probes.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/KeyGrabField.h"
#include "notch-surface/view/NotchView.h"
#include "notch-surface/companion/VeskFaceView.h"
#include "notch-surface/wire/CompanionMotion.h"

#include <cmath>
#include <string>
#include <vector>

namespace notch::selfcheck {

namespace {

using platform::Json;
using C = CompanionMotion::Curve;
using D = CompanionDrawn;
using F = CompanionFixtures;

// An empty object, used both as "no extra companion keys" and as "no base payload" in the cpl
// calls below.
const Json none = Json::object();

// Rounds to four decimals so that computed samples can be compared with literals by ==. For
// example 0.26414 becomes 2641.4, then 2641, then 0.2641, the same double as the literal.
double r4(double v) { return std::round(v * 10'000) / 10'000; }

void parsingChecks(Frame& frame) {
    // An unknown mode must still give a view, in rest mode, while a payload without the
    // "companion" key must give no view at all. The next check holds both.
    const auto garbage = CompanionView::from({{"companion", {{"mode", "garbage"}}}});
    const auto errorView = CompanionView::from(F::cpl("status", {{"status", {{"kind", "error"}, {"text", "x"}}}}, none));
    // Without a view the picture follows the surface state: dormant draws rest, listening draws
    // ptt. The error state wins over a view that asks for status and draws the panel. A notif with
    // items has no companion picture, but one with a draft sliver draws the status ear.
    frame.check("companion.unknown-mode-fails-closed-to-rest",
                garbage && garbage->mode == CompanionView::Mode::rest && !CompanionView::from(none) &&
                    companionDrawnOf(SurfaceState::dormant, std::nullopt, none, false) == D::rest &&
                    companionDrawnOf(SurfaceState::listening, std::nullopt, none, false) == D::ptt &&
                    companionDrawnOf(SurfaceState::error, errorView, none, false) == D::panel &&
                    !companionDrawnOf(SurfaceState::notif, std::nullopt, {{"items", Json::array({{{"message", "a"}}})}}, false) &&
                    companionDrawnOf(SurfaceState::notif, std::nullopt, {{"draftSliver", true}}, false) == D::status);
    // Each value here is out of range or unknown, and each has its own fallback: the badge of
    // 1e300 comes back as 99, the face as "idle", the expression as empty, and the step of -9 as
    // 0.
    const auto clamped = CompanionView::from(
        F::cpl("rest", {{"badge", 1e300}, {"face", "nope"}, {"expression", "nope"}, {"firstRun", {{"step", -9}}}}, none));
    frame.check("companion.wire-caps-and-clamps", clamped && clamped->badge == 99 && clamped->face == "idle" &&
                                                      clamped->expression.empty() && clamped->firstRunStep == 0);
}

// Holds the spring arithmetic to fixed numbers, without a surface. The curves act as a unit mass
// with stiffness k and damping c, so the damping ratio is c / (2√k): about 0.92 for the morph
// (380, 36) and about 0.69 for the pop (340, 25.4), whose peak is therefore about 5% past the
// target.
void motionChecks(Frame& frame) {
    // Thirteen positions, one for each 50 ms from 0 to 600 ms. The highest, 1.0005, is the 0.05%
    // overshoot that the check after this one allows with its limit of 0.1%.
    const std::vector<double> table = {0,      0.2641, 0.6083, 0.8252, 0.9324, 0.9778, 0.9943,
                                       0.9994, 1.0005, 1.0005, 1.0003, 1.0001, 1.0001};
    const auto samples = CompanionMotion::samples(C{380, 36}, 12, 600);
    // The sizes are compared first because the loop indexes both lists by the same i; a shorter or
    // longer sample list fails without being read. The loop also stops at the first difference.
    bool equal = samples.size() == table.size();
    for (std::size_t i = 0; equal && i < samples.size(); ++i) equal = r4(samples[i]) == table[i];
    frame.check("companion.spring-samples-equal-the-ts-table", equal);
    frame.check("companion.morph-does-not-overshoot-and-on-pops-5pct",
                CompanionMotion::overshootPct(C{380, 36}) < 0.1 && CompanionMotion::overshootPct(C{340, 25.4}) >= 4.5 &&
                    CompanionMotion::overshootPct(C{340, 25.4}) <= 5.5 && CompanionMotion::settleMs(C{380, 36}) >= 340 &&
                    CompanionMotion::settleMs(C{380, 36}) <= 420);
    const CompanionMotion base;
    // Damping of 2√k is critical damping, the least at which a spring reaches its target without
    // passing it. For k = 380 that is about 38.99 instead of 36. The loop replaces c in each of
    // the six base curves and keeps k.
    bool critical = true;
    for (const C& curve : {base.morph, base.hover, base.on, base.snap, base.follow, base.hide})
        critical = critical && CompanionMotion::overshootPct(C{curve.k, 2 * std::sqrt(curve.k)}) < 0.001;
    frame.check("companion.reduced-motion-never-overshoots", critical);
    // The three entries test separate outcomes: "morph" is valid and replaces its curve, "on" has
    // a negative k and keeps the whole base curve even though its c is positive, and "hide" is not
    // an object and keeps its base too. One bad curve must not discard a good one.
    const CompanionMotion pushed =
        CompanionMotion::from({{"morph", {{"k", 400}, {"c", 40}}}, {"on", {{"k", -1}, {"c", 3}}}, {"hide", "x"}}, base);
    frame.check("companion.motion-tokens-parse-curve-by-curve",
                pushed.morph == C{400, 40} && pushed.on == base.on && pushed.hide == base.hide);
    // NaN is unequal to everything, so a curve holding it would break the equality tests on
    // curves; these three are checked for it directly.
    bool numeric = true;
    for (const C& curve : {base.hover, base.on, base.hide}) numeric = numeric && !std::isnan(curve.k) && !std::isnan(curve.c);
    frame.check("companion.each-change-rides-its-curve", numeric && base.morph == C{380, 36});
}

void assetChecks(Frame& frame, const CompanionFixtures& f) {
    // The hover picture is the ear grown in place: the same face, the same notch edge.
    const Layout rest = f.cl(SurfaceState::dormant, F::cpl("rest", none, none));
    // Rest and hover are laid out with the same state, tokens and geometry, so a difference
    // between them comes from the mode alone. The face must be the identical rectangle, while the
    // bar's right edge may differ by 0.01.
    const Layout hover = f.cl(SurfaceState::dormant, F::cpl("hover", none, none));
    frame.check("companion.hover-is-only-the-ear", hover.companion == D::hover &&
                                                       rest.control("cmp.face") == hover.control("cmp.face") &&
                                                       std::fabs(hover.bar.maxX() - rest.bar.maxX()) <= 0.01);
    // Loading from a directory that does not exist must report failure instead of falling back to
    // some other face.
    VeskFaceAsset missing;
    frame.check("companion.missing-assets-do-not-load-another-character", !missing.load({"/nonexistent/vesk-face"}));
    const auto candidates = VeskFaceAsset::candidates("", "");
    // front() on an empty vector is undefined, so an empty candidate list leaves c empty; the load
    // is then skipped and the check fails.
    const std::string c = candidates.empty() ? std::string() : candidates.front();
    VeskFaceAsset canonical;
    // The motion is loaded a second time straight from the SVG in the same directory and must
    // equal the one the face carries. That the face has a motion is tested on its own, so two
    // empty results cannot pass as equal.
    const bool loaded = !c.empty() && canonical.load({c});
    frame.check("companion.the-ear-loads-the-apps-canonical-identity",
                loaded && canonical.motion && canonical.motion == VeskMotionAsset::load(c + "/corvane.svg"));
    // Pairs each wire face name with the overlay it must give. Idle and live expect no overlay,
    // and two names can share one: listening and connecting both give "listen".
    const std::pair<const char*, std::optional<std::string>> overlays[] = {
        {"idle", std::nullopt}, {"listening", "listen"}, {"connecting", "listen"}, {"live", std::nullopt}, {"speaking", "speak"},
        {"thinking", "think"},  {"working", "work"},     {"done", "happy"},        {"muted", "muted"},     {"error", "concern"}};
    bool faces = true;
    for (const auto& [face, overlay] : overlays) {
        const auto view = CompanionView::from(F::cpl("rest", {{"face", face}}, none));
        faces = faces && view && view->faceOverlay() == overlay;
    }
    frame.check("companion.the-ear-wears-the-pills-face-in-every-state", faces);
}

// Compares the whole ordered list of string targets captured since the last clear, so an extra,
// missing or reordered target fails. Events without a string target are passed over and do not
// count.
bool targetsOnly(const CompanionClickSurface& clicks, const std::vector<std::string>& expected) {
    std::vector<std::string> seen;
    for (const auto& event : clicks.captured())
        if (event.contains("target") && event.at("target").is_string()) seen.push_back(event.at("target").get<std::string>());
    return seen == expected;
}

// Walks the share pill through three payloads on the resting ear: text with a stop, text alone,
// and no share. Only the first may lay out a pill.
void sharePill(Frame& frame, CompanionClickSurface& clicks) {
    auto show = [&](const Json& keys) { clicks.show("dormant", F::cpl("rest", keys, none), "c1"); };
    const std::string text = "● Sharing · Browser";
    show({{"share", {{"text", text}, {"stop", "Stop"}}}});
    // Showing a view can itself emit events; clearing afterwards leaves just what the click sends.
    clicks.clear();
    Surface& s = clicks.surface();
    // This reference is read only until the next show. The later checks ask for the snapshot again
    // so that they see the new layout.
    const Layout& l = s.snapshot().layout;
    const auto pill = l.control("cmp.share");
    const auto stop = l.control("cmp.share.stop");
    bool stops = false;
    if (stop && pill) {
        // The stop's centre must send shareStop, while a point 16 in from the pill's left edge
        // must answer no target: the words of the pill are not a button. The pill must also lie
        // below the notch's height and inside the bar.
        s.companionClicked(stop->center());
        stops = clicks.capturedWith({{"target", "shareStop"}}) && !s.companionTarget({pill->minX() + 16, pill->midY()}) &&
                pill->minY() >= l.notch.height && rectContained(l.bar, *pill);
    }
    frame.check("companion.the-share-pill-stops-the-share", stops);
    frame.check("companion.the-share-pill-hangs-under-the-ear-never-past-the-notch", l.bar.maxX() <= l.notch.maxX() + 0.5);
    show({{"share", {{"text", text}}}});
    frame.check("companion.a-share-without-its-stop-is-no-pill", !s.snapshot().layout.has("cmp.share"));
    show(none);
    frame.check("companion.no-share-no-pill",
                !s.snapshot().layout.has("cmp.share") && !s.snapshot().layout.has("cmp.share.stop"));
}

// Clicks, right-clicks and painted shape of the ear at rest, then the hover row, then the share
// pill. All of it stays on turn "c1".
void restClicks(Frame& frame, CompanionClickSurface& clicks) {
    Surface& s = clicks.surface();
    clicks.show("dormant", F::cpl("rest", none, none), "c1");
    const Layout& l = s.snapshot().layout;
    const auto earText = l.control("cmp.earText");
    // The clicks need a point on the ear's words. The y of 16 used below is the middle of the
    // fixture notch, which is 32 high.
    const double x = earText ? earText->midX() : 0;
    clicks.clear();
    s.viewClicked({x, 16}, 1);
    s.viewClicked({l.notch.midX(), 16}, 2);
    // One click lands on the ear's words and one on the middle of the notch; both must send "ear",
    // with no second target beside them.
    frame.check("companion.a-click-on-vesk-is-the-chat-and-nothing-else", targetsOnly(clicks, {"ear", "ear"}));
    const NotchView& view = s.view();
    // The painted shape must hold the ear's words but not a point 30 to the right of the notch,
    // where the ear does not reach.
    frame.check("companion.the-rest-is-painted-and-takes-clicks-on-the-ear-only",
                view.islandRestVisible() && view.surfaceAlpha > 0.99 && view.shapePath.contains({x, 16}) &&
                    !view.shapePath.contains({l.notch.maxX() + 30, 16}));
    clicks.clear();
    const bool onVesk = s.companionContextMenu({x, 16});
    // The handler's return value alone is not enough: once it reports true, the flag is reset and
    // set again only by a captured contextMenu event that carries an x.
    bool menu = onVesk;
    if (menu) {
        menu = false;
        for (const auto& event : clicks.captured())
            if (event.value("t", "") == "contextMenu" && event.contains("x")) menu = true;
    }
    frame.check("companion.right-click-is-the-menu", menu && !s.companionContextMenu({2, 600}));
    // The three tabs are controls of the hover picture, so it has to be shown before their centres
    // can be looked up.
    clicks.show("dormant", F::cpl("hover", none, none), "c1");
    frame.check("companion.the-three-ways-in-hit",
                clicks.targets({{"cmp.tab.type", "tabType"}, {"cmp.tab.dict", "tabDictate"}, {"cmp.tab.talk", "tabTalk"}}));
    sharePill(frame, clicks);
}

// Takes the surface through push-to-talk, chat, call, call with cards, rest and a held draft. Each
// part shows its own view first, because targets and center read the current layout.
void callClicks(Frame& frame, CompanionClickSurface& clicks) {
    Surface& s = clicks.surface();
    clicks.show("listening", F::cpl("ptt", {{"ptt", {{"words", "remind me"}, {"ghost", "tomorrow"}}}}, none), "c2");
    frame.check("companion.push-to-talk-controls-hit",
                clicks.targets({{"cmp.ptt.x", "pttX"}, {"cmp.ptt.send", "pttSend"}, {"cmp.ptt.words", "pttKeep"}}));
    clicks.show("reply", F::cpl("panel", none, F::threadPayload()), "c3");
    frame.check("companion.the-chat-switch-hits", clicks.targets({{"cmp.sw.type", "tabType"},
                                                                  {"cmp.sw.dict", "tabDictate"},
                                                                  {"cmp.sw.talk", "tabTalk"},
                                                                  {"cmp.collapse", "collapse"},
                                                                  {"cmp.expand", "expand"}}));
    clicks.clear();
    // The key must be reported as handled and must also send its number to the host; key 2 sends n
    // = 2.
    frame.check("companion.mode-keys-on-the-chat", s.companionModeKey(2) && clicks.capturedWith({{"t", "modeKey"}, {"n", 2}}));

    // "typing" and "switchShown" ask for the wide call, whose text box and mode switch the
    // following checks need.
    Json wide = F::liveDictionary();
    wide["typing"] = true;
    wide["switchShown"] = true;
    clicks.show("listening", F::cpl("live", {{"live", wide}}, none), "c4");
    frame.check("companion.the-call-controls-hit", clicks.targets({{"cmp.live.type", "liveType"},
                                                                   {"cmp.live.mute", "liveMute"},
                                                                   {"cmp.live.end", "liveEnd"},
                                                                   {"cmp.lsw.type", "lswitchType"},
                                                                   {"cmp.lsw.dict", "lswitchDictate"}}));
    KeyGrabField* field = SurfaceLabAccess::cmpLiveField(s);
    // The box must be a direct child of this surface's view, not merely exist.
    frame.check("companion.the-call-builds-its-own-box", field && field->superview() == &s.view());
    clicks.clear();
    const std::string link = "https://example.com/abc";
    bool sent = false;
    if (field) {
        // The spaces around the link must be gone from the sent text, and the box must be empty
        // once the line is sent.
        field->setStringValue("  " + link + "  ");
        s.companionLiveFieldSubmitted();
        sent = clicks.capturedWith({{"t", "liveTyped"}, {"text", link}}) && field->stringValue().empty();
    }
    frame.check("companion.enter-sends-the-line-into-the-call", sent);
    // The level message names the call's own turn, "c4", and draws its sequence number from the
    // counter that show uses, so numbers keep rising across both kinds of message.
    s.handle({{"t", "wave"}, {"epoch", 1}, {"turnId", "c4"}, {"seq", clicks.nextSeq()}, {"level", 0.7}});
    frame.check("companion.the-call-hears-the-voice", !s.view().waveLevels.empty() && s.view().waveLevels.back() == 0.7);

    Json carded = F::liveDictionary();
    carded["cards"] = FilmLab::cmpCards();
    clicks.show("listening", F::cpl("live", {{"live", carded}}, none), "c4");
    clicks.clear();
    // Of the two cards used here the first has no action, so its centre stands for a card's plain
    // body, and the second is aimed at by its action control.
    const auto p = clicks.center("cmp.card.1.act");
    const auto q = clicks.center("cmp.card.0");
    // Both points are tested before they are dereferenced; a missing control fails the check. The
    // target joins name and place as "liveCard:1", while the event sent by the click carries them
    // apart, as target "liveCard" and index 1.
    bool card = p && q && s.companionTarget(*p) == std::optional<std::string>("liveCard:1");
    if (card) {
        s.companionClicked(*p);
        const auto& controls = s.snapshot().layout.controls;
        // A card's plain body must offer neither a click target nor a pressed look; the action
        // must offer both.
        card = !s.companionTarget(*q) && clicks.capturedWith({{"target", "liveCard"}, {"index", 1}}) &&
               !Surface::companionPressKey(controls, *q) &&
               Surface::companionPressKey(controls, *p) == std::optional<std::string>("cmp.card.1.act");
    }
    frame.check("companion.a-card-action-names-its-place", card);
    clicks.show("dormant", F::cpl("rest", none, none), "c5");
    // Leaving the call for rest must also take down the text box that the call put into the view.
    frame.check("companion.the-box-goes-with-the-call", !s.cmpLiveField());
    // The payload asks for rest, but a notif with a draft sliver is drawn as status, and the ear's
    // target changes from "ear" to "sliver".
    clicks.show("notif", {{"draftSliver", true}, {"companion", {{"mode", "rest"}}}}, "c6");
    const auto ear = clicks.center("cmp.ear");
    frame.check("companion.a-draft-held-is-the-ear-and-reopens-the-draft",
                s.snapshot().layout.companion == D::status && ear &&
                    s.companionTarget(*ear) == std::optional<std::string>("sliver"));
}

// The frame must match exactly, with no tolerance for drift, while opacity may fall short of 1 by
// 0.001.
bool faceSteady(const Surface& s, const platform::Rect& frame) {
    const auto& face = *s.view().faceView;
    return face.frame() == frame && face.alphaValue() >= 0.999 && !face.isHidden();
}

void faceChecks(Frame& frame, CompanionClickSurface& clicks) {
    Surface& s = clicks.surface();
    clicks.show("dormant", F::cpl("rest", none, none), "c7");
    // Kept as the one reference for the whole walk, so that small moves cannot add up unseen from
    // step to step.
    const platform::Rect start = s.view().faceView->frame();
    bool steady = faceSteady(s, start);
    const std::pair<const char*, Json> steps[] = {
        {"dormant", F::cpl("hover", none, none)},
        {"reply", F::cpl("panel", none, F::threadPayload())},
        {"listening", F::cpl("live", {{"live", F::liveDictionary()}}, none)},
        {"dormant", F::cpl("rest", none, none)},
    };
    // Sends the views through handle and not through show, because show jumps to the target and
    // would leave no morph in between to look at.
    for (const auto& [state, payload] : steps) {
        s.handle(
            {{"t", "view"}, {"epoch", 1}, {"turnId", "c7"}, {"seq", clicks.nextSeq()}, {"state", state}, {"payload", payload}});
        // Steps the spring by 1/120 s while it is live, for at most 240 steps or 2 s for each
        // view, so a spring that does not settle cannot hang the checks. The face is tested after
        // each step, not just at the end.
        for (int i = 0; i < 240 && s.springLive(); ++i) {
            s.stepSpring(1.0 / 120);
            steady = steady && faceSteady(s, start);
        }
    }
    frame.check("companion.the-face-never-fades-or-moves-through-a-morph", steady);
    // The one case in which the face may leave: with the view hidden, its fold must be complete,
    // and it must be either hidden or almost transparent.
    clicks.show("dormant", F::cpl("hidden", {{"hidden", true}}, {{"hidden", true}, {"bodyOut", true}}), "c8");
    const auto& face = *s.view().faceView;
    frame.check("companion.hiding-folds-the-face-into-the-notch",
                s.companion().faceFold == 1 && (face.isHidden() || face.alphaValue() < 0.01));
}

} // namespace

// The first three groups need no surface. The last three share one, in this order, so its sequence
// numbers run on and each group clears the capture before it looks for events. The capture hook is
// released when the surface goes out of scope at the end.
void companionClickChecks(Frame& frame) {
    const CompanionFixtures f;
    parsingChecks(frame);
    motionChecks(frame);
    assetChecks(frame, f);
    CompanionClickSurface clicks(liveFixtures(frame).machine, f);
    restClicks(frame, clicks);
    callClicks(frame, clicks);
    faceChecks(frame, clicks);
}

} // namespace notch::selfcheck
