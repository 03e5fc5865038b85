// The live compose row, driven the way a user drives it: a paste into an
// unfocused row and a paragraph pasted over a selection, rebuilds and same-turn
// snapshots under a typing user, the drawn send disc at one row and on a grown
// row, a paste past the ceiling, real Command-V, Command-Z and Shift-Command-Z
// through the window, and the queued-message and Escape recovery path. The
// surface is the one the click-through timer checks made.
#include "notch-surface/selfcheck/ComposeFeeders.h"
#include "notch-surface/selfcheck/ComposeRowProbes.h"
#include "notch-surface/selfcheck/ComposeRowSections.h"
#include "notch-surface/selfcheck/HostSurface.h"
#include "notch-surface/selfcheck/LiveFixtures.h"
#include "notch-surface/selfcheck/PasteProbes.h"
#include "notch-surface/selfcheck/RideSurface.h"
#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/NotchWindow.h"
#include "platform/ui/Button.h"
#include "platform/ui/Event.h"
#include "platform/ui/Pasteboard.h"

#include <cmath>
#include <optional>
#include <string>

namespace notch::selfcheck {

namespace {

using platform::Json;
using platform::Rect;

const std::string question = "Where is Ana?";
const std::string answer = "Ana is at 10am.";
// Four lines with the third one empty: a paste that folds blank lines or turns newlines into
// spaces cannot reproduce it.
const std::string paragraph = "first line\nsecond line\n\nfourth after a blank";
// Compared with the draft's size in bytes and with the view's length. The two agree here because
// the text pasted to reach it is plain ASCII.
constexpr std::size_t ceiling = 4'000;

Json askedPayload() { return {{"transcript", question}, {"replyText", answer}, {"typeRow", true}}; }

// An empty reply with `pending` set is a turn that has started and has no answer yet; `typeRow`
// keeps the compose row asked for.
Json queuedTurn(const std::string& transcript) {
    return {{"transcript", transcript}, {"replyText", ""}, {"pending", true}, {"typeRow", true}};
}

// The compose surface and the cell its views are numbered from.
struct Row {
    // Both members are references into the live fixtures, so every `Row` made for the run drives
    // the same surface and carries on the same numbering.
    Surface& s;
    int& seq;

    // Looked up anew on each call and not stored, because rebuilding the controls may replace the
    // view. It is null while there is no row, so callers test it first.
    ComposeTextView* view() const { return s.composeField(); }
    NotchWindow& window() const { return SurfaceLabAccess::window(s); }
    const std::string& draft() const { return s.compose().composeDraft; }
    bool focused() const { return s.compose().composeFocused; }
    void feed(const std::string& turn, const Json& payload) { push(s, seq, turn, payload); }
    std::optional<Rect> control(const char* key) const { return s.snapshot().layout.control(key); }
    // The row holds `text`, selected whole, with the keyboard, and the compose board `pasted`.
    void pasteOverAll(const std::string& pasted) {
        // Without a row nothing is pasted and nothing is reported here; the caller's check of the
        // draft is what fails.
        if (!view()) return;
        takeKeys(s);
        view()->selectAll();
        putOnComposeBoard(pasted);
        s.pasteIntoCompose(*view(), composeBoard());
    }
    // Types at the caret, as the keys would.
    void type(const std::string& text) {
        // Insertion replaces the current selection, so place the caret first when text is to be
        // added and not overwritten.
        if (auto* field = view()) field->insertText(text, field->selectedRange());
    }
};

// Takes over the surface an earlier section left, with its state, and makes one when there is
// none. A surface made here has had no geometry, config or turn until `liveComposeRowOpening`
// feeds it.
Row composeRow(Frame& frame) {
    LiveFixtures& live = liveFixtures(frame);
    if (!live.composeRow) live.composeRow = live.machine.makeSurface();
    return {*live.composeRow, live.composeSeq};
}

// The disc's frame in the content's coordinates, when the row drew one.
std::optional<Rect> drawnDisc(Surface& s) {
    // Finds the button in the view tree instead of asking the layout, so that the drawn place can
    // be held against the planned one. Conversion to the content view puts both in the same
    // coordinates.
    FlippedView& content = SurfaceLabAccess::content(s);
    platform::Button* disc = csSendDisc::walk(content);
    if (!disc) return std::nullopt;
    return disc->convertTo(disc->bounds(), &content);
}

// A missing value is written as -1 in the notes, which keeps it apart from a real position or
// height.
double tenthOr(std::optional<double> value) { return value ? rounded(*value, 1) : -1; }
std::optional<double> midY(const std::optional<Rect>& r) { return r ? std::optional(r->midY()) : std::nullopt; }
std::optional<double> height(const std::optional<Rect>& r) { return r ? std::optional(r->height) : std::nullopt; }

// False when either rectangle is missing, so a caller may read through both once this has returned
// true.
bool centredOn(const std::optional<Rect>& disc, const std::optional<Rect>& on) {
    return disc && on && std::fabs(disc->midY() - on->midY()) < 0.01;
}

// Leaves the row focused and holding the four-line paragraph, which the snapshot, disc and
// grown-row checks then work on.
void armingChecks(Frame& frame, Row& row) {
    frame.check("compose.the-row-is-a-text-view-that-can-hold-a-paragraph",
                row.view() && row.view()->isEditable() && !row.view()->isFieldEditor);
    const std::string pasted = "pasted from another app";
    putOnComposeBoard(pasted);
    const bool armed = row.s.armComposeForPaste(composeBoard(), std::nullopt);
    frame.check("paste.cmd-v-arms-an-unfocused-row-and-lands-the-text", armed && row.draft() == pasted);
    frame.check("paste.arming-focused-the-row", row.focused() && rowHasKeys(row.s));
    // The same call that succeeded above must now return false: the row has the keyboard, and a
    // second arming would paste the text twice, once here and once through the ordinary paste.
    frame.check("paste.a-focused-row-is-left-to-appkit", !row.s.armComposeForPaste(composeBoard(), std::nullopt));

    row.pasteOverAll(paragraph);
    frame.check("paste.a-multiline-paste-keeps-every-newline", row.draft() == paragraph);
    frame.check("paste.the-view-holds-what-the-draft-holds", row.view() && row.view()->string() == paragraph);
}

void snapshotChecks(Frame& frame, Row& row) {
    // Position 5 lies inside "first line", so a caret thrown back to the start or to the end after
    // the rebuild is noticed.
    if (auto* view = row.view()) caretAt(*view, 5);
    const std::string before = row.view() ? row.view()->string() : std::string();
    row.s.rebuildControls();
    frame.check("compose.the-typed-text-survives-a-bare-rebuild", row.view() && row.view()->string() == before);
    frame.check("compose.the-caret-survives-a-bare-rebuild", row.view() && row.view()->selectedRange().location == 5);

    Json moved = askedPayload();
    // Swaps the full stop for a longer tail, giving "Ana is at 10am — moved from 3.", so that the
    // reply really changes under the typing user.
    moved["replyText"] = answer.substr(0, answer.size() - 1) + " \u2014 moved from 3.";
    moved["actionReceipt"] = "Sent";
    // The id must be the `c1` of the opening, since a different id would start a new turn and test
    // another rule.
    row.feed("c1", moved);
    frame.check("compose.the-typed-text-survives-a-snapshot-on-the-same-turn", rowHolds(row.s, before));
    frame.check("compose.a-snapshot-mid-compose-does-not-revoke-key-focus", row.focused() && row.window().allowKey);
}

// Has to run before `grownRowChecks`. The draft already holds four lines, but `composeRows` is
// still 1 until `performComposeRowSync` is called there.
void oneRowDiscChecks(Frame& frame, Row& row) {
    const auto disc = drawnDisc(row.s);
    const auto slot = row.control("typeSubmit");
    const auto field = row.control("typeField");
    frame.note("compose.drawn-send-disc-one-row", {{"discMidY", tenthOr(midY(disc))},
                                                   {"discH", tenthOr(height(disc))},
                                                   {"slotMidY", tenthOr(midY(slot))},
                                                   {"rowMidY", tenthOr(midY(field))},
                                                   {"rowH", tenthOr(height(field))}});
    // `centredOn` comes first because it proves that both rectangles exist before their heights
    // are read. The slot must also be taller than the disc, so the two cannot be the same frame.
    frame.check("compose.the-drawn-send-disc-is-centred-in-its-slot", centredOn(disc, slot) && slot->height > disc->height);
    frame.check("compose.the-drawn-send-disc-is-centred-on-a-one-row-entry",
                field && field->height == 54 && row.s.compose().composeRows == 1 && centredOn(disc, field));
}

// Gives nothing when the key is absent or not a whole number. Compared with a row count, that is
// simply unequal, so the check fails without a special case.
std::optional<int> payloadRows(const Surface& s) {
    const Json& payload = s.snapshot().payload;
    auto found = payload.find("composeRows");
    if (found == payload.end() || !found->is_number_integer()) return std::nullopt;
    return found->get<int>();
}

void grownRowChecks(Frame& frame, Row& row) {
    // This call is what turns the pasted paragraph into a taller row; the layout and payload read
    // below are those it leaves behind.
    const bool grew = row.s.performComposeRowSync();
    const int rows = row.s.compose().composeRows;
    const ComposeTextView* view = row.view();
    frame.note("compose.paste", {{"grew", grew},
                                 {"rows", rows},
                                 {"used", tenthOr(view ? std::optional(view->usedTextHeight()) : std::nullopt)},
                                 {"lineBox", tenthOr(view ? std::optional(view->lineBoxHeight()) : std::nullopt)},
                                 {"payload", payloadRows(row.s).value_or(-1)}});
    // Three places must agree: the sync reports growth, the compose state counts at least two
    // rows, and the snapshot's payload carries that same count.
    frame.check("compose.a-pasted-paragraph-stands-the-row-up-taller", grew && rows >= 2 && payloadRows(row.s) == rows);
    const auto field = row.control("typeField");
    const auto slot = row.control("typeSubmit");
    frame.check("compose.the-grown-row-is-published-into-the-live-layout", field && field->height > 30);
    frame.check("compose.the-send-button-is-a-30pt-square-even-on-a-grown-row", slot && slot->width == 30 && slot->height == 30);
    // The slot's lower edge lies 12 points above the row's. With a row ending at 200, the slot
    // must end at 188, give or take half a point.
    frame.check("compose.the-send-button-sits-at-the-bottom-of-a-grown-row",
                slot && field && std::fabs(slot->maxY() - (field->maxY() - 12)) < 0.5);

    const auto disc = drawnDisc(row.s);
    frame.note("compose.drawn-send-disc-grown", {{"rows", rows},
                                                 {"discMidY", tenthOr(midY(disc))},
                                                 {"slotMidY", tenthOr(midY(slot))},
                                                 {"rowMidY", tenthOr(midY(field))},
                                                 {"rowH", tenthOr(height(field))}});
    // On a one-row entry the disc shares the row's middle; here it must lie more than a point
    // below it, since y grows downwards. Without at least two rows the comparison would mean
    // nothing.
    frame.check("compose.the-drawn-send-disc-rides-the-bottom-of-a-grown-row",
                rows >= 2 && centredOn(disc, slot) && field && field->midY() + 1 < disc->midY());
}

void ceilingChecks(Frame& frame, Row& row) {
    // Of 6,000 characters pasted, 4,000 must remain, both in the draft and in the view. If just
    // one were trimmed, the two would drift apart at the next edit.
    row.pasteOverAll(std::string(6'000, 'x'));
    frame.check("compose.a-paste-past-the-ceiling-is-trimmed-to-the-ceiling",
                row.draft().size() == ceiling && row.view() && row.view()->length() == ceiling);
    frame.check("compose.the-row-says-so-instead-of-truncating-in-silence",
                row.s.whispers().composeText == "4,000 character limit");
    // With the caret at the end and nothing selected, the typed character would be a pure
    // addition. Over a selection it would replace text and could fit under the ceiling.
    if (auto* view = row.view()) caretAt(*view, view->length());
    row.type("y");
    frame.check("compose.a-full-row-takes-no-more-characters", row.draft().size() == ceiling);
}

// The real key path pastes from the general pasteboard: it is the process's
// own, and the string it held before is put back.
bool realCommandV(Row& row, const std::string& text) {
    platform::Pasteboard& general = platform::Pasteboard::general();
    const auto kept = general.string();
    general.clearContents();
    general.setString(text);
    // The event is handled before this returns, so the pasteboard can be restored straight
    // afterwards. `handled` is kept until then so that restoring happens whatever the outcome.
    const bool handled = commandKey(row.s, platform::KeyCode::v, "v", "v");
    general.clearContents();
    // A board that held no string stays empty, which is not the same as holding an empty string.
    if (kept) general.setString(*kept);
    return handled;
}

void keyPathChecks(Frame& frame, Row& row) {
    // Undoes what the ceiling checks left: the full draft, the limit message and its chip, and the
    // focus. Both the window's first responder and the surface's own flag are reset, so that
    // Command-V meets a truly unfocused row.
    row.s.clearCompose();
    SurfaceLabAccess::whispers(row.s).composeText.clear();
    row.s.syncWhisperChips();
    row.window().makeFirstResponder(nullptr);
    row.s.setComposeFocused(false);
    const std::string typed = "through the real key path";
    const bool handled = realCommandV(row, typed);
    frame.check("paste.a-real-cmd-v-event-reaches-the-compose-row",
                handled && row.focused() && rowHasKeys(row.s) && row.draft() == typed);
    row.s.clearCompose();

    LiveFixtures& live = liveFixtures(frame);
    // Given geometry but no turn, this surface has no compose row, so arming has nothing to focus
    // and must refuse.
    auto bare = live.machine.makeSurface();
    bare->handle(surfaceGeometryMessage(982));
    frame.check("paste.a-surface-with-no-compose-row-arms-nothing",
                !bare->composeField() && !bare->armComposeForPaste(composeBoard(), std::nullopt));
    // Off the keyboard first, so only the hidden surface can refuse the arm.
    row.window().makeFirstResponder(nullptr);
    frame.check("paste.a-hidden-surface-arms-nothing-even-with-a-row",
                row.view() && !row.s.armComposeForPaste(composeBoard(), false));

    // Two flavours of one copy: a caption, and image data that is no more than a header line. The
    // draft was cleared above, so it must end up equal to the caption, with nothing added for the
    // picture.
    FlavourList captioned = {{std::string(platform::UniformType::plainText), "the caption under the figure"},
                             {"com.adobe.encapsulated-postscript", "%!PS-Adobe-3.0"}};
    if (auto* view = row.view()) row.s.pasteIntoCompose(*view, flavors(captioned, composeBoard()));
    frame.check("paste.an-unspoolable-image-flavour-still-pastes-the-text-beside-it",
                row.draft() == "the caption under the figure");
    row.s.clearCompose();
}

// One continuous story in which each step starts from the draft and recovery text the step before
// left, so steps cannot be reordered or dropped singly.
void recoveryChecks(Frame& frame, Row& row) {
    row.feed("queue-a", askedPayload());
    takeKeys(row.s);
    if (auto* view = row.view()) caretAt(*view, 0);
    row.type("queued B");
    row.s.typeFieldSubmitted();
    // No turn has been fed since the submit, so the row must have emptied itself without waiting
    // for an answer.
    frame.check("compose.submitting-a-queued-message-clears-the-row-locally", rowHolds(row.s, ""));

    row.type("unsent C");
    // The queued message now starts as a turn of its own while other text is being typed. The
    // draft must stay in the row and must not be moved into recovery either.
    row.feed("queue-b", queuedTurn("queued B"));
    frame.check("compose.a-queued-turn-start-does-not-delete-the-next-draft",
                rowHolds(row.s, "unsent C") && row.view()->isEditable() && row.s.keyFocus().composeRecovery.empty());

    // Focus goes back to the field before the key events, because undo travels through the window
    // to whatever holds the keyboard.
    if (auto* view = row.view()) row.s.beginKey(*view);
    const bool undone = commandKey(row.s, platform::KeyCode::z, "z", "z");
    frame.check("compose.a-real-cmd-z-event-undoes-the-live-compose-row", undone && rowHolds(row.s, ""));
    // Shift shows in two ways, the capital `Z` as the typed character and the final flag, while
    // the character without modifiers stays `z`.
    const bool redone = commandKey(row.s, platform::KeyCode::z, "Z", "z", true);
    frame.check("compose.a-real-shift-cmd-z-event-redoes-the-live-compose-row", redone && rowHolds(row.s, "unsent C"));

    // Escape moves the draft into `composeRecovery` and empties the row. The pending turn fed next
    // must leave that stash alone, so that the restore below can still bring back "unsent C".
    row.s.composeEscaped();
    frame.check("compose.escape-after-a-queued-turn-still-stashes-the-next-draft",
                row.draft().empty() && row.s.keyFocus().composeRecovery == "unsent C");
    row.feed("queue-c", queuedTurn("something else started"));
    frame.check("compose.a-later-turn-does-not-spend-escape-recovery",
                row.draft().empty() && row.s.keyFocus().composeRecovery == "unsent C");
    row.s.restoreComposeFromRecovery(std::nullopt);
    frame.check("compose.cmd-z-after-a-queued-turn-restores-the-escaped-next-draft", rowHolds(row.s, "unsent C"));
    row.s.clearCompose();

    const platform::View* field = row.view();
    // A missing request counts as not held even when the current holder is missing too, so two
    // nulls must not pass for a match. The last part is skipped when there is no row.
    frame.check("compose.a-caret-needs-a-row", !Surface::focusRequestIsHeld(nullptr, nullptr) &&
                                                   !Surface::focusRequestIsHeld(nullptr, field) &&
                                                   (!field || Surface::focusRequestIsHeld(field, field)));
}

} // namespace

void liveComposeRowOpening(Frame& frame) {
    Row row = composeRow(frame);
    // Restarts the numbering for this surface, then sends geometry, config and the first turn in
    // that order. `liveComposeRowChecks` relies on the `c1` turn fed here.
    row.seq = composeSeqStart;
    row.s.handle(surfaceGeometryMessage(982));
    row.s.handle(composeSurfaceConfig());
    row.feed("c1", askedPayload());
    frame.check("compose.the-reply-really-builds-a-compose-row", row.view() != nullptr);
}

// The order is part of the checks: the paste supplies the text for the snapshot and disc checks,
// the one-row disc is read before the row grows, and the ceiling message is cleared by the key
// path checks.
void liveComposeRowChecks(Frame& frame) {
    Row row = composeRow(frame);
    armingChecks(frame, row);
    snapshotChecks(frame, row);
    oneRowDiscChecks(frame, row);
    grownRowChecks(frame, row);
    ceilingChecks(frame, row);
    keyPathChecks(frame, row);
    recoveryChecks(frame, row);
}

} // namespace notch::selfcheck
