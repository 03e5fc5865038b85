// The first half of the "companion" checks: the companion design's pictures
// held to their geometry (the face beside the notch, the ear's end and flare,
// each mode's width, the hover row, tip, call strip, caption and cards), how
// the ear gives way to the apps' menus and to a screen share, a call in the
// thread, and the hidden footprint.
#include "notch-surface/companion/CompanionView.h"
#include "notch-surface/layout/CompanionLayout.h"
#include "notch-surface/layout/MenuBarReach.h"
#include "notch-surface/layout/NotchShape.h"
#include "notch-surface/selfcheck/CompanionFixtures.h"
#include "notch-surface/selfcheck/LivePanelSections.h"
#include "notch-surface/selfcheck/Near.h"
#include "notch-surface/selfcheck/Probes.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/wire/BubblePresence.h"
#include "platform/core/Text.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Symbol.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace notch::selfcheck {

namespace {

using platform::Json;
using platform::Rect;
using S = SurfaceState;
using D = CompanionDrawn;

// A missing control gives a default rectangle instead of an error, and such a rectangle can
// satisfy some comparisons by accident. Checks therefore pair it with has() or choose a fallback
// that fails.
Rect at(const Layout& l, const std::string& key) { return l.control(key).value_or(Rect{}); }
bool inBar(const Layout& l, const std::string& key) { return l.has(key) && rectContained(l.bar, at(l, key)); }

// A name that is not in the list yields the first picture, so a misspelt name measures "rest"
// without a warning. The list must not be empty, and the returned reference is good only while the
// list lives.
const Layout& picture(const std::vector<CompanionFixtures::Picture>& pictures, const std::string& name) {
    for (const auto& p : pictures)
        if (p.name == name) return p.layout;
    return pictures.front().layout;
}

// Gives the text of the first row with this key; no row at all is kept apart from a row with empty
// text.
std::optional<std::string> rowText(const Layout& l, const std::string& key) {
    for (const auto& row : l.threadRows)
        if (row.key == key) return row.text;
    return std::nullopt;
}

// Counts user-visible characters, not bytes: there is one end position for each grapheme, so "…"
// counts as 1 although it takes three bytes in UTF-8.
std::size_t characters(const std::string& text) { return platform::graphemeEnds(text).size(); }

bool endsWith(const std::string& text, const std::string& tail) {
    // The length test must come first, since the unsigned subtraction would wrap for a text
    // shorter than the tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

void designAndFaceChecks(Frame& frame, const CompanionFixtures& f, const std::vector<CompanionFixtures::Picture>& pics) {
    // An unknown design name must not turn into the companion design; this is the counterpart of
    // the valid name parsed in the fixtures.
    const Tokens nonsense = Tokens::from({{"tokens", {{"design", "nonsense"}}}}, Tokens());
    frame.check("companion.design-parses-and-wears-neo-internals",
                f.tokens.design == SurfaceDesign::companion && f.tokens.isNeo() && f.tokens.isCompanion() &&
                    BubblePresence::shipped(SurfaceDesign::companion) == BubblePresence::productionMode &&
                    nonsense.design != SurfaceDesign::companion);
    const Layout& rest = picture(pics, "rest");
    const Rect face = at(rest, "cmp.face");
    // The face is 24 wide and ends 6 short of the notch, so it covers the strip from 30 to 6 left
    // of the notch's left edge. The reach checks further down depend on that strip.
    frame.check("companion.face-is-just-left-of-the-notch", rest.has("cmp.face") && near(face.maxX(), rest.notch.minX() - 6) &&
                                                                near(face.midY(), rest.notch.midY()) && face.width == 24);
    // Compares optionals, so a picture that lacks the face fails just like one that moves it. The
    // equality is exact, with no tolerance.
    frame.check("companion.face-never-jumps", std::all_of(pics.begin(), pics.end(), [&](const auto& p) {
                    return p.layout.control("cmp.face") == std::optional<Rect>(face);
                }));
    frame.check("companion.face-inside-the-shape-in-every-picture",
                std::all_of(pics.begin(), pics.end(), [](const auto& p) { return inBar(p.layout, "cmp.face"); }));
    // Expected drawings in the order of pictures(). The variants share a drawing with their base:
    // hoverTip is a hover, panelThinking and error are panels, liveWide and liveCard are live, and
    // firstRun is a rest.
    const std::vector<D> drawn = {D::rest,  D::hover, D::hover, D::status, D::ptt,   D::panel,
                                  D::panel, D::live,  D::live,  D::rest,   D::panel, D::live};
    // The equal sizes are what make the shared index valid; a picture added without an expected
    // drawing fails here.
    bool asItself = pics.size() == drawn.size();
    for (std::size_t i = 0; asItself && i < pics.size(); ++i) asItself = pics[i].layout.companion == drawn[i];
    frame.check("companion.every-picture-is-drawn-as-itself", asItself);
}

void earChecks(Frame& frame, const CompanionFixtures& f, const std::vector<CompanionFixtures::Picture>& pics) {
    const Layout& rest = picture(pics, "rest");
    const Rect face = at(rest, "cmp.face");
    // The ear stops half a unit inside the notch's right edge, starts more than 30 left of the
    // face to leave room for words, and is as tall as the notch, 32.
    frame.check("companion.ear-ends-at-the-notch-right-edge",
                near(rest.bar.maxX(), rest.notch.maxX() - 0.5) && face.minX() - 30 > rest.bar.minX() && rest.bar.height == 32);
    // Measures the outline that is painted, which can reach beyond the bar. The flare must push
    // the left edge out by more than 1 and leave the right edge where the bar ends.
    const Rect flared = notchShapePath(rest.bar, rest.flareR, rest.bottomR, std::nullopt, 0, std::nullopt, rest.notch).bounds();
    frame.check("companion.ear-flares-only-left-of-the-notch",
                flared.maxX() <= rest.bar.maxX() + 0.01 && flared.minX() < rest.bar.minX() - 1);
    // The words end at least 7 left of the face; the 0.01 allows for rounding.
    frame.check("companion.ear-words-left-of-the-face",
                rest.has("cmp.earText") && at(rest, "cmp.earText").maxX() <= face.minX() - 7 + 0.01);
    // Thirty repeats of a 35-character phrase make 1050 characters, far more than the 230 units of
    // width the ear grants its words.
    std::string longLine;
    for (int i = 0; i < 30; ++i) longLine += "Reading the whole planning thread, ";
    const Layout capped = f.cl(
        S::dormant, CompanionFixtures::cpl("status", {{"status", {{"kind", "working"}, {"text", longLine}}}}, Json::object()));
    frame.check("companion.a-long-line-is-capped-in-the-ear",
                capped.has("cmp.earText") && at(capped, "cmp.earText").width <= 230.01);
    // The same rest payload on the virtual notch. Here the ear ends at the notch's right edge
    // itself, without the half unit held back on the other geometry.
    const Layout islandRest =
        f.cl(S::dormant, CompanionFixtures::cpl("rest", Json::object(), Json::object()), nullptr, &f.island);
    frame.check("companion.the-virtual-island-wears-the-same-ear", islandRest.companion == D::rest &&
                                                                       near(islandRest.bar.maxX(), islandRest.notch.maxX()) &&
                                                                       islandRest.has("cmp.ear"));
}

// Holds each mode to its size and to the order of its parts from top to bottom. Distances are
// compared between controls of one layout, so the checks do not depend on where the notch sits on
// the screen.
void modeChecks(Frame& frame, const std::vector<CompanionFixtures::Picture>& pics) {
    const Layout& hover = picture(pics, "hover");
    bool row = true;
    // Each tab must start at or below 32, the height of the notch band, and stay inside the bar.
    for (const char* key : {"cmp.tab.type", "cmp.tab.dict", "cmp.tab.talk"})
        row = row && hover.has(key) && at(hover, key).minY() >= 32 && inBar(hover, key);
    // The middle of the row is taken from the left edge of the first tab to the right edge of the
    // last and must be within 0.5 of the bar's middle. Opening the row must not move the bar's
    // right edge either.
    row = row && near((at(hover, "cmp.tab.type").minX() + at(hover, "cmp.tab.talk").maxX()) / 2, hover.bar.midX(), 0.5) &&
          near(hover.bar.maxX(), hover.notch.maxX() - 0.5);
    frame.check("companion.hover-row-is-under-the-band", row);
    const Layout& tip = picture(pics, "hoverTip");
    // The fallback of 999 makes the check fail when the tab is missing, because no tip inside this
    // bar lies that low.
    const double typeBottom = tip.has("cmp.tab.type") ? at(tip, "cmp.tab.type").maxY() : 999;
    frame.check("companion.the-tip-is-under-the-three-ways-in",
                tip.has("cmp.tip") && at(tip, "cmp.tip").minY() >= typeBottom && inBar(tip, "cmp.tip"));
    const Layout& ptt = picture(pics, "ptt");
    frame.check("companion.ptt-is-400", near(ptt.bar.width, 400) && near(ptt.bar.height, 80) && ptt.has("wave") &&
                                            ptt.has("cmp.ptt.x") && ptt.has("cmp.ptt.send"));
    const Layout& panel = picture(pics, "panel");
    // Works like the tip's fallback: without a text field the switch would have to start below
    // 9999, so the check fails.
    const double fieldBottom = panel.has("typeField") ? at(panel, "typeField").maxY() : 9999;
    frame.check("companion.chat-is-420-with-its-switch",
                panel.bar.width == 420 && panel.has("cmp.switch") && panel.has("cmp.sw.seg") &&
                    at(panel, "cmp.sw.seg").minY() >= fieldBottom && panel.has("cmp.collapse") && panel.has("cmp.expand") &&
                    !panel.has("escFooter") && !panel.has("escKey"));
    const Layout& live = picture(pics, "live");
    const Layout& wide = picture(pics, "liveWide");
    // Typing and the switch widen the call from 360 to 404 and raise it from 88 to 180; the box
    // and the switch's dictation part must then be present.
    frame.check("companion.call-is-360-then-404", near(live.bar.width, 360) && near(live.bar.height, 88) &&
                                                      near(wide.bar.width, 404) && near(wide.bar.height, 180) &&
                                                      wide.has("cmp.live.field") && wide.has("cmp.lsw.dict"));
    // Covers the controls whose key starts with "cmp.", apart from cmp.earR, which is left out of
    // the rule. Others, such as "wave" and "typeField", are not measured here.
    bool inside = true;
    for (const auto& p : pics)
        for (const auto& [key, rect] : p.layout.controls)
            if (key.rfind("cmp.", 0) == 0 && key != "cmp.earR") inside = inside && rectContained(p.layout.bar, rect);
    frame.check("companion.every-control-inside-the-shape", inside);

    const Layout& card = picture(pics, "liveCard");
    const Rect c0 = at(card, "cmp.card.0"), c1 = at(card, "cmp.card.1"), caption = at(card, "cmp.live.caption");
    // From top to bottom the order is switch, caption, first card, second card, then at least 8 of
    // room before the bar ends. The first card has a subtitle but no action, and the second has an
    // action inside its own bounds. The plain call must have neither caption nor cards, so these
    // parts come from the payload.
    frame.check("companion.the-call-carries-its-cards-under-the-strip",
                card.has("cmp.card.0") && card.has("cmp.card.1") && card.has("cmp.live.caption") && card.has("cmp.lswitch") &&
                    caption.minY() >= at(card, "cmp.lswitch").maxY() - 0.01 && c0.minY() >= caption.maxY() - 0.01 &&
                    c1.minY() > c0.maxY() && card.bar.maxY() >= c1.maxY() + 8 - 0.01 && rectContained(card.bar, c0) &&
                    !card.has("cmp.card.0.act") && card.has("cmp.card.1.act") && rectContained(c1, at(card, "cmp.card.1.act")) &&
                    card.has("cmp.card.0.sub") && !live.has("cmp.live.caption") && !live.has("cmp.card.0"));
}

// The platform's symbol table knows the name and drawing it leaves ink.
bool drawsInk(std::string_view name) {
    // An unknown name gives no symbol, which fails the glyph before anything is drawn.
    const auto symbol = platform::Symbol::named(name, 14);
    if (!symbol) return false;
    // 28 pixels at a scale of 2 give 14 units a side, exactly the square the symbol is drawn into.
    platform::Bitmap bitmap(28, 28);
    {
        // The inner block ends the context's life before the pixels are read back.
        platform::GraphicsContext context(bitmap, 2);
        symbol->draw(context, {0, 0, 14, 14}, platform::Color::black());
    }
    // One pixel with alpha above 0.3 is enough; fainter traces do not count as a drawn glyph.
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            if (bitmap.pixel(x, y).alpha > 0.3) return true;
    return false;
}

// Checks what is cut from text and cards that are too long or malformed: the caption as it is
// fitted to a width, then the call's cards and caption as they are read from the payload.
void wireChecks(Frame& frame, const CompanionFixtures& f) {
    std::string older;
    // Twenty repeats of 17 characters and the 14 of the ending make 354, too long for a width of
    // 320. The cut has to be made at the front: the result starts with "…" and still ends with the
    // newest words, while a text that fits comes back unchanged.
    for (int i = 0; i < 20; ++i) older += "older words here ";
    const std::string shown = LayoutEngine::cmpCaptionShown(older + "the newest end", 320, f.tokens);
    frame.check("companion.a-caption-shows-its-newest-words",
                endsWith(shown, "the newest end") && shown.rfind("…", 0) == 0 &&
                    LayoutEngine::cmpCaptionShown("short", 320, f.tokens) == "short");

    // Four cards go in and two come out. The second is dropped for its empty title, so "three"
    // moves up to index 1, and "four" falls to the cap of two. In the first title the runs of
    // spaces and the line break shrink to single spaces, giving "one two", and its unknown icon
    // becomes empty.
    Json live = CompanionFixtures::liveDictionary();
    live["cards"] = Json::array({{{"phase", "working"}, {"title", "  one \n  two  "}, {"icon", "nope"}},
                                 {{"phase", "done"}, {"title", ""}},
                                 {{"phase", "done"}, {"title", "three"}, {"icon", "cal"}, {"action", "Review"}},
                                 {{"phase", "done"}, {"title", "four"}}});
    // 504 characters, cut to at most 200. The ending must survive, so here too the oldest text is
    // what goes.
    live["caption"] = std::string(500, 'x') + " end";
    const auto view = CompanionView::from(CompanionFixtures::cpl("live", {{"live", live}}, Json::object()));
    bool capped = view && view->liveCards.size() == 2;
    // The count is settled before cards[0] and cards[1] are indexed.
    if (capped) {
        const auto& cards = view->liveCards;
        capped = cards[0].title == "one two" && cards[1].title == "three" && cards[0].working && cards[0].icon.empty() &&
                 cards[1].icon == "cal" && cards[1].action == "Review" && characters(view->liveCaption) <= 200 &&
                 endsWith(view->liveCaption, " end");
    }
    frame.check("companion.the-wire-caps-the-calls-cards-and-line", capped);

    // The second value of each entry is the symbol name handed to the platform; each one must
    // exist there and leave ink.
    const auto& icons = CompanionView::cardIcons();
    frame.check("companion.every-card-glyph-is-a-symbol-this-mac-draws",
                std::all_of(icons.begin(), icons.end(), [](const auto& icon) { return drawsInk(icon.second); }));
}

void reachChecks(Frame& frame, const CompanionFixtures& f) {
    // The same status line with no reach, with menus ending 150 left of the notch (663.5 - 513.5),
    // and with menus ending 24 left of it (663.5 - 639.5). The last falls within the face's own
    // strip, so the words have to go while the face stays where it was.
    const Layout e0 = f.ear(std::nullopt), e1 = f.ear(513.5), e2 = f.ear(639.5);
    const bool faces = e2.control("cmp.face") == e0.control("cmp.face") && e1.control("cmp.face") == e0.control("cmp.face");
    // The result is the right edge of the rightmost menu left of the notch: 560 + 50 = 610. The
    // item at 40 ends earlier, at 80; the one at 900 starts beyond the notch's right edge of
    // 848.5; and the one at y 500 is far below the 32-high band, or its edge at 680 would have
    // counted.
    const auto reach = MenuBarReach::reach({{40, 0, 40, 24}, {560, 0, 50, 24}, {900, 0, 30, 24}, {600, 500, 80, 24}},
                                           {0, 0, 1512, 982}, 663.5, 185, 32);
    // A lone item to the right of the notch must give no reach, since the ear grows to the left.
    const auto none = MenuBarReach::reach({{900, 0, 30, 24}}, {0, 0, 1512, 982}, 663.5, 185, 32);
    // The reach is a screen position, and subtracting windowRelX brings it into the layout's own
    // coordinates. The bar must then start 8 further right, with 0.5 allowed for rounding.
    frame.check("companion.the-ear-gives-way-to-the-apps-menus", e0.has("cmp.earText") && e1.has("cmp.earText") &&
                                                                     at(e1, "cmp.earText").width < at(e0, "cmp.earText").width &&
                                                                     e1.bar.minX() >= 513.5 - e1.windowRelX + 8 - 0.5 &&
                                                                     !e2.has("cmp.earText") && faces && reach == 610.0 && !none);

    const Json share = {{"text", "● Compartilhando · Navegador — Planos trimestral do Q3.docx"}, {"stop", "Parar"}};
    // No reach again, but now marked as unknown. Unlike e0, where the words are shown, this layout
    // must fall back to the face alone.
    const Layout u1 = f.withReach(S::thinking, CompanionFixtures::earStatusPayload(), std::nullopt, true);
    const Layout h1 =
        f.withReach(S::dormant, CompanionFixtures::cpl("hover", {{"tip", true}}, Json::object()), std::nullopt, true);
    const Layout s1 =
        f.withReach(S::dormant, CompanionFixtures::cpl("rest", {{"share", share}}, Json::object()), std::nullopt, true);
    // The same share with the hover row open, to be compared with the resting one in s1.
    const Layout s2 = f.withReach(S::dormant, CompanionFixtures::cpl("hover", {{"tip", true}, {"share", share}}, Json::object()),
                                  std::nullopt, true);
    frame.check("companion.a-long-share-truncates-never-past-the-notch",
                s1.bar.maxX() <= s1.notch.maxX() + 0.5 && inBar(s1, "cmp.share.stop"));
    // The stop must be the identical rectangle in both layouts. If it moved when the hover opened,
    // a pointer on its way to the stop would miss it.
    frame.check("companion.the-share-stop-holds-still-when-the-hover-opens",
                s1.has("cmp.share.stop") && s1.control("cmp.share.stop") == s2.control("cmp.share.stop") &&
                    inBar(s2, "cmp.share.stop"));
    const Rect uFace = at(u1, "cmp.face"), hFace = at(h1, "cmp.face");
    // With an unknown reach the bar may start at most 12.5 left of the face, which leaves no room
    // for words, and an ear control, if there is one, keeps to the same limit. The face itself
    // matches e0, so it does not shift when the menus cannot be read.
    frame.check("companion.an-unknown-reach-is-the-face-alone",
                u1.has("cmp.face") && h1.has("cmp.face") && !u1.has("cmp.earText") &&
                    u1.control("cmp.face") == e0.control("cmp.face") && uFace.minX() - 12.5 <= u1.bar.minX() &&
                    (!u1.has("cmp.ear") || at(u1, "cmp.ear").minX() >= uFace.minX() - 12.5) &&
                    hFace.minX() - 12.5 <= h1.bar.minX() && inBar(h1, "cmp.face") && at(e0, "cmp.earText").width > 0);

    const Layout hover = f.withReach(S::dormant, CompanionFixtures::cpl("hover", {{"tip", true}}, Json::object()), 513.5, false);
    // The same left limit as for the ear's words: the hover shape must keep clear of the menus by
    // 8 and still hold its three tabs, the face and the tip.
    bool stepped = hover.bar.minX() >= 513.5 - hover.windowRelX + 8 - 0.5;
    for (const char* key : {"cmp.tab.type", "cmp.tab.dict", "cmp.tab.talk", "cmp.face", "cmp.tip"})
        stepped = stepped && inBar(hover, key);
    frame.check("companion.the-three-ways-in-step-right-of-the-apps-menus", stepped);
}

// Lays out a scrolled thread with a call between two messages, then the hidden state. Row keys
// carry the place in the history, so "hist.1.call" is the second entry.
void threadAndHiddenChecks(Frame& frame, const CompanionFixtures& f) {
    Json base = CompanionFixtures::threadPayload();
    base["scrolled"] = true;
    base["history"] = Json::array({{{"who", "user"}, {"text", "what's left on the Q4 plan?"}},
                                   {{"who", "call"}, {"text", "Call · 1:05"}, {"meta", "Talked it through"}},
                                   {{"who", "vesk"}, {"text", "Moved the offsite to the 14th."}}});
    const Layout l = f.cl(S::reply, CompanionFixtures::cpl("panel", Json::object(), base));
    // A call is drawn as three parts, a tile, its text and its note, and all three must exist
    // before their positions are compared.
    const auto tile = l.threadRow("hist.1.callTile"), call = l.threadRow("hist.1.call"), meta = l.threadRow("hist.1.callMeta");
    bool row = tile && call && meta;
    if (row) {
        // The fallbacks are chosen to fail: a missing user row counts as ending at 999, below the
        // tile, and a missing reply as starting at 0, above it.
        const double userBottom = l.threadRow("hist.0.user") ? l.threadRow("hist.0.user")->maxY() : 999;
        const double vesk = l.threadRow("hist.2.vesk") ? l.threadRow("hist.2.vesk")->minY() : 0;
        // The parts must share one line, within 1 for the tile and 0.5 for the note, and run from
        // left to right without overlapping. The note gains a leading "· " that the payload does
        // not have. The call's text and note cannot be selected, unlike an ordinary reply.
        row = near(call->midY(), tile->midY(), 1) && near(meta->midY(), call->midY(), 0.5) && call->maxX() <= meta->minX() &&
              call->minX() > tile->maxX() && rowText(l, "hist.1.call") == std::optional<std::string>("Call · 1:05") &&
              rowText(l, "hist.1.callMeta") == std::optional<std::string>("· Talked it through") && userBottom < tile->minY() &&
              tile->maxY() < vesk && !Surface::threadRowIsSelectable("hist.1.call") &&
              !Surface::threadRowIsSelectable("hist.1.callMeta") && Surface::threadRowIsSelectable("hist.2.vesk");
    }
    frame.check("companion.a-call-in-the-thread-is-one-row", row);
    // Hidden with its body out, the bar must lie within the notch's own rectangle, so nothing
    // shows beside it.
    const Layout hidden =
        f.cl(S::dormant, CompanionFixtures::cpl("hidden", {{"hidden", true}}, {{"hidden", true}, {"bodyOut", true}}));
    frame.check("companion.hidden-is-the-footprint", hidden.companion == D::hidden && rectContained(hidden.notch, hidden.bar));
}

} // namespace

// The pictures are computed once and shared by the first three groups, which hold references into
// the list; the remaining groups build their own layouts from the same fixtures.
void companionPictureChecks(Frame& frame) {
    const CompanionFixtures f;
    const auto pics = f.pictures();
    designAndFaceChecks(frame, f, pics);
    earChecks(frame, f, pics);
    modeChecks(frame, pics);
    wireChecks(frame, f);
    reachChecks(frame, f);
    threadAndHiddenChecks(frame, f);
}

} // namespace notch::selfcheck
