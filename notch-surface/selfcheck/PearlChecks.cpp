// The "pearl", "paper", "notice" and radius-tree checks on one live surface:
// on the light glass every ink the controls carry is dark (and the same walk
// finds light inks on black, so it is proven), four paint sites drawn to
// pixels contrast their panel the right way on both materials, the pearl
// accessors are flipped, paper paints its opaque light panel, and every layer
// corner stands on the radius ladder.
#include "notch-surface/selfcheck/ColourProbes.h"
#include "notch-surface/selfcheck/InkProbes.h"
#include "notch-surface/selfcheck/LiveFixtures.h"
#include "notch-surface/selfcheck/LivePanelSections.h"
#include "notch-surface/surface/DraftEditTextView.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/FirstMouseButton.h"
#include "notch-surface/view/MaterialView.h"
#include "notch-surface/view/NotchView.h"
#include "notch-surface/wire/MarkdownRenderer.h"
#include "platform/ui/Layer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace notch::selfcheck {

namespace {

using platform::Json;

// The set sorts the labels and folds duplicates, so a label shared by several controls is reported
// once. The size of the result is therefore no count of light inks; lightCount gives that. An
// empty result means no ink in the list read as light.
std::vector<std::string> lightLabels(const std::vector<InkEntry>& inks) {
    std::set<std::string> labels;
    for (const auto& ink : inks)
        if (lightNeutral(ink.colour)) labels.insert(ink.label);
    return {labels.begin(), labels.end()};
}

// Counts entries rather than labels: two light inks under one label count as two, where
// lightLabels would list one.
int lightCount(const std::vector<InkEntry>& inks) {
    return static_cast<int>(std::count_if(inks.begin(), inks.end(), [](const auto& i) { return lightNeutral(i.colour); }));
}

// Walks the live tree from the content view down, so the list describes the controls as they stand
// at this call. Call it again after a new view, a material change or an editing change.
std::vector<InkEntry> inksOf(Surface& surface) {
    std::vector<InkEntry> inks;
    collectInks(surface.content(), inks);
    return inks;
}

// Writes the flag straight into the snapshot, which by itself touches no control, so the layout
// and the controls are rebuilt here before anyone walks them. The flag stays as set until the next
// call; pearlInkWalk leaves it on and pearlInkFence turns it off.
void setEditing(Surface& s, bool editing) {
    SurfaceLabAccess::snapshot(s).editingDraft = editing;
    s.relayout(false, false, std::nullopt, true, false);
    s.rebuildControls();
}

} // namespace

// Must run before pearlInkFence on the same fixtures: it leaves the ink counts and the chip's fill
// in live.pearlWalk, which the fence compares with what it finds on solid. It also leaves the
// draft editor open.
void pearlInkWalk(Frame& frame) {
    LiveFixtures& live = liveFixtures(frame);
    Surface& s = pearlSurface(live);
    PearlWalk& walk = live.pearlWalk;
    inkFeed(s, live.pearlSeq, "pearl", false, pearlPayload(true));
    // Read before the next view is handled, because that view brings the other payload. The count
    // kept from this list is compared with a solid walk that is fed the same pearlPayload(true).
    const auto inks = inksOf(s);
    s.handle({{"t", "view"},
              {"epoch", 1},
              {"turnId", "ink-pearl"},
              {"seq", ++live.pearlSeq},
              {"state", "reply"},
              {"payload", pearlPayload(false)}});
    // The fill is copied now because the fence reads it after the surface has been switched to
    // solid. Without a chip or a layer nothing is stored here.
    if (auto* chip = s.reader().copyChip.get(); chip && chip->layer()) walk.chipFill = chip->layer()->backgroundColor();
    const auto offenders = lightLabels(inks);
    walk.pearlInks = static_cast<int>(inks.size());
    frame.note("pearl.ink-walk",
               {{"controls", s.content().subviews().size()}, {"inksRead", inks.size()}, {"offenders", offenders}});
    // The test for a non-empty list matters: a walk that read nothing would have no offenders
    // either, and would pass without having looked at anything.
    frame.check("pearl.the-built-controls-carry-no-cream-or-white-alpha-text", !inks.empty() && offenders.empty());

    setEditing(s, true);
    const auto editorInks = inksOf(s);
    walk.editorInks = static_cast<int>(editorInks.size());
    frame.check("pearl.the-open-draft-editor-types-in-dark-ink", !editorInks.empty() && lightCount(editorInks) == 0);
    const auto& field = s.editors().editField;
    auto* box = field ? field->enclosingScrollView() : nullptr;
    // Any missing link, be it the field, its scroll view, the layer or the fill, ends as an empty
    // optional, so the check below fails instead of dereferencing null.
    const auto boxFill = box && box->layer() ? box->layer()->backgroundColor() : std::nullopt;
    frame.check("pearl.the-draft-editors-own-box-is-a-dark-fill-on-the-light-panel",
                field && boxFill && field->textColor() && !lightNeutral(field->textColor()) && lum(boxFill) < 0.5);
}

void pearlInkFence(Frame& frame) {
    LiveFixtures& live = liveFixtures(frame);
    Surface& s = pearlSurface(live);
    PearlWalk& walk = live.pearlWalk;
    // The editor is closed before the feed because the pearl count was taken before it was opened;
    // leaving it open would compare two different sets of controls.
    setEditing(s, false);
    inkFeed(s, live.pearlSeq, "solid", true, pearlPayload(true));
    const auto solid = inksOf(s);
    frame.note("pearl.ink-walk-fence",
               {{"solidInks", solid.size()}, {"solidLightInks", lightCount(solid)}, {"editorInks", walk.editorInks}});
    // This gives the zero on pearl its meaning: the same walk over the same payload has to find at
    // least six light inks once the panel is dark.
    frame.check("pearl.the-walk-really-detects-cream-ink-when-it-is-there", lightCount(solid) >= 6);
    // Compares how many inks were read, not their labels or colours, so a walk that skipped
    // controls on one of the materials shows up here.
    frame.check("pearl.both-materials-build-the-same-controls", static_cast<int>(solid.size()) == walk.pearlInks);
    frame.check("pearl.the-hover-copy-chip-is-a-light-pill-on-the-light-panel", walk.chipFill && lum(walk.chipFill) > 0.8);
}

void paperInkChecks(Frame& frame) {
    LiveFixtures& live = liveFixtures(frame);
    Surface& s = pearlSurface(live);
    inkFeed(s, live.pearlSeq, "paper", false, pearlPayload(false));
    const auto inks = inksOf(s);
    const auto offenders = lightLabels(inks);
    frame.note("paper.ink-walk", {{"inksRead", inks.size()}, {"offenders", offenders}});
    frame.check("paper.the-built-controls-carry-no-cream-or-white-alpha-text", !inks.empty() && offenders.empty());
    const NotchView& view = s.view();
    // Alpha is compared with exactly 1, so a nearly opaque fill fails, while the luminance has a
    // margin of 0.02 below white.
    frame.check("paper.the-view-paints-the-opaque-light-panel", view.material == NotchMaterial::paper &&
                                                                    lum(view.tokens.surfaceFill()) > 0.98 &&
                                                                    view.tokens.surfaceFill().alpha == 1);
    frame.check("paper.no-effect-view-stands-behind-an-opaque-panel", s.materialView().isHidden());
}

void radiusTreeCheck(Frame& frame) {
    LiveFixtures& live = liveFixtures(frame);
    Surface& s = pearlSurface(live);
    struct Case {
        const char* state;
        Json payload;
    };
    // One view for each of four states, filled so that optional parts are built too: two
    // notification items, a notice with a chip and drop actions, and an error that can be retried.
    const Case cases[] = {
        {"reply", pearlPayload(false)},
        {"notif",
         {{"items", Json::array({{{"message", "Maya replied about the Q3 deck."}, {"at", "2m"}},
                                 {{"message", "Standup moved to 10:30."}, {"at", "25m"}}})}}},
        {"notice", {{"message", "1 file attached"}, {"chips", Json::array({"Q3 deck.pdf"})}, {"dropActions", true}}},
        {"error", {{"message", "Vesk could not reach the server."}, {"retryable", true}}},
    };
    std::vector<std::string> offenders;
    for (const auto& c : cases) {
        s.handle({{"t", "view"},
                  {"epoch", 1},
                  {"turnId", std::string("radii-") + c.state},
                  {"seq", ++live.pearlSeq},
                  {"state", c.state},
                  {"payload", c.payload}});
        // Walked inside the loop, since the next view puts another state on the same surface.
        // Offenders from all four trees collect in one list.
        walkRadii(s.content(), "content", offenders);
    }
    // Sorting has to come first because std::unique drops only neighbouring duplicates: a, b, a
    // would keep both a's, while a, a, b becomes a, b. A corner that is off the ladder in several
    // states is then noted once.
    std::sort(offenders.begin(), offenders.end());
    offenders.erase(std::unique(offenders.begin(), offenders.end()), offenders.end());
    frame.note("radius.tree-walk", {{"offLadder", offenders}});
    frame.check("radius.every-corner-the-surface-builds-stands-on-a-rung", offenders.empty());
}

void pearlNeutralInkCheck(Frame& frame) {
    const Tokens& pearl = pearlSurface(liveFixtures(frame)).tokens();
    // The test for a light surface comes first, so the check fails if the surface is on a dark
    // material. The near-zero saturation rules out a tinted ink, and the equalities pin the exact
    // shared values.
    frame.check("pearl.the-ink-is-the-registers-neutral-ink",
                pearl.isLightSurface() && saturation(pearl.inkColor()) < 0.01 && saturation(pearl.mutedColor()) < 0.01 &&
                    pearl.inkColor() == Tokens::lightInk() && pearl.mutedColor() == Tokens::lightMuted());
}

namespace {

// The alignment of the last text field that says the notice's words.
std::optional<platform::TextAlignment> noticeAlignment(const platform::View& view) {
    std::optional<platform::TextAlignment> found;
    if (const auto* field = dynamic_cast<const platform::TextField*>(&view)) {
        const std::string text = field->stringValue();
        // The whisper is matched by its opening words because its message goes on after them,
        // while the card's message has to match whole. Other text fields in the tree are passed
        // over.
        if (text.rfind("Vesk lives here now", 0) == 0 || text == "1 file attached") found = field->alignment;
    }
    // A match deeper down or in a later sibling replaces an earlier one, but a subtree without a
    // match leaves the earlier result alone.
    for (const auto& child : view.subviews())
        if (auto inner = noticeAlignment(*child)) found = inner;
    return found;
}

// The turn id is built from the number of keys in the payload: the whisper has one and becomes
// notice-1, the card has three and becomes notice-3. Payloads with equally many keys would share a
// turn.
std::optional<platform::TextAlignment> noticeAlignment(Surface& s, int& seq, const Json& payload) {
    s.handle({{"t", "view"},
              {"epoch", 1},
              {"turnId", "notice-" + std::to_string(payload.size())},
              {"seq", ++seq},
              {"state", "notice"},
              {"payload", payload}});
    return noticeAlignment(s.content());
}

} // namespace

void noticeAlignmentCheck(Frame& frame) {
    LiveFixtures& live = liveFixtures(frame);
    Surface& s = pearlSurface(live);
    const auto whisper = noticeAlignment(s, live.pearlSeq, {{"message", "Vesk lives here now — ⌥Space"}});
    // If no field matched, the optional is empty and compares unequal to the alignment, so a
    // notice that was never built fails too.
    bool ok = whisper == platform::TextAlignment::center;
    // The card is sent only after the whisper has passed, so a failing whisper also leaves the
    // surface showing it and the sequence one step shorter.
    if (ok) {
        const auto card = noticeAlignment(
            s, live.pearlSeq, {{"message", "1 file attached"}, {"chips", Json::array({"Q3 deck.pdf"})}, {"dropActions", true}});
        ok = card == platform::TextAlignment::natural;
    }
    frame.check("notice.the-whisper-is-centred-and-the-drop-card-is-not", ok);
}

} // namespace notch::selfcheck
