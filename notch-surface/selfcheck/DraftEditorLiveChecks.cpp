// The open draft editor of a live surface across rebuilds: a rewrite, its caret
// and a half-typed input-method word survive a snapshot of the same revision, a
// discard brings back the pushed body and a new revision retires the editor.
#include "notch-surface/selfcheck/EditorProbes.h"
#include "notch-surface/selfcheck/LiveFixtures.h"
#include "notch-surface/selfcheck/ThreadReplySections.h"
#include "notch-surface/surface/DraftEditTextView.h"
#include "notch-surface/surface/Surface.h"
#include "platform/core/Utf8.h"

#include <algorithm>
#include <memory>
#include <string>

namespace notch::selfcheck {

namespace {

using platform::Json;

// The order is the order of the checks below, because failFrom fails a tail of this list by index.
// A new name has to go where its check runs.
const char* const editorNames[] = {"directEdit.a-rewrite-survives-the-rebuild-a-snapshot-causes",
                                   "directEdit.same-draft-revision-keeps-the-editor-instance",
                                   "directEdit.same-draft-revision-keeps-marked-text",
                                   "directEdit.same-draft-revision-keeps-the-editor-clickable",
                                   "directEdit.a-discard-restores-the-draft-main-pushed",
                                   "directEdit.a-new-draft-revision-retires-the-editor-instance"};

// Every check from `from` on fails: the editor they would read is missing.
void failFrom(Frame& frame, int from) {
    // The bound 6 is the length of editorNames written by hand, so it must follow the list.
    // failFrom(frame, 4) fails the last two names.
    for (int i = from; i < 6; ++i) frame.check(editorNames[i], false);
}

std::shared_ptr<DraftEditTextView> editorOf(const Surface& s) { return s.editors().editField; }

} // namespace

void liveDraftEditorChecks(Frame& frame) {
    auto& live = liveFixtures(frame);
    Surface& s = pearlSurface(live);
    auto editor = editorOf(s);
    if (!editor) return failFrom(frame, 0);

    const std::string rewrite = "Hey Maya, moving this to 4pm instead. Typed by hand.";
    editor->setString(rewrite);
    // The caret is an empty selection after the last character, counted in UTF-16 units rather
    // than bytes.
    editor->setSelectedRange({platform::utf16Length(rewrite), 0});
    s.rebuildControls();
    // The editor is fetched again because a rebuild may put another one in its place. This first
    // check asks only about text and caret; identity comes next.
    editor = editorOf(s);
    if (!editor) return failFrom(frame, 0);
    frame.check(editorNames[0],
                editor->string() == rewrite && editor->selectedRange().location == platform::utf16Length(rewrite));

    const auto* box = editor->enclosingScrollView();
    // The clamp to the text's length keeps the range valid for text shorter than two units.
    editor->setSelectedRange({0, std::min<std::size_t>(2, platform::utf16Length(editor->string()))});
    const bool marked = markTwoCharacters(*editor);
    s.rebuildControls();
    const auto after = editorOf(s);
    if (!after) return failFrom(frame, 1);
    const bool same = after == editor && after->enclosingScrollView() == box;
    // Two missing scroll views would compare equal, so box itself must exist too.
    frame.check(editorNames[1], same && box);
    frame.check(editorNames[2], marked && after == editor && after->hasMarkedText());
    frame.check(editorNames[3], editorTakesClicks(s, *after));

    s.resetDraftEdit();
    s.rebuildControls();
    editor = editorOf(s);
    if (!editor) return failFrom(frame, 4);
    // After the reset the text must equal the prefill computed from the snapshot, so the typed
    // rewrite has to be gone.
    frame.check(editorNames[4], editor->string() == Surface::draftPrefill(s.snapshot().payload, s.snapshot().replyText));

    Json payload = s.snapshot().payload;
    payload["draft"]["revision"] = 2;
    payload["draft"]["body"] = "Hi Maya, moving the walkthrough to 4pm ok";
    // The turn stays the same and seq steps past the last one used, so the push is an update of
    // this turn with revision 2.
    s.handle({{"t", "view"},
              {"epoch", 1},
              {"turnId", "ink-pearl"},
              {"seq", ++live.pearlSeq},
              {"state", "reply"},
              {"payload", payload}});
    // The local pointer keeps the old editor alive, so a new one cannot reuse its address and pass
    // for it.
    frame.check(editorNames[5], editorOf(s) != editor);
}

} // namespace notch::selfcheck
