// The compose row's static rules, pinned at their corners: which keys undo,
// redo, submit or edit; when the row holds the surface open and when the
// release clock runs; the 4,000-character cap; prefill and Command-Z recovery;
// how many rows a measured text takes and how the layout grows by whole lines.
#include "notch-surface/layout/SharedFrames.h"
#include "notch-surface/selfcheck/Probes.h"
#include "notch-surface/selfcheck/Sections.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/view/NotchWindow.h"
#include "notch-surface/wire/Typography.h"
#include "platform/ui/Event.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace notch::selfcheck {

namespace {

namespace M = platform::ModifierFlags;
using W = NotchWindow;
using S = SurfaceState;

// Written out as a number so that a change to Surface::composeCharCap fails the checks below
// instead of moving them along with it.
constexpr std::size_t cap = 4'000;

// No selector at all counts as a mismatch, so a key that routes nowhere fails its check without an
// empty optional being read.
bool selects(std::optional<std::string_view> selector, std::string_view expected) { return selector && *selector == expected; }

// Caps Lock sets its own flag and turns the character into a capital Z, and the function flag can
// come along too; neither may hide the shortcut. The last test keeps Command-Z out of the editing
// map, so the two routes cannot both claim the key.
bool keysRecogniseUndo() {
    return W::isComposeUndo(M::command, "z") && W::isComposeUndo(M::command | M::capsLock, "Z") &&
           W::isComposeUndo(M::command | M::function, "z") && !W::editingSelector(M::command, "z");
}

// Command is down in all three, so the one added modifier is what has to break the match.
// Shift-Command-Z in particular belongs to redo.
bool shiftedOrOptionedZIsNotRecovery() {
    return !W::isComposeUndo(M::command | M::shift, "z") && !W::isComposeUndo(M::command | M::option, "z") &&
           !W::isComposeUndo(M::command | M::control, "z");
}

// Shift alone separates the two selectors, and the redo case passes the capital Z that Shift
// produces. With Option added, or with no modifier, no selector may come back.
bool undoRedoRoute() {
    return selects(W::undoRedoSelector(M::command, "z"), "undo:") &&
           selects(W::undoRedoSelector(M::command | M::shift, "Z"), "redo:") &&
           !W::undoRedoSelector(M::command | M::option, "z") && !W::undoRedoSelector(0, "z");
}

bool holdsAsStated(bool focused, bool hasText, bool holds) { return Surface::composeHolds(focused, hasText) == holds; }

bool arms(bool holds, bool focused, bool autoUntouched) { return Surface::composeHoldTimeoutArms(holds, focused, autoUntouched); }

// The payload is written out as JSON text and parsed back, so the checks read what survives the
// wire and not the object in memory. If writing or parsing fails, the result is an empty object,
// which then fails on its missing keys.
platform::Json composeStateRead(bool focused, bool hasText) {
    auto text = platform::writeJson(Surface::composeStatePayload(focused, hasText));
    auto back = text ? platform::parseJsonLine(*text) : std::nullopt;
    return back && back->is_object() ? *back : platform::Json::object();
}

// A missing key and a value of another type both give false, so a 1 sent in place of true does not
// pass.
bool boolIs(const platform::Json& object, const char* key, bool value) {
    auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>() == value;
}

// The third argument is pinned to true and the last to false; the checks built on this vary the
// state, the visibility, the draft and the stash.
bool recoverable(S state, bool visible, bool draftEmpty, bool stashed) {
    return Surface::composeRecoverEligible(state, visible, true, draftEmpty, stashed, false);
}

} // namespace

void composeKeyAndCapChecks(Frame& frame) {
    frame.check("compose.cmd-z-is-recognised-outside-the-editing-map", keysRecogniseUndo());
    frame.check("compose.a-shifted-or-optioned-z-is-not-the-recovery-shortcut", shiftedOrOptionedZIsNotRecovery());
    frame.check("compose.cmd-z-and-shift-cmd-z-route-to-ordinary-undo-redo", undoRedoRoute());
    // Return sends a carriage return and the keypad's Enter sends \x03; a line feed has to count
    // as well.
    frame.check("compose.cmd-return-is-a-submit", W::isCommandSubmit(M::command, "\r") &&
                                                      W::isCommandSubmit(M::command, "\x03") &&
                                                      W::isCommandSubmit(M::command, "\n"));
    frame.check("compose.only-plain-command-return-submits",
                !W::isCommandSubmit(0, "\r") && !W::isCommandSubmit(M::command | M::shift, "\r") &&
                    !W::isCommandSubmit(M::command | M::option, "\r") && !W::isCommandSubmit(M::command | M::control, "\r"));
    frame.check("compose.cmd-return-is-not-in-the-editing-map",
                !W::editingSelector(M::command, "\r") && !W::isCommandSubmit(M::command, "c"));

    frame.check("compose.a-focused-row-holds-the-surface-open", holdsAsStated(true, false, true));
    frame.check("compose.unsent-text-holds-it-open-after-focus-is-gone", holdsAsStated(false, true, true));
    frame.check("compose.an-empty-unfocused-row-holds-nothing", holdsAsStated(false, false, false));
    const platform::Json read = composeStateRead(false, true);
    frame.check("compose.the-composeState-payload-keeps-its-three-boolean-fields",
                read.size() == 3 && boolIs(read, "focused", false) && boolIs(read, "hasText", true) &&
                    boolIs(read, "holds", true));
    // The read above covers text without focus; these three cover the other combinations, so holds
    // is tested for every pair of the two inputs.
    frame.check("compose.the-payload-agrees-with-the-predicate-on-every-corner",
                boolIs(composeStateRead(false, false), "holds", false) && boolIs(composeStateRead(true, false), "holds", true) &&
                    boolIs(composeStateRead(true, true), "holds", true));
    frame.check("compose.a-row-held-by-text-alone-arms-the-release-clock", arms(true, false, false));
    frame.check("compose.a-USER-focused-row-is-never-put-on-a-clock", !arms(true, true, false));
    frame.check("compose.an-AUTO-focused-untouched-row-arms-the-release-clock", arms(true, true, true));
    // These are the same arguments as in the USER-focused check: once something is typed,
    // autoUntouched is false and the rule sees no difference between an auto-focused row and one
    // the user chose.
    frame.check("compose.a-typed-into-auto-row-holds-like-a-user-row", !arms(true, true, false));
    frame.check("compose.a-row-that-holds-nothing-needs-no-clock", !arms(false, false, false) && !arms(false, false, true));
    frame.check("compose.the-release-is-ten-minutes-not-ten-seconds", Surface::composeHoldTimeoutSec == 600);

    // The arguments are the row's length, the selected length and the incoming length; the result
    // is how much of the incoming text may land. An empty row offered 100,000 takes 4,000.
    frame.check("compose.the-cap-mirrors-mains-CAP_TYPED",
                Surface::composeCharCap == cap && Surface::composeCapRoom(0, 0, 100'000) == cap);
    frame.check("compose.an-edit-that-fits-lands-whole", Surface::composeCapRoom(100, 0, 50) == 50);
    frame.check("compose.an-edit-that-exactly-fills-the-row-lands-whole", Surface::composeCapRoom(3'990, 0, 10) == 10);
    frame.check("compose.an-overflowing-edit-is-trimmed-to-the-room-left", Surface::composeCapRoom(3'990, 0, 25) == 10);
    frame.check("compose.nothing-more-fits-into-a-full-row", Surface::composeCapRoom(cap, 0, 1) == 0);
    // The selection is removed before the room is counted: 4,000 less 30 leaves 3,970, so 30 of
    // the 40 incoming characters fit.
    frame.check("compose.replacing-a-selection-frees-its-room-first", Surface::composeCapRoom(cap, 30, 40) == 30);
    // A selection longer than the row counts as the whole row. With 10 characters and 500
    // selected, the room is 4,000 and not 4,490, and the largest std::size_t must not wrap the
    // arithmetic round either.
    frame.check("compose.a-nonsense-range-can-never-widen-the-cap",
                Surface::composeCapRoom(10, 500, 100'000) == cap &&
                    Surface::composeCapRoom(10, std::numeric_limits<std::size_t>::max(), 100'000) == cap);
}

void composeRecoveryAndRowChecks(Frame& frame) {
    // Three spaces are accepted too: the text is not trimmed before it is judged empty or not.
    frame.check("compose.a-prefill-fills-an-empty-row",
                Surface::composePrefillAccepted("", "the lost paragraph") && Surface::composePrefillAccepted("", "   "));
    frame.check("compose.a-prefill-never-overwrites-what-they-typed-since",
                !Surface::composePrefillAccepted("typed since", "the lost paragraph"));
    frame.check("compose.an-empty-prefill-is-not-a-restore", !Surface::composePrefillAccepted("", ""));

    frame.check("compose.cmd-z-recovers-only-an-empty-row-with-something-stashed", recoverable(S::reply, true, true, true));
    frame.check("compose.cmd-z-with-words-in-the-row-is-an-ordinary-undo", !recoverable(S::reply, true, false, true));
    frame.check("compose.cmd-z-with-nothing-stashed-is-an-ordinary-undo", !recoverable(S::reply, true, true, false));
    // One condition is broken at a time, with an empty row and a full stash throughout: first the
    // state, dormant and then hint, and last the visibility.
    frame.check("compose.cmd-z-never-reaches-past-a-dormant-or-hidden-surface", !recoverable(S::dormant, true, true, true) &&
                                                                                    !recoverable(S::hint, true, true, true) &&
                                                                                    !recoverable(S::reply, false, true, true));

    const double lh = 21;
    const double inf = std::numeric_limits<double>::infinity();
    frame.check("compose.an-empty-row-is-one-line", Surface::composeRowsFor(0, lh) == 1 && Surface::composeRowsFor(lh, lh) == 1);
    // Half a point of slack absorbs measuring noise: with a 21-point line, 21.5 is still one row
    // and 21.6 is two.
    frame.check("compose.a-full-single-line-does-not-twitch-to-two",
                Surface::composeRowsFor(lh + 0.5, lh) == 1 && Surface::composeRowsFor(lh + 0.6, lh) == 2);
    frame.check("compose.two-lines-of-glyphs-are-two-rows", Surface::composeRowsFor(2 * lh, lh) == 2);
    frame.check("compose.the-row-stops-growing-at-the-cap",
                Surface::composeRowsFor(4 * lh, lh) == 4 && Surface::composeRowsFor(40 * lh, lh) == 4);
    // A division by a zero line height, or a NaN or an infinity turned into an integer, would give
    // no usable count, so each of these answers one row. A line height of 0.5 is refused as well,
    // where plain division would give 200 rows.
    frame.check("compose.a-nonsense-measurement-falls-back-to-one-row",
                Surface::composeRowsFor(std::nan(""), lh) == 1 && Surface::composeRowsFor(inf, lh) == 1 &&
                    Surface::composeRowsFor(-40, lh) == 1 && Surface::composeRowsFor(100, 0.5) == 1 &&
                    Surface::composeRowsFor(100, 0) == 1);

    frame.check("compose.a-payload-that-never-mentions-rows-is-one-row",
                LayoutEngine::composeRows(platform::Json::object()) == 1 &&
                    LayoutEngine::composeRows({{"replyText", "hi"}}) == 1);
    // The count comes from a payload, so it is held to the range 1 to 4, and a value that is no
    // number reads as one row.
    frame.check("compose.a-hostile-row-count-is-clamped", LayoutEngine::composeRows({{"composeRows", 900}}) == 4 &&
                                                              LayoutEngine::composeRows({{"composeRows", -4}}) == 1 &&
                                                              LayoutEngine::composeRows({{"composeRows", "lots"}}) == 1);

    const platform::Json one = {{"replyText", "hello"}, {"typeRow", true}};
    platform::Json three = one;
    three["composeRows"] = 3;
    const Layout l1 = layoutFor(frame, S::reply, one);
    const Layout l3 = layoutFor(frame, S::reply, three);
    // Asked of the engine so that the expected growth follows the tokens; the two checks below use
    // it as the height of one added row.
    const double line = LayoutEngine::composeLineHeight(21, TypoSpec::from({{"typeRow", true}}, *frame.tokens), *frame.tokens);
    // A missing control gives NaN, and a comparison with NaN is false, so the check fails where a
    // zero might have matched.
    auto height = [](const Layout& layout, const char* key) {
        auto rect = layout.control(key);
        return rect ? rect->height : std::nan("");
    };
    // The first row is already in l1, so three rows add two lines. Without the test for a positive
    // line, a line height of zero would let a field that never grew pass.
    frame.check("compose.three-rows-is-two-extra-line-boxes-of-field",
                line > 0 && std::fabs(height(l3, "typeField") - height(l1, "typeField") - 2 * line) < 0.5);
    frame.check("compose.the-panel-grows-by-exactly-what-the-row-took",
                std::fabs(l3.bar.height - l1.bar.height - 2 * line) < 0.5);
    auto submit = l3.control("typeSubmit");
    auto field = l3.control("typeField");
    // The button's bottom edge may not pass the field's bottom edge by more than half a point.
    frame.check("compose.growing-the-row-does-not-move-the-send-button-off-it",
                submit && field && submit->y + submit->height <= field->y + field->height + 0.5);
    frame.check("compose.growing-the-row-leaves-the-answer-where-it-was", l3.control("replyBody") == l1.control("replyBody"));
}

} // namespace notch::selfcheck
