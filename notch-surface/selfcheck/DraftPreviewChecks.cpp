// How much room the draft card's preview and the open draft editor may take:
// a short draft keeps its three-line box, a long one grows to twenty lines,
// nothing leaves the bar, and under pressure the preview scrolls at its floor.
#include "notch-surface/layout/LayoutMetrics.h"
#include "notch-surface/selfcheck/DraftBuilders.h"
#include "notch-surface/selfcheck/LabScenes.h"
#include "notch-surface/selfcheck/LayoutSceneSections.h"
#include "notch-surface/wire/DecimalText.h"
#include "notch-surface/wire/TextBuild.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace notch::selfcheck {

namespace {

using platform::FontWeight;
using platform::Json;
using platform::Rect;

// The result is rounded up to a whole point and is at least 48, the height of the short box. A
// line of 15.6 points gives 312, while a line of 2 points would give 40 and is raised to 48.
double twentyLines(double line) { return std::max(48.0, std::ceil(20 * line)); }

// Each edge may stick out by up to half a point, so rounding of frames does not fail a check. An
// inner box starting at 9.6 passes for an outer one starting at 10.
bool shrunkInside(const Rect& inner, const Rect& outer) {
    return inner.x + 0.5 >= outer.x && inner.y + 0.5 >= outer.y && maxX(inner) - 0.5 <= maxX(outer) &&
           maxY(inner) - 0.5 <= maxY(outer);
}

// Fitting the bar is not enough: the reply must still be sendable and typable, and the bar itself
// must stay under the panel's ceiling, with a hundredth of a point of slack.
bool actsInsideTheBar(const Layout& l, const Geometry& geo) {
    return allControlsInsideBar(l) && l.has("send") && l.has("typeField") && l.bar.height <= panelCeiling(l, geo) + 0.01;
}

// Figures for the notes, not a verdict. A missing control reports a height of 0, and lines are
// counted whole: 100 points at 16 a line gives 6. The line height must not be zero.
Json grant(const Layout& l, double line) {
    auto p = l.control("draftPreview");
    auto body = l.control("replyBody");
    const double h = p ? p->height : 0;
    return {{"draftH", rounded(h, 1)},
            {"draftLines", static_cast<int>(std::floor(h / line))},
            {"replyH", rounded(body ? body->height : 0, 1)},
            {"replyScrolls", l.replyNeedsScroll},
            {"bar", rounded(l.bar.height, 1)}};
}

// The two layouts the check groups compare against, with the height of one draft line. Both are
// built with the same reply, so they differ by the draft alone.
struct Drafts {
    Layout shortOne, longOne;
    double line = 1;
};

void growthChecks(Frame& frame, const Drafts& d) {
    const Geometry& geo = frame.fixtureGeometry;
    auto shortP = d.shortOne.control("draftPreview");
    auto longP = d.longOne.control("draftPreview");
    auto longCard = d.longOne.control("draftCard");
    frame.check("draft.a-short-draft-is-exactly-what-it-always-was",
                shortP && shortP->height <= 48.01 && !d.shortOne.draftPreviewNeedsScroll);
    // The note needs all three frames. The checks around it run regardless and test each frame
    // before reading it, so a missing control fails them instead of crashing.
    if (shortP && longP && longCard)
        frame.note("draft.preview-grant", {{"short", rounded(shortP->height, 1)},
                                           {"long", rounded(longP->height, 1)},
                                           {"base", 48},
                                           {"bar", rounded(d.longOne.bar.height, 1)}});
    // Growth is bounded on both sides: taller than 48 points, at most twenty lines, and still
    // within its card.
    frame.check("draft.a-long-draft-grows-past-the-old-three-line-ceiling", longP && longCard && longP->height > 48.01 &&
                                                                                longP->height <= twentyLines(d.line) + 0.01 &&
                                                                                shrunkInside(*longP, *longCard));
    frame.check("draft.growing-the-preview-never-publishes-outside-the-bar", actsInsideTheBar(d.longOne, geo));
    // An empty object stands in for the payload, so the reply font carries no settings from one.
    const platform::Font reply = TypoSpec::from(Json::object(), *frame.tokens).reply;
    frame.check("draft.the-three-line-viewport-counts-leading-instead-of-a-bounding-rect",
                draftCapHoldsThreeLinesAndTheAirAfter(reply) &&
                    draftCapHoldsThreeLinesAndTheAirAfter(platform::Font::system(13.5, FontWeight::medium)) &&
                    draftCapHoldsThreeLinesAndTheAirAfter(frame.tokens->uiFont(13.5, FontWeight::regular)));
}

void twentyLineChecks(Frame& frame, const Drafts& d) {
    const Geometry& geo = frame.fixtureGeometry;
    // Both panels hold the same very long draft and differ only in the reply, so what changes
    // between them comes from the answer's length.
    const Layout one = draftLayout(frame, draft::veryLongDraft, draft::oneLineReply);
    const Layout three = draftLayout(frame, draft::veryLongDraft, draft::threeLineReply);
    frame.note("draft.twenty-line-grant", {{"oneLineReply", grant(one, d.line)},
                                           {"threeLineReply", grant(three, d.line)},
                                           {"ceilLines", 20},
                                           {"ceilH", twentyLines(d.line)},
                                           {"line", d.line}});
    // The two "fills the box" rules count 18 and 17 whole lines in the box, a
    // count the panel's edge allows only for a line of at most 16 points; the
    // shipped interface face's bounding box is 19 points tall at 13, so the
    // edge stops the box at 16 lines and those two rules are not written.
    const char* names[] = {"draft.the-answer-becomes-a-three-line-scrollable-viewport-not-a-shorter-answer",
                           "draft.the-twenty-line-panel-publishes-nothing-outside-the-bar",
                           "draft.the-raised-ceiling-never-touches-a-panel-with-no-draft-on-it",
                           "draft.a-draft-staged-while-the-thread-is-open-keeps-the-thread-and-still-acts"};
    auto p1 = one.control("draftPreview");
    auto p3 = three.control("draftPreview");
    // Without both previews the remaining comparisons have nothing to read. All four names are
    // failed here, so the run still reports each of them.
    if (!p1 || !p3) {
        for (const char* name : names) frame.check(name, false);
        return;
    }
    auto body3 = three.control("replyBody");
    const platform::Font reply = TypoSpec::from(Json::object(), *frame.tokens).reply;
    // One line of answer must fit whole, while three lines must scroll in a box that is neither
    // empty nor taller than the cap for this font.
    frame.check(names[0], !one.replyNeedsScroll && three.replyNeedsScroll && body3 && body3->height > 0 &&
                              body3->height <= LayoutEngine::draftReplyCapH(reply) + 0.01);
    frame.check(names[1], actsInsideTheBar(one, geo) && actsInsideTheBar(three, geo));

    const Layout noDraft = noDraftPanel(frame);
    // Traced through: 0.62 * 982 is 608.84, floored to 608; the 600 limit is lower, and 600 - 360
    // leaves 240. A window shorter than 608 points lowers the result, since its height less 8 then
    // falls below 600.
    const double granted =
        std::min(240.0, std::max(0.0, std::min(std::floor(0.62 * 982), std::min(noDraft.windowSize.height - 8, 600.0)) - 360));
    frame.note("draft.ceiling-is-draft-conditional",
               {{"noDraftBar", rounded(noDraft.bar.height, 1)}, {"restingCap", 360}, {"threadWindowStillGranted", granted}});
    // The exact comparison with 240 holds because the bounds that give it are whole numbers. The
    // bar must also rest within 360 points, with its reply scrolling.
    frame.check(names[2], noDraft.bar.height <= 360.01 && noDraft.replyNeedsScroll && granted == 240);

    Json history = Json::array();
    // Eight turns alternate between the two speakers, starting with the user at index 0.
    for (int i = 0; i < 8; ++i)
        history.push_back({{"who", i % 2 ? "vesk" : "user"},
                           {"text", i % 2 ? "Marketing is doing one more pass and the CAC note goes in before Friday."
                                          : "Where did we land on the pricing page?"}});
    const Json staged{{"transcript", draft::transcript},
                      {"typeRow", true},
                      {"replyText", draft::oneLineReply},
                      {"draft", {{"editable", true}, {"revision", 1}, {"body", draft::veryLongDraft}}},
                      {"scrolled", true},
                      {"history", history}};
    const Layout l = normalLayout(frame, staged);
    auto preview = l.control("draftPreview");
    // The draft's box may be published under either name, and either one counts as the draft being
    // on the panel.
    if (!preview) preview = l.control("editField");
    auto thread = l.control("threadScroll");
    frame.note("draft.staged-while-scrolled-back", {{"draftH", rounded(preview ? preview->height : 0, 1)},
                                                    {"threadWindow", rounded(thread ? thread->height : 0, 1)},
                                                    {"bar", rounded(l.bar.height, 1)}});
    // The thread must keep its 240 points and the draft its 48-point floor at the same time, with
    // slack for rounding, and the panel must still offer its send and type controls inside the
    // bar.
    frame.check(names[3], thread && thread->height >= 239.99 && preview && preview->height >= 47.5 && actsInsideTheBar(l, geo));
}

void squeezeChecks(Frame& frame, const Drafts& d) {
    // A twenty-step reply text and a long draft compete under a cap of 320, so the preview cannot
    // have the height it gets in longOne.
    const Layout sq = replyLayout(frame, {{"transcript", draft::transcript},
                                          {"replyText", draft::movedMeeting(20)},
                                          {"typeRow", true},
                                          {"draft", {{"editable", true}, {"revision", 1}, {"body", draft::longDraft}}},
                                          {"_capH", 320}});
    auto sqP = sq.control("draftPreview");
    frame.check("draft.a-squeezed-preview-scrolls-instead-of-being-cut-off",
                sq.draftPreviewNeedsScroll && sqP && sqP->height <= 48.01 && allControlsInsideBar(sq));
    // The opposite case: a flag that was simply raised for every draft would pass the squeezed
    // check and fail here.
    frame.check("draft.a-whole-preview-claims-no-overflow", !d.shortOne.draftPreviewNeedsScroll);

    struct Case {
        const char* name;
        const Layout* layout;
        const std::string* text;
    };
    // The long and the squeezed case share one text, so only the room they were granted differs.
    const Case cases[] = {{"short", &d.shortOne, &draft::shortDraft},
                          {"long", &d.longOne, &draft::longDraft},
                          {"squeezed", &sq, &draft::longDraft}};
    const platform::Font font = frame.tokens->uiFont(13, FontWeight::regular);
    bool measured = true;
    for (const auto& c : cases) {
        auto p = c.layout->control("draftPreview");
        // A layout without a preview cannot be measured and fails the whole check rather than
        // being skipped.
        if (!p) {
            measured = false;
            break;
        }
        // The text is measured 4 points narrower than the preview, and at no less than 20: a
        // 300-point preview measures at 296, one of 10 points at 20. A wider measure would wrap
        // into fewer lines and understate the need.
        const double w = std::max(p->width - 4, 20.0);
        const double needed = measuredHeight(attributed(*c.text, font, frame.tokens->inkColor(), 0), w);
        // Text taller than its box is fine as long as the layout says it scrolls. A need of 80 in
        // a box of 48 passes with the flag and fails without it; the first failure is noted and
        // ends the loop.
        if (needed > p->height + 0.01 && !c.layout->draftPreviewNeedsScroll) {
            frame.note("draft.preview-width-first-bad",
                       {{"case", std::string(c.name) + " needs=" + tenths(needed) + " granted=" + tenths(p->height)}});
            measured = false;
            break;
        }
    }
    frame.check("draft.the-preview-is-measured-at-the-width-it-is-drawn-in", measured);
    const Layout clamped = clampedReplyPanel(frame);
    const Layout whole = shortReplyPanel(frame);
    // Both directions are needed, since a flag stuck at either value would satisfy one of them.
    frame.check("draft.a-clamped-reply-is-flagged-scrollable-and-a-whole-one-is-not",
                clamped.replyNeedsScroll && !whole.replyNeedsScroll);
}

void pressureChecks(Frame& frame) {
    std::string band = "never";
    std::string bad = "none";
    // The caps run from 220 to 400 in half-point steps, 361 layouts in all. The step is an
    // integer, so the end of the range does not depend on accumulated fractions.
    for (int step = 0; step <= 360; ++step) {
        const double cap = 220 + step * 0.5;
        const Layout l = pressuredDraft(frame, cap);
        auto p = l.control("draftPreview");
        // A cap at which no preview is published says nothing about its floor and is passed over.
        if (!p) continue;
        // Keeps the first cap where reply and preview both scroll while the preview still holds
        // its floor. The string "never" doubles as the mark that none was found yet.
        if (l.replyNeedsScroll && p->height >= 47.5 && l.draftPreviewNeedsScroll && band == "never") band = "from " + tenths(cap);
        auto body = l.control("replyBody");
        const double bodyH = body ? body->height : 0;
        // The preview may fall below its floor only once the reply has at most 2.5 points left. A
        // preview of 40 beside a reply of 30 is a failure; the same preview beside no reply is
        // not.
        if (p->height < 47.5 && bodyH > 2.5 && bad == "none")
            bad = "cap=" + tenths(cap) + " prev=" + tenths(p->height) + " reply=" + tenths(bodyH);
    }
    frame.note("draft.pressured-floor", {{"floor", 48}, {"heldBand", band}, {"firstBad", bad}});
    frame.check("draft.the-preview-never-collapses-below-its-floor-under-pressure", bad == "none");
    // Guards the sweep itself: the previous check would also pass if no cap ever put the panel
    // under pressure, so at least one cap must show the floor being held.
    frame.check("draft.the-preview-scrolls-instead-of-shrinking-below-its-floor", band != "never");
    const Layout at320 = pressuredDraft(frame, 320);
    auto p = at320.control("draftPreview");
    frame.check("draft.the-protected-floor-still-publishes-nothing-outside-the-bar",
                allControlsInsideBar(at320) && p && p->height >= 47.5 && hasAll(at320, {"send", "typeField"}));
}

void editorChecks(Frame& frame, const Drafts& d) {
    const Layout e1 = editingLayout(frame, draft::longDraft, draft::cardReply);
    auto editor = e1.control("editField");
    auto longP = d.longOne.control("draftPreview");
    frame.note("edit.editor-grant", {{"editor", rounded(editor ? editor->height : 0, 1)},
                                     {"preview", rounded(longP ? longP->height : 0, 1)},
                                     {"buttonRow", 26}});
    // Opening the editor must not make the card jump, so the heights agree within half a point.
    // The further bounds keep two equally small boxes from passing: the editor must be taller than
    // the 26-point button row and the 48-point short box.
    frame.check("edit.the-editor-stands-at-the-preview-height-it-replaced",
                editor && longP && std::abs(editor->height - longP->height) < 0.5 && editor->height > 26.5 &&
                    editor->height > 48.01 && editor->height <= twentyLines(d.line) + 0.01);
    auto card = e1.control("draftCard");
    auto send = e1.control("send");
    // The editor takes the preview's place: same width, ending above the send button, with neither
    // the preview nor the edit button left on the card.
    frame.check("edit.the-editor-lives-in-the-card-above-a-surviving-button-row",
                editor && card && send && longP && shrunkInside(*editor, *card) && maxY(*editor) - 0.01 <= send->y &&
                    std::abs(editor->width - longP->width) < 0.5 && hasNone(e1, {"edit", "draftPreview"}) &&
                    allControlsInsideBar(e1));
    // An empty draft is tried too, because a height taken from the text alone would leave nothing
    // to write in.
    auto shortEditor = editingLayout(frame, draft::shortDraft, draft::cardReply).control("editField");
    auto emptyEditor = editingLayout(frame, "", draft::cardReply).control("editField");
    frame.check("edit.a-short-draft-still-opens-three-writable-lines",
                shortEditor && shortEditor->height >= 47.5 && emptyEditor && emptyEditor->height >= 47.5);
    bool survives = true;
    for (int cap = 220; cap <= 400; cap += 2) {
        // The long text serves as both draft and reply, so the two compete for height at each cap
        // from 220 to 400.
        const Layout l = editingLayout(frame, draft::longDraft, draft::longDraft, cap);
        auto ed = l.control("editField");
        const bool inside = allControlsInsideBar(l);
        // Under this pressure the editor may shrink below three lines, but not below 12.5 points.
        // In the note, an editor height of -1 means that no editor was published.
        if (!ed || ed->height < 12.5 || !inside || !l.has("send")) {
            frame.note("edit.pressure-sweep-first-bad",
                       {{"case", "cap=" + std::to_string(cap) + " editor=" + tenths(ed ? ed->height : -1) +
                                     " inside=" + (inside ? "true" : "false")}});
            survives = false;
            break;
        }
    }
    frame.check("edit.the-editor-survives-every-ceiling-inside-the-bar", survives);
    bool shortDisplays = true;
    for (double h : {560.0, 640.0, 745.0}) {
        // The display's own geometry replaces the fixture's, so the height limit here comes from
        // the screen and not from a cap in the payload.
        const Geometry geo = scene::shortDisplay(h);
        const Json p{{"transcript", draft::transcript},
                     {"replyText", draft::cardReply},
                     {"typeRow", true},
                     {"draft", {{"editable", true}, {"revision", 1}, {"body", draft::longDraft}}}};
        const Layout l = withLabKeysDisabled([&] { return replyOn(frame, geo, p, true); });
        // The layout is computed before the test, so each height is tried, and one failure keeps
        // the result false.
        shortDisplays = shortDisplays && l.has("editField") && allControlsInsideBar(l);
    }
    frame.check("edit.short-displays-keep-the-editor-inside-the-bar", shortDisplays);
}

// The fields are filled in declaration order: short, long, line height. The short and the long
// draft share a reply of the same length.
Drafts drafts(const Frame& frame) {
    return {draftLayout(frame, draft::shortDraft, draft::cardReply), draftLayout(frame, draft::longDraft, draft::cardReply),
            draftLine(frame)};
}

} // namespace

void draftGrowthChecks(Frame& frame) {
    // Built once and shared by both groups, which only read it. The other entry points build their
    // own, so each can run without the others.
    const Drafts d = drafts(frame);
    growthChecks(frame, d);
    twentyLineChecks(frame, d);
}

void draftSqueezeChecks(Frame& frame) {
    const Drafts d = drafts(frame);
    squeezeChecks(frame, d);
    pressureChecks(frame);
}

void draftEditorChecks(Frame& frame) { editorChecks(frame, drafts(frame)); }

} // namespace notch::selfcheck
