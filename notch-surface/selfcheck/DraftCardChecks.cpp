// The draft card's static rules: when it opens as a writable box, which key its
// editor lives under, what the box starts with, when a card is busy, when the
// box holds unsaved work and how much text it admits.
#include "notch-surface/selfcheck/Probes.h"
#include "notch-surface/selfcheck/ThreadReplySections.h"
#include "notch-surface/surface/Surface.h"

#include <algorithm>
#include <string>

namespace notch::selfcheck {

namespace {

using platform::Json;

// 23 bytes: a person, a time and an em dash.
const std::string greeting = "Hi Mara \xE2\x80\x94 meet at 3pm";

// Wraps a draft in a payload. Passing false leaves "replyText" out, so no other text stands beside
// a draft without a body.
Json card(Json draft, bool withReply = true) {
    Json p = Json::object();
    if (withReply) p["replyText"] = "hi";
    p["draft"] = std::move(draft);
    return p;
}

Json editableDraft() { return {{"editable", true}, {"revision", 1}, {"body", greeting}}; }

// Works on its own copy and overwrites a key that is already there, which is how "revision" goes
// from 1 to 2 below.
Json withKey(Json draft, const std::string& key, Json value) {
    draft[key] = std::move(value);
    return draft;
}

// Takes the editing flag from the surface's own rule, so the rule and the layout are tested as a
// pair and not with a flag picked by hand.
Layout openedAsTheSurfaceWould(const Frame& frame, const Json& payload) {
    return layoutFor(frame, SurfaceState::reply, payload, Surface::draftOpensEditable(payload));
}

// Lays out one payload twice with only the flag changed. The draft is not marked editable, so the
// field follows the flag passed in, and "editField" and "edit" must never appear together.
void openingField(Frame& frame) {
    const Json p = {{"replyText", "hi"}, {"draft", {{"body", "b"}}}};
    const Layout open = layoutFor(frame, SurfaceState::reply, p, true);
    const Layout closed = layoutFor(frame, SurfaceState::reply, p, false);
    frame.check("editCancel.opens-field", open.has("editField") && !open.has("edit"));
    frame.check("editCancel.closes-field", !closed.has("editField") && closed.has("edit"));
}

// The refusals cover a body of only white space, a payload without a card and a card without a
// body. The capped card is editable and has a body, so "bodyCapped" is the only thing that can
// turn it down.
void openingRules(Frame& frame, const Json& editable, const Json& preview, const Json& capped) {
    const Json blank = card({{"editable", true}, {"revision", 1}, {"body", "  \n "}});
    const Json noCard = {{"replyText", "hi"}};
    const Json bodyless = card({{"editable", true}, {"revision", 1}}, false);
    frame.check("directEdit.an-editable-body-opens-as-a-box", Surface::draftOpensEditable(editable));
    frame.check("directEdit.a-card-main-did-not-mark-editable-stays-a-preview", !Surface::draftOpensEditable(preview));
    frame.check("directEdit.a-bodyless-card-never-becomes-a-dead-editor", !Surface::draftOpensEditable(blank) &&
                                                                              !Surface::draftOpensEditable(noCard) &&
                                                                              !Surface::draftOpensEditable(bodyless));
    frame.check("directEdit.a-capped-body-never-opens-as-a-box", !Surface::draftOpensEditable(capped));
}

// Tests both presence and absence, since a box drawn over a leftover preview or edit button would
// pass a test of presence alone. A capped card must also lose "send", while the preview that is
// merely not editable keeps it.
void openedLayouts(Frame& frame, const Json& editable, const Json& preview, const Json& capped) {
    const Layout cap = openedAsTheSurfaceWould(frame, capped);
    frame.check("directEdit.a-capped-card-is-a-preview-with-no-send-no-edit-and-the-hint",
                cap.has("draftPreview") && cap.has("draftCappedHint") && !cap.has("editField") && !cap.has("edit") &&
                    !cap.has("send"));
    const Layout box = openedAsTheSurfaceWould(frame, editable);
    frame.check("directEdit.the-box-replaces-the-preview-and-the-edit-button",
                box.has("editField") && box.has("send") && !box.has("draftPreview") && !box.has("edit"));
    const Layout pre = openedAsTheSurfaceWould(frame, preview);
    frame.check("directEdit.a-non-editable-card-is-unchanged",
                pre.has("draftPreview") && pre.has("edit") && pre.has("send") && !pre.has("editField"));
    const auto field = box.control("editField");
    // The greeting is far too short to fill a box, so this measures the minimum height: 48 points
    // with half a point of slack.
    frame.check("directEdit.a-short-draft-still-opens-a-writable-box", field && field->height >= 47.5);
}

// The key must depend on the turn and the revision but not on "busy". Turn "t1" at revision 1
// keeps its key while a send is under way; revision 2 or turn "t2" gets another. Without a card
// the key is empty.
void editorKeys(Frame& frame, const Json& editable) {
    const Json busy = card(withKey(editableDraft(), "busy", "send"));
    const Json saved = card(withKey(editableDraft(), "revision", 2));
    const std::string key = Surface::draftEditKeyFor("t1", editable);
    frame.check("directEdit.the-same-draft-keeps-one-key", Surface::draftEditKeyFor("t1", busy) == key);
    frame.check("directEdit.a-saved-revision-retires-the-local-rewrite", Surface::draftEditKeyFor("t1", saved) != key);
    frame.check("directEdit.a-new-turn-retires-it-too", Surface::draftEditKeyFor("t2", editable) != key);
    frame.check("directEdit.no-card-carries-no-key", Surface::draftEditKeyFor("t1", {{"replyText", "hi"}}).empty());
}

// Shows the order of fallback: "body" first, then "text", and the reply only when the draft has
// neither.
void prefill(Frame& frame, const Json& editable) {
    const Json legacy = {{"draft", {{"text", "legacy"}}}};
    const Json bodyless = card({{"editable", true}, {"revision", 1}}, false);
    frame.check("directEdit.the-box-prefills-from-the-body-main-sent", Surface::draftPrefill(editable, "reply") == greeting &&
                                                                           Surface::draftPrefill(legacy, "reply") == "legacy" &&
                                                                           Surface::draftPrefill(bodyless, "reply") == "reply");
}

} // namespace

// The capped card differs from the editable one by a single key, so a different answer can be
// traced to it. The payloads are passed on as const references, and the groups may run in any
// order.
void draftOpeningChecks(Frame& frame) {
    const Json editable = card(editableDraft());
    const Json preview = card({{"editable", false}, {"revision", 1}, {"body", "b"}});
    const Json capped = card(withKey(editableDraft(), "bodyCapped", true));
    openingField(frame);
    openingRules(frame, editable, preview, capped);
    openedLayouts(frame, editable, preview, capped);
    editorKeys(frame, editable);
    prefill(frame, editable);
}

void draftBusyChecks(Frame& frame) {
    // 12 bytes, a person.
    const Json base = {{"editable", true}, {"revision", 1}, {"body", "Hi Mara, ok."}};
    // A null argument means that "busy" is not set at all, so kind(Json()) describes an untouched
    // card and not one with a null value.
    const auto kind = [&](const Json& busy) {
        Json d = base;
        if (!busy.is_null()) d["busy"] = busy;
        return Surface::draftBusyKind({{"draft", d}});
    };
    frame.check("draftBusy.send-and-save-are-understood", kind("send") == "send" && kind("save") == "save");
    frame.check("draftBusy.an-untouched-card-is-not-busy", !kind(Json()).has_value());
    // An unknown word, a number in place of a string and a payload without a draft must each give
    // no value and not throw.
    frame.check("draftBusy.anything-else-leaves-the-card-live",
                !kind("wiping-the-disk") && !kind(7) && !Surface::draftBusyKind(Json::object()));
}

// nullopt stands for a box nobody has typed in, and an empty string for one that was cleared, so
// the two must not be merged: the first is clean, the second is unsaved work. The last argument
// tells whether a card is there, and false overrides the text.
void draftDirtyChecks(Frame& frame) {
    const std::string pushed = "Hi Mara.";
    frame.check("draftEdit.an-untouched-box-holds-nothing-unsaved", !Surface::draftEditIsDirty(std::nullopt, pushed, true));
    frame.check("draftEdit.text-identical-to-the-pushed-body-is-not-a-rewrite", !Surface::draftEditIsDirty(pushed, pushed, true));
    frame.check("draftEdit.one-changed-character-is-unsaved-work", Surface::draftEditIsDirty(pushed + "!", pushed, true));
    frame.check("draftEdit.an-emptied-box-is-unsaved-work-too", Surface::draftEditIsDirty(std::string(), pushed, true));
    frame.check("draftEdit.no-card-on-the-surface-is-never-dirty", !Surface::draftEditIsDirty(pushed + "!", pushed, false) &&
                                                                       !Surface::draftEditIsDirty(std::string(), pushed, false) &&
                                                                       !Surface::draftEditIsDirty(std::nullopt, pushed, false));
}

void draftCapChecks(Frame& frame) {
    // Has to equal the limit the surface applies; if that limit changes, the expectations here
    // change with it.
    constexpr std::size_t cap = 20000;
    // The arguments are the length in the box, the length of the selection and the length coming
    // in. The result is how much of the incoming text may land.
    const auto room = [](std::size_t l, std::size_t s, std::size_t n) { return Surface::draftEditCapRoom(l, s, n); };
    frame.check("draftEdit.the-cap-is-the-APIs-own-20000",
                room(0, 0, cap + 5) == cap && room(cap - 1, 0, 2) == 1 && room(cap, 0, 1) == 0);
    frame.check("draftEdit.an-edit-that-fits-lands-whole", room(100, 0, 40) == 40 && room(cap - 40, 0, 40) == 40);
    // With 19,990 in the box, 10 are left, so 10 of 40 are admitted.
    frame.check("draftEdit.an-overflowing-edit-is-trimmed-to-the-room-left",
                room(cap - 10, 0, 40) == 10 && room(cap - 1, 0, 2) == 1);
    frame.check("draftEdit.nothing-more-fits-into-a-full-box", room(cap, 0, 1) == 0 && room(cap, 0, 500) == 0);
    // A full box with 30 selected keeps 19,970, which leaves room for 30 of the 40. In the last
    // case the selection of 50 is longer than the text of 10; the lengths are unsigned, so a plain
    // 10 - 50 would wrap, yet the whole 5 must still be admitted.
    frame.check("draftEdit.replacing-a-selection-frees-its-room-first",
                room(cap, 30, 40) == 30 && room(cap, cap, cap) == cap && room(10, 50, 5) == 5);
}

} // namespace notch::selfcheck
