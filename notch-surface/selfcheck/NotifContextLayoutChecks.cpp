// The notification context list on layouts: it survives a capped reply and a
// draft, stays inside the panel and clear of the compose controls, the queue
// and the live editor, keeps every clicked row, measures long rows, and holds
// a readable floor and a hard cap on a short display.
#include "notch-surface/layout/LayoutEngine.h"
#include "notch-surface/selfcheck/DraftBuilders.h"
#include "notch-surface/selfcheck/NotifContextFixtures.h"
#include "notch-surface/selfcheck/Probes.h"
#include "notch-surface/selfcheck/ThreadReplySections.h"
#include "notch-surface/wire/RectJson.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace notch::selfcheck {

namespace {

using platform::Json;
using platform::Rect;

const std::string C = "notifContextScroll";

// The height of a row holding one line: the 12.5 point font's line height rounded up, plus 16. A
// line of 15.2 points gives 16 + 16 = 32.
double rowFloor(const Frame& frame) { return std::ceil(frame.tokens->uiFont(12.5).metrics().boundingHeight) + 16; }

// A key the layout lacks fails the test instead of being skipped, so this asks for presence and
// containment at once.
bool barHolds(const Layout& l, std::initializer_list<const char*> keys) {
    return std::all_of(keys.begin(), keys.end(), [&](const char* k) {
        const auto r = l.control(k);
        return r && rectContained(l.bar, *r);
    });
}

// False when either control is missing. Callers therefore ask `has` first for controls that a
// layout may rightly leave out.
bool clearOf(const Layout& l, const std::string& a, const std::string& b) {
    const auto ra = l.control(a), rb = l.control(b);
    return ra && rb && rectsClear(*ra, *rb);
}

void readAndEdit(Frame& frame, const std::string& m, const Layout& l) {
    const std::string p = "notifContext." + m;
    // The checks inside the block dereference these controls, so they run only when all three
    // exist. When one is missing, the survival check fails and the dependent names are not
    // reported.
    const bool all = l.has(C) && l.has("typeField") && l.has("typeSubmit");
    frame.check(p + ".survives-capped-reply-draft", all);
    if (all) {
        frame.check(p + ".is-inside-the-panel", barHolds(l, {"notifContextScroll", "typeField", "typeSubmit"}));
        // The list must end above the typing field, with half a point allowed for rounding: an end
        // at 300.4 over a field at 300 passes. The submit button may stand beside the list, so
        // there it is enough that the rectangles are clear of each other.
        frame.check(p + ".does-not-cover-compose-controls",
                    l.control(C)->maxY() <= l.control("typeField")->minY() + 0.5 && clearOf(l, C, "typeSubmit"));
        if (m == "edit" && l.has("editField"))
            frame.check("notifContext.edit.does-not-cover-the-live-editor",
                        barHolds(l, {"editField"}) && clearOf(l, "editField", C));
    }
    // Outside the block on purpose: the rows come from their own field of the layout and can be
    // counted even when a control is missing.
    frame.check(p + ".keeps-every-clicked-row", l.notifContextRows.size() == notifContext::items().size());
}

void queueCase(Frame& frame, const std::string& name, const Layout& l, double floor) {
    const std::string p = "notifContext.queue." + name;
    const bool present = l.has(C) && l.has("queued0") && l.has("send");
    frame.check(p + ".keeps-queue-and-context", present);
    // The frames below are dereferenced without another test, so a layout without list, queue line
    // or send button stops here.
    if (!present) return;
    const Rect c = *l.control(C), q = *l.control("queued0");
    frame.check(p + ".context-keeps-readable-floor", c.height + 0.5 >= floor);
    frame.check(p + ".frames-stay-inside-panel", barHolds(l, {"notifContextScroll", "queued0", "send"}));
    // The waiting lines stand above the context stack, so the list starts where the queue ends.
    bool apart = q.maxY() <= c.minY() + 0.5 && clearOf(l, C, "send") && clearOf(l, "queued0", "send");
    // Edit and the compose row are tested only where they were laid out; `clearOf` would report a
    // missing one as an overlap.
    if (l.has("edit")) apart = apart && clearOf(l, C, "edit") && clearOf(l, "queued0", "edit");
    if (l.has("typeField") && l.has("typeSubmit"))
        apart = apart && c.maxY() <= l.control("typeField")->minY() + 0.5 && clearOf(l, C, "typeSubmit") &&
                clearOf(l, "queued0", "typeSubmit");
    frame.check(p + ".queue-context-actions-do-not-overlap", apart);
    // Of the three named cases this is the one laid out with the draft being edited on the short
    // screen, so the live editor is looked for only here.
    if (name == "short-edit" && l.has("editField"))
        frame.check(p + ".does-not-cover-live-editor", barHolds(l, {"editField"}) && clearOf(l, "editField", C));
}

void queueChecks(Frame& frame, double floor) {
    const Geometry shortGeo = notifContext::geometry(420);
    const Json ncq = notifContext::queuedPayload();
    // The same payload is laid out on the 420 point screen with and without editing, then once
    // through the default layout, so a failing name tells whether shortness or the editor is the
    // cause.
    const Layout shortRead = queuedContextLayout(frame, shortGeo, ncq, false);
    const Layout shortEdit = queuedContextLayout(frame, shortGeo, ncq, true);
    queueCase(frame, "short-read", shortRead, floor);
    queueCase(frame, "short-edit", shortEdit, floor);
    queueCase(frame, "normal", layoutFor(frame, SurfaceState::reply, ncq), floor);
    // The cap is 260 points plus half a point of rounding; a missing list does not pass as a small
    // one.
    const auto capped = [](const Layout& l) {
        const auto c = l.control(C);
        return c && c->height <= 260.5;
    };
    frame.check("notifContext.queue.short-hardcap-is-260", capped(shortRead) && capped(shortEdit));
    // With question and reply empty, `draftMeta` has no text above it to lean on, and it has to
    // remain in the bar both while reading and while editing.
    for (const bool editing : {false, true}) {
        const Layout l = LayoutEngine::compute(shortGeo, SurfaceState::reply, notifContext::destinationPayload(), "", editing,
                                               *frame.tokens, std::nullopt, false);
        frame.check(std::string("notifContext.queue.draft-destination-stays-visible.edit-") + (editing ? "true" : "false"),
                    barHolds(l, {"draftMeta"}) && l.has("send"));
    }
}

void floorChecks(Frame& frame, const Layout& read, double floor) {
    const auto c = read.control(C);
    // Without the list both checks are still reported, as failures, so their names do not vanish
    // from the results.
    if (!c) {
        frame.check("notifContext.viewport-is-at-least-readable-floor", false);
        frame.check("notifContext.document-scrolls-when-the-text-needs-more-than-the-viewport", false);
        return;
    }
    const auto t = read.control("typeField");
    frame.note("notifContext.floor", {{"viewport", rounded(c->height, 1)},
                                      {"floor", rounded(floor, 1)},
                                      {"bar", rectJSON(read.bar)},
                                      {"typeField", t ? rectJSON(*t) : Json()}});
    frame.check("notifContext.viewport-is-at-least-readable-floor", c->height + 0.5 >= floor);
    // Both the numbers and the flag must say so: the document exceeds the viewport by more than
    // half a point, and the layout marks the list as scrolling. With a 100 point viewport the
    // document must be taller than 100.5.
    frame.check("notifContext.document-scrolls-when-the-text-needs-more-than-the-viewport",
                c->height + 0.5 < read.notifContextDocH && read.notifContextNeedsScroll);
}

} // namespace

void notifContextLayoutChecks(Frame& frame) {
    const Json nc = notifContext::contextPayload();
    const Layout read = shortLayout(frame, nc, false);
    const Layout edit = shortLayout(frame, nc, true);
    readAndEdit(frame, "read", read);
    readAndEdit(frame, "edit", edit);
    const double r = rowFloor(frame);
    // A row holding the 200 character item has to be more than 10 points taller than a one-line
    // row. With a floor of 32 that means above 42, which a row of the floor height would miss.
    frame.check("notifContext.long-text-row-is-measured-not-two-line-fixed",
                !read.notifContextRows.empty() && read.notifContextRows.front().rect.height > r + 10);
    // The queue cases ask for at least 32 points even when the font gives a smaller row; the plain
    // reading case below uses the font's own figure.
    queueChecks(frame, std::max(r, 32.0));
    floorChecks(frame, read, r);
}

} // namespace notch::selfcheck
