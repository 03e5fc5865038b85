// The reply's copy affordances on layouts and pure rules: the reply's control
// set, the copy chip's place, the selectable labels' padding, the copied text,
// the copy event, when a selection outlives a snapshot and which command keys
// become editing actions.
#include "notch-surface/layout/SharedFrames.h"
#include "notch-surface/selfcheck/Probes.h"
#include "notch-surface/selfcheck/ReplyRender.h"
#include "notch-surface/selfcheck/SelectionProbes.h"
#include "notch-surface/selfcheck/ThreadReplySections.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/view/FirstMouseTextView.h"
#include "platform/core/Text.h"
#include "platform/ui/Event.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace notch::selfcheck {

namespace {

using platform::Json;
using platform::Rect;

// 67 bytes: a person, a time and a deck walkthrough.
const std::string replySentence = "Priya runs the deck walkthrough at 4pm Thursday with the sales team";

// The order of the history rows matters: the vesk turn sits at index 1, and replyLayoutChecks
// looks it up as "hist.1.vesk". There is no "scrolled" key here, so a layout made from this
// payload is the resting reply. A check that wants the open thread sets that key on its own copy.
Json replyFixture() {
    return {{"replyText", replySentence},
            {"transcript", "what did Priya say"},
            {"history", Json::array({{{"who", "user"}, {"text", "did Priya send the deck?"}},
                                     {{"who", "vesk"}, {"text", "She sent the deck at 9."}}})},
            {"actionReceipt", "Moved to Thursday"},
            {"typeRow", true}};
}

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The open thread holds the reply as a document row, so the column is the resting reply body's.
bool sharesTheReplyColumn(const Layout& open, const Layout& resting, const std::string& rowKey) {
    // Lookups give optionals. A missing row, scroll area or body makes the result false, so the
    // check fails instead of reading an empty value.
    const auto row = open.threadRow(rowKey);
    const auto scroll = open.control("threadScroll");
    const auto body = resting.control("replyBody");
    // A row's x is relative to the scroll area, so scroll->x is added before it is compared with
    // the body. Widths must agree to within 0.01, while the left edge may differ by up to 0.6.
    return row && scroll && body && std::abs(row->width - body->width) < 0.01 && std::abs(row->x + scroll->x - body->x) <= 0.6;
}

void replyLayoutChecks(Frame& frame, const Layout& l) {
    frame.note("copy.reply-fingerprint", {{"fp", layoutFingerprint(l)}});
    std::vector<std::string> names;
    for (const auto& [key, rect] : l.controls) names.push_back(key);
    // The comparison with this list is ordered as well as exact. The names stand in ascending
    // order, the order in which l.controls must yield them, so a new control has to be inserted at
    // its sorted place and not appended.
    const std::vector<std::string> pinned = {"escKey",    "escLabel",   "escUnit",   "notch",     "receipt",
                                             "replyBody", "transcript", "typeField", "typeSubmit"};
    frame.check("copy.reply-control-set-pinned", names == pinned);
    // The chip's rectangle is derived from the controls by replyCopyChipRect, so it must not turn
    // up among them. Lowercasing first lets the search catch a name such as "replyCopy" too.
    frame.check("copy.chip-is-not-a-layout-control", std::none_of(names.begin(), names.end(), [](const std::string& n) {
                    return lower(n).find("copy") != std::string::npos;
                }));
    const auto receipt = l.control("receipt");
    const auto body = l.control("replyBody");
    // Rounded up to a whole unit, this is the least height at which the receipt shows one full
    // line of the 13.5 serif.
    const double line = std::ceil(frame.tokens->serifFont(13.5).metrics().boundingHeight);
    frame.check("copy.receipt-frame-unmoved", receipt && body && receipt->height >= line && receipt->width == body->width &&
                                                  receipt->x == body->x && receipt->y == body->maxY() + 12);
    // The change is made to a fresh payload, so l stays the resting layout that the open one is
    // measured against.
    Json scrolled = replyFixture();
    scrolled["scrolled"] = true;
    const Layout open = layoutFor(frame, SurfaceState::reply, scrolled);
    frame.check("copy.history-row-shares-the-reply-column", sharesTheReplyColumn(open, l, "hist.1.vesk"));
    frame.check("copy.the-live-reply-shares-the-column-in-the-document", sharesTheReplyColumn(open, l, "live.vesk"));
}

void labelPaddingChecks(Frame& frame) {
    // With 6 units of padding above and below, this text gives a label at y 238 with height 28.
    // Undoing it gives y 244 and height 16 again. These values are exact in binary floating point,
    // so the checks can use == without a tolerance.
    const Rect text{199.5, 244, 504, 16};
    const Rect label = FirstMouseTextView::labelFrame(text);
    const Rect back{label.x, label.y + 6, label.width, std::max(0.0, label.height - 12)};
    frame.check("copy.label-padding-is-reversible", back == text);
    frame.check("copy.label-padding-is-symmetric", label.minY() < text.minY() && label.maxY() > text.maxY() &&
                                                       text.minY() - label.minY() == label.maxY() - text.maxY());
    frame.check("copy.label-padding-keeps-width", label.width == text.width && label.x == text.x);
}

// The chip is computed from the state, the resting controls and the width of its label. The same
// controls are passed throughout, so a difference in the result comes from the one argument a
// check varies.
void chipChecks(Frame& frame, const Layout& l) {
    using LayoutEngine::replyCopyChipRect;
    const auto chip = replyCopyChipRect(SurfaceState::reply, l.controls, 30);
    frame.check("copy.chip-exists-in-reply", chip.has_value());
    // The states are listed by hand, so a state added to SurfaceState is covered here only once it
    // is put in this array.
    const SurfaceState others[] = {SurfaceState::dormant, SurfaceState::hint,   SurfaceState::listening, SurfaceState::thinking,
                                   SurfaceState::error,   SurfaceState::notice, SurfaceState::notif};
    frame.check("copy.chip-absent-in-every-other-state", std::none_of(std::begin(others), std::end(others), [&](SurfaceState s) {
                    return replyCopyChipRect(s, l.controls, 30).has_value();
                }));
    // The state is right but the control map holds just the notch. The chip is placed against the
    // reply body, so without one there must be no rectangle at all.
    frame.check("copy.chip-absent-without-a-reply-body",
                !replyCopyChipRect(SurfaceState::reply, {{"notch", Rect{}}}, 30).has_value());
    const auto body = l.control("replyBody");
    frame.check("copy.chip-hugs-reply-top-right", chip && body && chip->maxX() == body->maxX() && chip->y == body->y);
    frame.check("copy.chip-fits-inside-reply",
                chip && body && rectContained(*body, *chip) && chip->minX() >= body->minX() && chip->maxY() <= body->maxY());
    frame.check("copy.chip-height-is-the-token", chip && chip->height == 17);
    // Going from 30 to 40 must widen the chip while maxX stays put, so growth runs leftwards from
    // the body's right edge.
    const auto wider = replyCopyChipRect(SurfaceState::reply, l.controls, 40);
    frame.check("copy.chip-grows-with-its-label", chip && wider && wider->width > chip->width && wider->maxX() == chip->maxX());
    // 9000 is meant to exceed any real label and force the cap. A body 400 wide, for example,
    // would allow a chip of at most 392.
    const auto capped = replyCopyChipRect(SurfaceState::reply, l.controls, 9000);
    frame.check("copy.chip-width-is-capped", capped && body && capped->width <= body->width - 8);
}

void copiedTextChecks(Frame& frame) {
    const Tokens& tokens = *frame.tokens;
    const TypoSpec typo = TypoSpec::from(Json::object(), tokens);
    // One sample carries both kinds of markup, bold markers and list dashes. No dash followed by a
    // space occurs outside the list markers, so finding "- " in the rendered text can only mean
    // that a marker was left in.
    const std::string markdown = "**Priya** moved it\n- deck review\n- 2pm";
    const std::string rendered(platform::trimWhitespaceAndNewlines(typo.replyAttributed(markdown, tokens, true)->string()));
    const auto has = [&](const char* piece) { return rendered.find(piece) != std::string::npos; };
    frame.check("copy.rendered-text-has-no-bold-markers", !has("**") && has("Priya"));
    frame.check("copy.rendered-text-has-no-bullet-source", !has("- ") && has("\u2022"));
    frame.check("copy.rendered-text-keeps-the-words", has("moved it") && has("deck review") && has("2pm"));
    const std::string plain = "Call Priya back at 4:30 about the deck.";
    // Text without markup must come through byte for byte, including the colon in 4:30 and the
    // final full stop.
    frame.check("copy.plain-reply-copies-verbatim", trimmedFullOf(typo, tokens, plain) == plain);
    frame.check("copy.rendered-text-is-trimmed", trimmedFullOf(typo, tokens, "  padded  \n") == "padded");
    frame.check("copy.event-name", std::string(Surface::copyEventName) == "copyReply");
    // The payload reports how long the copied text is, not the text itself: "thirteen char" is 8
    // letters, a space and 4 letters, so chars is 13. Requiring exactly two keys makes the check
    // fail if the text is ever added beside the count.
    const Json event = Surface::copyEventPayload("thirteen char", "reply");
    frame.check("copy.event-payload-shape", event.is_object() && event.size() == 2 && event.value("source", "") == "reply" &&
                                                event.contains("chars") && event["chars"].is_number_integer() &&
                                                event["chars"].get<int>() == 13);
}

// After the state, the arguments say whether something was selected, whether its control is still
// there and whether its text is unchanged. Each drop check turns one of them false and leaves the
// others true, so a failure points at one condition.
void survivalChecks(Frame& frame) {
    using S = SurfaceState;
    const auto survives = Surface::selectionSurvives;
    frame.check("copy.selection-survives-same-control-same-text", survives(S::reply, true, true, true));
    frame.check("copy.selection-predicate-is-state-agnostic",
                survives(S::reply, true, true, true) && survives(S::thinking, true, true, true) &&
                    survives(S::notice, true, true, true) && survives(S::notif, true, true, true));
    frame.check("copy.selection-drops-when-the-text-changed", !survives(S::reply, true, true, false));
    frame.check("copy.selection-drops-when-the-control-is-gone", !survives(S::reply, true, false, true));
    frame.check("copy.selection-drops-with-nothing-selected", !survives(S::reply, false, true, true));
    // All three conditions hold here, so dormant alone has to be enough to drop the selection.
    frame.check("copy.selection-drops-on-collapse-to-dormant", !survives(S::dormant, true, true, true));
    // The surface counts a selection by its range's length, as it does when it takes its memo.
    const platform::TextRange caret{5, 0};
    // The range {5, 0} has a position but no length, so length > 0 passes false as the second
    // argument, and the caret counts as nothing selected.
    frame.check("copy.caret-is-not-a-selection",
                !survives(S::reply, caret.length > 0, true, true) && !survives(S::thinking, caret.length > 0, true, true));
}

void editingKeyChecks(Frame& frame) {
    using namespace platform::ModifierFlags;
    // Comparing optionals means that a key with no action does not match and is not dereferenced.
    const auto is = [](unsigned mods, std::optional<std::string> chars, std::string_view action) {
        return keyEq(mods, chars) == std::optional<std::string_view>(action);
    };
    const auto none = [](unsigned mods, std::optional<std::string> chars) { return !keyEq(mods, chars).has_value(); };
    frame.check("copy.cmd-c-is-copy", is(command, "c", "copy:"));
    frame.check("copy.cmd-c-uppercase-is-copy", is(command, "C", "copy:"));
    frame.check("copy.cmd-a-is-select-all", is(command, "a", "selectAll:"));
    frame.check("copy.cmd-x-and-v-still-reach-the-draft-editor", is(command, "x", "cut:") && is(command, "v", "paste:"));
    // Caps lock adds its own bit to the modifiers, so keyEq has to ignore that bit; a plain
    // comparison of the whole mask with command would fail here.
    frame.check("copy.caps-lock-does-not-disarm-cmd-c", is(command | capsLock, "c", "copy:"));
    frame.check("copy.bare-c-is-not-a-shortcut", none(0, "c"));
    // Shift does disarm the shortcut, although an uppercase "C" with command alone is accepted.
    // The modifier bits decide this, not the case of the character.
    frame.check("copy.shift-cmd-c-is-not-copy", none(command | shift, "c"));
    frame.check("copy.other-cmd-keys-fall-through", none(command, "q") && none(command, "w") && none(command, "z"));
    // An event may carry no characters or an empty string, and both must end without an action.
    frame.check("copy.no-characters-is-not-a-shortcut", none(command, std::nullopt) && none(command, ""));
}

} // namespace

// The resting layout is computed once and passed as const to the two groups that read it. The
// other groups build their own inputs, so their order does not matter.
void copyChecks(Frame& frame) {
    const Layout l = layoutFor(frame, SurfaceState::reply, replyFixture());
    replyLayoutChecks(frame, l);
    labelPaddingChecks(frame);
    chipChecks(frame, l);
    copiedTextChecks(frame);
    survivalChecks(frame);
    editingKeyChecks(frame);
}

} // namespace notch::selfcheck
