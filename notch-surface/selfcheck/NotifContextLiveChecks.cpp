// The notification context list on live surfaces: the listening and thinking
// controls stay put, the draft editor with its input-method text and the
// list's scroll offset outlive snapshots, a new item is revealed, and reply
// deltas re-fit the list in place with its edge rules.
#include "notch-surface/selfcheck/EditorProbes.h"
#include "notch-surface/selfcheck/HostSurface.h"
#include "notch-surface/selfcheck/NotifContextFixtures.h"
#include "notch-surface/selfcheck/Probes.h"
#include "notch-surface/selfcheck/ReaderSurfaces.h"
#include "notch-surface/selfcheck/ThreadReplySections.h"
#include "notch-surface/surface/DraftEditTextView.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/EdgeRuleView.h"
#include "notch-surface/view/FirstMouseTextView.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace notch::selfcheck {

namespace {

using platform::Json;
using platform::Rect;

const std::string C = "notifContextScroll";

// A full snapshot of a turn. The epoch stays 1 and callers raise `seq` by one for each message of
// the same turn, so that a later message counts as newer.
Json view(const std::string& turn, int seq, const Json& payload) {
    return {{"t", "view"}, {"epoch", 1}, {"turnId", turn}, {"seq", seq}, {"state", "reply"}, {"payload", payload}};
}

// Shares turn, epoch and numbering with `view`: after a view with `seq` 1 the deltas go out as 2,
// 3 and 4.
Json delta(const std::string& turn, int seq, const std::string& text) {
    return {{"t", "replyDelta"}, {"epoch", 1}, {"turnId", turn}, {"seq", seq}, {"text", text}};
}

const Layout& layoutOf(const Surface& s) { return s.snapshot().layout; }

// How far the list can scroll: document height less visible height, and 0 when the document fits
// or is missing. A 400 point document in a 150 point viewport gives 250; a 100 point one gives 0.
double travel(const platform::ScrollView& scroll) {
    const platform::View* doc = scroll.documentView();
    return std::max((doc ? doc->frame().height : 0) - scroll.contentView().bounds().height, 0.0);
}

// Moving the clip view is only half of it; the scroll view is then told, so that whatever depends
// on the offset can follow.
void scrollTo(platform::ScrollView& scroll, double y) {
    scroll.contentView().scrollToPoint({0, y});
    scroll.reflectScrolledClipView(scroll.contentView());
}

// Exact comparison without tolerance. Two absent frames compare equal, while one absent and one
// present do not.
bool sameRect(const std::optional<Rect>& a, const std::optional<Rect>& b) { return a == b; }

void stayingControls(Frame& frame) {
    // Lays out the same state with and without one context item and compares the named controls.
    // The list has to be present in the second layout; otherwise a layout that dropped it would
    // pass by being identical to the bare one.
    const auto stays = [&](SurfaceState state, const std::string& text, std::initializer_list<const char*> keys) {
        const Layout bare = layoutFor(frame, state, Json::object());
        const Layout with = layoutFor(frame, state, {{"notifContext", Json::array({{{"text", text}}})}});
        return with.has(C) &&
               std::all_of(keys.begin(), keys.end(), [&](const char* k) { return sameRect(bare.control(k), with.control(k)); });
    };
    frame.check("notifContext.listening-leaves-wave-and-send-in-place",
                stays(SurfaceState::listening, "Opened while the mic is live.", {"wave", "confirm"}));
    frame.check("notifContext.thinking-leaves-working-lockup-in-place",
                stays(SurfaceState::thinking, "Opened while Vesk is working.", {"logo", "thinking"}));
}

// The context scroll view the content holds at the layout's frame, and whether
// one of its text views carries the first item whole, selectable and unclamped.
bool carriesTheFullItem(Surface& surface) {
    const auto c = layoutOf(surface).control(C);
    if (!c) return false;
    for (const auto& sub : SurfaceLabAccess::content(surface).subviews()) {
        auto* scroll = dynamic_cast<platform::ScrollView*>(sub.get());
        // The list's scroll view is recognised by its frame alone, which must equal the layout's
        // exactly. The first match decides the result.
        if (!scroll || scroll->frame() != *c) continue;
        const platform::View* doc = scroll->documentView();
        if (!doc) return false;
        // A line limit of 0 means no limit, so equal text with that setting is neither cut by the
        // builder nor clamped by the view.
        return std::any_of(doc->subviews().begin(), doc->subviews().end(), [](const auto& v) {
            const auto* text = dynamic_cast<const FirstMouseTextView*>(v.get());
            return text && text->string() == notifContext::firstItem() && text->isSelectable() && text->maximumNumberOfLines == 0;
        });
    }
    return false;
}

// One turn runs through four snapshots on a single surface, and each stage relies on what the one
// before left behind: first the editor with its marked text, then the scroll offset, then the
// longer list.
void editorAndScrollChecks(Frame& frame) {
    HostSurface host;
    Surface& s = host.surface();
    Json nc = notifContext::contextPayload();
    host.send(surfaceGeometryMessage(420));
    host.send(view("ctx-hit", 1, nc));
    // Editing is switched on directly in the snapshot, not through a click, so layout and controls
    // have to be brought up to date by hand, in this order, before an editor can be looked up.
    SurfaceLabAccess::snapshot(s).editingDraft = true;
    s.relayout(false, false, std::nullopt, false, false);
    s.rebuildControls();
    // Holding a share keeps this editor alive for the whole run. A replacement could then not turn
    // up at the same address, which makes the pointer comparison in `sameEditor` reliable.
    const std::shared_ptr<DraftEditTextView> e = SurfaceLabAccess::editors(s).editField;
    platform::ScrollView* v = e ? e->enclosingScrollView() : nullptr;
    // The names are collected so that each early return can report what it skips as failed: all
    // six without an editor, the last three without a context list.
    const char* editorNames[] = {"notifContext.same-draft-snapshot-keeps-editor-instance-and-ime",
                                 "notifContext.same-draft-snapshot-keeps-editor-click-target",
                                 "notifContext.built-label-carries-full-clicked-text",
                                 "notifContext.same-list-snapshot-keeps-scroll-offset",
                                 "notifContext.grown-list-reveals-newest-context",
                                 "notifContext.context-scroll-snapshots-keep-draft-editor"};
    if (!e || !v) {
        for (const char* name : editorNames) frame.check(name, false);
        return;
    }
    // The editor must be the same object and must still sit in the same scroll view; being moved
    // into a new one counts as a replacement.
    const auto sameEditor = [&] {
        const auto& now = SurfaceLabAccess::editors(s).editField;
        return now == e && now->enclosingScrollView() == v;
    };
    e->setString("A live rewrite with IME in progress.");
    // The marked text has to exist before the next snapshot arrives, because the check is that the
    // snapshot leaves an unfinished composition alone.
    const bool marked = markTwoCharacters(*e);
    host.send(view("ctx-hit", 2, nc));
    frame.check(editorNames[0], sameEditor() && marked && e->hasMarkedText());
    frame.check(editorNames[1], editorTakesClicks(s, *e));
    frame.check(editorNames[2], carriesTheFullItem(s));

    platform::ScrollView* k = s.reader().notifContextScroll.get();
    if (!k) {
        for (int i = 3; i < 6; ++i) frame.check(editorNames[i], false);
        return;
    }
    // 62 percent of the way is neither end, so a jump to the top or to the newest item shows. With
    // a travel of 200 the list stands at 124.
    const double y = 0.62 * travel(*k);
    scrollTo(*k, y);
    host.send(view("ctx-hit", 3, nc));
    // Looks the scroll view up afresh, as a snapshot may have replaced it. A missing one reads as
    // -1, which fails the check below even for an expected offset of 0, since a difference of 1 is
    // not less than 1.
    const auto offset = [&] {
        platform::ScrollView* now = s.reader().notifContextScroll.get();
        return now ? now->contentView().bounds().y : -1.0;
    };
    frame.check(editorNames[3], std::abs(offset() - y) < 1);
    nc["notifContext"].push_back({{"text", "Newest clicked notification should be revealed after append."}});
    host.send(view("ctx-hit", 4, nc));
    platform::ScrollView* grown = s.reader().notifContextScroll.get();
    // The appended fifth item must be among the built ones and the list must stand within one
    // point of its end. Travel is measured on the current view, because the document has grown.
    frame.check(editorNames[4],
                grown && offset() >= travel(*grown) - 1 && s.built().notifContextBuiltItems.size() == nc["notifContext"].size());
    // Asked last, so that it covers both the unchanged and the grown list snapshot.
    frame.check(editorNames[5], sameEditor() && e->hasMarkedText());
}

void streamingChecks(Frame& frame) {
    HostSurface host;
    Surface& s = host.surface();
    host.send(surfaceGeometryMessage(982));
    host.send(view("ctx-stream", 1,
                   {{"transcript", "What changed today?"},
                    {"replyText", ""},
                    {"pending", true},
                    {"typeRow", true},
                    {"notifContext", notifContext::items()}}));
    // Kept for identity: after the deltas this pointer is only compared with the current compose
    // view.
    platform::TextView* compose = s.reader().composeView.get();
    // The distance from the layout's typing field to the top of the built scroll view. It stays
    // constant when the view moves with the layout: 412 over 400 and later 462 over 450 both give
    // 12. No view gives no value, which fails the comparison later.
    const auto composeOffset = [&]() -> std::optional<double> {
        platform::TextView* now = s.reader().composeView.get();
        const platform::ScrollView* scroll = now ? now->enclosingScrollView() : nullptr;
        if (!scroll) return std::nullopt;
        const auto t = layoutOf(s).control("typeField");
        return scroll->frame().minY() - (t ? t->minY() : 0);
    };
    std::optional<double> o;
    if (compose) {
        compose->setString("My follow-up");
        o = composeOffset();
    }
    const std::string more = repeated("A longer streaming reply fills several new lines. ", 6);
    // Sequence numbers start at 2 because the view above used 1. Three rounds test that the list
    // is fitted again on each growth of the reply and not just on the first.
    for (int i = 2; i <= 4; ++i) {
        host.send(delta("ctx-stream", i, more));
        // The spring has to come to rest first; frames read in mid-movement could differ from the
        // layout they are heading for.
        s.settleSpring(600);
        const Layout& l = layoutOf(s);
        const auto c = l.control(C);
        const platform::ScrollView* k = s.reader().notifContextScroll.get();
        const Rect shown = k ? k->frame() : Rect{};
        const std::string p = "notifContext.delta-" + std::to_string(i);
        frame.check(p + ".context-viewport-matches-layout", c && shown == *c && rectContained(l.bar, shown));
        platform::TextView* now = s.reader().composeView.get();
        const platform::ScrollView* cs = now ? now->enclosingScrollView() : nullptr;
        const auto off = composeOffset();
        // Four things must hold together: the same text view, its typed words, its distance from
        // the field within half a point, and a frame inside the bar. Any one alone could survive a
        // rebuild or a misplaced view.
        frame.check(p + ".compose-follows-context-without-replacement",
                    compose && now == compose && now->string() == "My follow-up" && o && off && std::abs(*off - *o) < 0.5 && cs &&
                        rectContained(l.bar, cs->frame()));
    }
}

void edgeRuleChecks(Frame& frame) {
    HostSurface host;
    Surface& s = host.surface();
    host.send(surfaceGeometryMessage(982));
    host.send(view("ctx-edge", 1,
                   {{"transcript", "Question A"},
                    {"replyText", ""},
                    {"pending", true},
                    {"typeRow", true},
                    {"notifContext", Json::array({{{"text", repeated("Context words remain readable. ", 6)}}})}}));
    platform::ScrollView* k = s.reader().notifContextScroll.get();
    // The arrival of the cue proves something only if the list fitted before the delta, so the
    // starting state is checked as well.
    frame.check("notifContext.delta-edge.fixture-starts-with-fitting-context", k && !layoutOf(s).notifContextNeedsScroll);
    host.send(delta("ctx-edge", 2, repeated("The running answer fills another line with useful details. ", 16)));
    if (!k || !k->documentView()) {
        frame.check("notifContext.delta-edge.overflow-cue-arrives-without-context-replacement", false);
        return;
    }
    const EdgeRulePair rules = rulesWatching(s, k);
    const double m = travel(*k);
    // The list still stands at its top, so the top rule must be hidden and the bottom one visible.
    // Travel above one point shows that there really is text left to reach.
    frame.check("notifContext.delta-edge.overflow-cue-arrives-without-context-replacement",
                s.reader().notifContextScroll.get() == k && m > 1 && rules.top && rules.top->isHidden() && rules.bottom &&
                    !rules.bottom->isHidden());
    // The rules are drawn at the edges of the viewport, so they are compared with the built scroll
    // view, top to top and bottom to bottom, within half a point.
    frame.check("notifContext.delta-edge.rules-follow-the-built-viewport",
                rules.top && rules.bottom && std::abs(rules.top->frame().minY() - k->frame().minY()) <= 0.5 &&
                    std::abs(rules.bottom->frame().maxY() - k->frame().maxY()) <= 0.5);
    scrollTo(*k, m);
    // `speaks` is read straight after the scroll and before the spring settles, since it has to
    // flip at once; whether the rules are hidden is judged only after settling.
    const bool spoke = rules.top && rules.bottom && rules.top->speaks && !rules.bottom->speaks;
    s.settleSpring(600);
    frame.check("notifContext.delta-edge.scroll-end-hides-bottom-cue",
                spoke && !rules.top->isHidden() && rules.bottom->isHidden());
}

} // namespace

void notifContextLiveChecks(Frame& frame) {
    // The three live parts after this one each build their own `HostSurface` and use their own
    // turn id, so no offset, draft or sequence number carries over between them.
    stayingControls(frame);
    editorAndScrollChecks(frame);
    streamingChecks(frame);
    edgeRuleChecks(frame);
}

} // namespace notch::selfcheck
