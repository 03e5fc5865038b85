// The draft card: its header, body, hint, send and sent looks, and the editor
// that survives rebuilds while it edits the same draft.
#include "notch-surface/surface/ControlBuilder.h"
#include "notch-surface/surface/DraftEditTextView.h"
#include "notch-surface/surface/Surface.h"

#include "notch-surface/layout/ReplyPlan.h"
#include "notch-surface/wire/LooseDictionary.h"
#include "notch-surface/wire/TextBuild.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>

namespace notch {

namespace {

using platform::FontWeight;
using platform::TextAlignment;

// Builds the draft card's controls from the rectangles the layout provides. buildDraftCard lays
// down the plate, the labels and the send button, then lets the editField rectangle decide between
// the editor and the edit button. The preview and the editor share draftScroll and the text size,
// while buildDraftEditor either refits the editor kept in editors_ or makes a new one. Both of its
// ways go through styleDraftEditor, so a kept editor and a new one look the same.
constexpr double cardRadius = 12;
constexpr double editorRadius = 8;
constexpr double sentRadius = 7;
constexpr double textSize = 13;
// Tall enough for any draft the editor holds.
constexpr double documentMaxHeight = 10'000'000;

// Unlike draftPrefill, which fills the editor, this has no fallback to the reply text, so a card
// without a draft previews nothing.
std::string draftText(const platform::Json* draft) {
    if (!draft) return {};
    if (auto body = stringOf(*draft, "body")) return *body;
    return textIn(*draft, "text");
}

std::shared_ptr<platform::ScrollView> draftScroll(const platform::Rect& rect) {
    auto scroll = std::make_shared<platform::ScrollView>(rect);
    // The scroll view paints nothing itself: the preview shows the card's plate, and the editor
    // colours the scroll view's layer.
    scroll->setDrawsBackground(false);
    scroll->hasVerticalScroller = true;
    scroll->autohidesScrollers = true;
    scroll->hasHorizontalScroller = false;
    return scroll;
}

} // namespace

void Surface::buildDraftCard(ControlBuilder& b, const platform::Json& payload) {
    const auto* draftValue = memberOf(payload, "draft");
    // A draft of any other JSON type is treated as missing, which leaves the meta line and the
    // preview empty.
    const platform::Json* draft = draftValue && draftValue->is_object() ? draftValue : nullptr;
    if (auto card = b.rect("draftCard")) {
        auto plate = b.addPlate(*card);
        plate->layer()->setBackgroundColor(b.chrome(0.055));
        plate->layer()->setBorderColor(b.chrome(0.1015));
        plate->layer()->setBorderWidth(0.5);
        plate->layer()->setCornerRadius(cardRadius);
        const std::string meta = draft ? LayoutEngine::draftMetaLine(*draft) : std::string();
        b.addLabel(b.rect("draftMeta"), meta, b.ui(11, FontWeight::medium), b.ink(0.78), 1, std::nullopt, TextAlignment::natural);
        buildDraftPreview(b, draftText(draft));
    }
    b.addLabel(b.rect("draftCappedHint"), tokens_.str("draftCappedHint", "Long email: read it in full and send from the web app"),
               b.ui(11), b.ink(0.6), 1, std::nullopt, TextAlignment::natural);
    // The kind is "send", "save" or nothing. Either kind changes the title of the send button and
    // turns the last argument of both the send and the edit button to false.
    const auto busy = draftBusyKind(payload);
    std::string title = tokens_.str("send", "\u2191");
    if (busy == "send") title = tokens_.str("sending", "Sending\u2026");
    if (busy == "save") title = tokens_.str("saving", "Saving\u2026");
    b.addButton(b.rect("send"), title, b.ui(12, FontWeight::semibold), tokens_.affirmInk(), tokens_.affirmFill(), false,
                tokens_.a11y("send", "Send"), "sendTapped", std::nullopt, !busy);
    if (auto chip = b.rect("sentChip")) {
        auto ring = b.addPlate(*chip);
        ring->layer()->setBorderColor(b.serifInk(0.55));
        ring->layer()->setBorderWidth(1);
        ring->layer()->setCornerRadius(sentRadius);
        // The label is 16 high and centred on the chip: for a chip from 100 to 124 it runs from
        // 104 to 120.
        auto label = b.label({chip->minX(), chip->midY() - 8, chip->width, 16});
        label->setStringValue("Sent \u2713");
        label->font = b.ui(12, FontWeight::semibold);
        label->textColor = b.serifInk();
        label->alignment = TextAlignment::center;
        label->setAccessibilityLabel(tokens_.a11y("sentChip", "Sent"));
        b.add(label);
    }
    if (auto field = b.rect("editField")) {
        buildDraftEditor(b, payload, *field);
    } else {
        b.addButton(b.rect("edit"), tokens_.str("edit", "\u270E"), b.ui(12.5, FontWeight::semibold), b.ink(), std::nullopt, true,
                    tokens_.a11y("edit", "Edit draft"), "editTapped", std::nullopt, !busy);
    }
}

void Surface::buildDraftPreview(ControlBuilder& b, const std::string& text) {
    auto rect = b.rect("draftPreview");
    if (!rect) return;
    // The layout has already decided whether the text fits, so a text view is made only when
    // scrolling is needed.
    if (!snapshot_.layout.draftPreviewNeedsScroll) {
        b.addLabel(rect, text, b.ui(textSize), b.ink(), 0, std::nullopt, TextAlignment::natural);
        return;
    }
    auto scroll = draftScroll(*rect);
    auto preview = std::make_shared<FirstMouseTextView>(platform::Rect{0, 0, rect->width, rect->height});
    preview->setSurface(this);
    preview->controlKey = "draftPreview";
    preview->setEditable(false);
    preview->setSelectable(true);
    preview->textContainerInset = {2, 0};
    const auto shown = attributed(text, b.ui(textSize), b.ink(), 0);
    // The characters go in first because the ranges of the runs refer to them.
    preview->replaceCharacters({0, 0}, shown.string());
    for (const auto& run : shown.runs()) preview->setAttributes(run.range, run.attributes);
    // The document grows with its text, as far as the preview's limit.
    double used = std::ceil(preview->usedRect().maxY());
    // The document is never shorter than the visible area: in a rectangle 120 high, text of 80
    // gives 120 and text of 400 gives 400.
    preview->setFrameSize({rect->width, std::clamp(used, rect->height, documentMaxHeight)});
    preview->setAccessibilityLabel(tokens_.a11y("draftPreview", "Draft"));
    scroll->setDocumentView(preview);
    b.add(scroll);
    b.addClipRules(rect, scroll.get(), std::nullopt);
}

void Surface::styleDraftEditor(DraftEditTextView& editor, const platform::Rect& rect, const ControlBuilder& b) {
    editor.setSurface(this);
    editor.setFont(b.ui(textSize));
    editor.setTextColor(b.ink());
    editor.insertionPointColor = b.ink();
    editor.setAccessibilityLabel(tokens_.a11y("editField", "Edit draft"));
    editor.syncTypingAttributes();
    // Fitted last, since the height of the text depends on the font set above.
    editor.fitDocumentHeight(rect.height);
}

void Surface::buildDraftEditor(ControlBuilder& b, const platform::Json& payload, const platform::Rect& rect) {
    const std::string key = draftEditKeyFor(gate_.turnId, payload);
    auto* kept = editors_.editField.get();
    auto* keptScroll = kept ? kept->enclosingScrollView() : nullptr;
    // The old editor is reused only if its scroll view still sits directly in content_ and
    // draftEditorSurvives agrees. Otherwise a new one is made below and replaces it in editors_.
    if (kept && keptScroll && keptScroll->superview() == content_.get() && draftEditorSurvives()) {
        // Text, selection, undo and key focus stay; only the frame and style follow the layout.
        const double offset = keptScroll->contentView().bounds().y;
        keptScroll->setFrame(rect);
        keptScroll->layer()->setBackgroundColor(b.chrome(0.08));
        keptScroll->layer()->setCornerRadius(editorRadius);
        kept->setFrame({0, 0, rect.width, std::max(kept->frame().height, rect.height)});
        styleDraftEditor(*kept, rect, b);
        // The furthest offset the refitted document allows. A document of 500 in a view of 200
        // gives 300, so an old offset of 350 becomes 300; a document shorter than the view gives
        // 0.
        const double most = std::max(kept->frame().height - keptScroll->contentView().bounds().height, 0.0);
        keptScroll->scrollTo({0, std::min(offset, most)});
        // The kept view was added in an earlier build, so it is raised above subviews added since,
        // which could otherwise cover it.
        content_->raiseSubview(*keptScroll);
        editors_.draftEditBuiltKey = key;
        return;
    }
    editors_.draftEditBuiltKey = key;
    auto scroll = draftScroll(rect);
    scroll->setWantsLayer(true);
    scroll->layer()->setBackgroundColor(b.chrome(0.08));
    scroll->layer()->setCornerRadius(editorRadius);
    auto editor = std::make_shared<DraftEditTextView>(platform::Rect{0, 0, rect.width, rect.height});
    editor->setEditable(true);
    editor->setSelectable(true);
    editor->isRichText = false;
    editor->allowsUndo = true;
    editor->textContainerInset = {2, 0};
    // Starts from the host's text, not from the user's unsaved edit; restoreDraftEdit is what puts
    // a saved edit back.
    editor->setString(draftPrefill(payload, snapshot_.replyText));
    styleDraftEditor(*editor, rect, b);
    // The caret goes to the end, which is known only once the text is set.
    editor->setSelectedRange({editor->length(), 0});
    scroll->setDocumentView(editor);
    b.add(scroll);
    // Stored so that the next build can find this editor and keep it.
    editors_.editField = editor;
}

} // namespace notch
