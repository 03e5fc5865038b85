// One thread row turned into its views inside the thread's document: a user
// bubble, an assistant text, a channel label, a meeting card with its join
// button, a call tile or the pending row. The residency pass is the only caller.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/layout/HistoryWindow.h"
#include "notch-surface/surface/ControlBuilder.h"
#include "notch-surface/view/AssistantReactionBadge.h"
#include "notch-surface/view/CallTileView.h"
#include "notch-surface/view/FirstMouseTextView.h"
#include "notch-surface/wire/BubblePresence.h"
#include "notch-surface/wire/LabKeys.h"
#include "notch-surface/wire/Leading.h"
#include "notch-surface/wire/LooseDictionary.h"
#include "notch-surface/wire/Typography.h"
#include "notch-surface/wire/V4.h"
#include "platform/ui/TextField.h"

#include <algorithm>
#include <limits>

namespace notch {

namespace {

using platform::Color;
using platform::FontWeight;
using platform::Rect;

bool startsWith(const std::string& s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }

// The length test comes first because the subtraction in compare would wrap round for a string
// shorter than the suffix; "a" against ".via" is simply false.
bool endsWith(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// What decides a row's look, read once for the row.
struct RowLook {
    TypoSpec typo;
    int presence = 0;
    int bubShape = 0;
    Color bubbleFill;
};

// Gives nothing both for a missing key and for a value that is no integer, so the caller's
// value_or supplies the default in either case. The clamp keeps the narrowing cast from losing
// bits: 5000000000 comes back as 1000.
std::optional<int> labInteger(const platform::Json& payload, const char* key) {
    auto value = labKey(payload, key);
    auto number = value ? integerValue(*value) : std::nullopt;
    if (!number) return std::nullopt;
    return static_cast<int>(std::clamp<std::int64_t>(*number, -1000, 1000));
}

// The payload's "_pres" and "_bub" win over the defaults, which are the design's shipped presence
// and shape 0. Presence has to be settled before the fill, which is chosen by it.
RowLook rowLook(const platform::Json& payload, const Tokens& tokens) {
    RowLook look{TypoSpec::from(payload, tokens), 0, 0, {}};
    look.presence = labInteger(payload, "_pres").value_or(BubblePresence::shipped(tokens.design));
    look.bubShape = labInteger(payload, "_bub").value_or(0);
    // A presence below 1, negative lab values included, takes the plain chrome tint and never
    // reaches BubblePresence::fill.
    look.bubbleFill = look.presence < 1 ? tokens.chrome(0.07)
                                        : BubblePresence::fill(
                                              look.presence, [&tokens](double a) { return tokens.chrome(a); }, tokens.teal);
    return look;
}

Color inkAt(const Tokens& tokens, double alpha) { return tokens.inkColor().withAlpha(alpha); }

// A one-line label cut at its tail.
std::shared_ptr<platform::TextField> lineLabel(const Rect& frame, const std::string& text, const platform::Font& font,
                                               const Color& color) {
    auto field = ControlBuilder::label(frame);
    field->setStringValue(text);
    field->font = font;
    field->textColor = color;
    field->lineBreakMode = platform::LineBreakMode::truncatingTail;
    field->usesSingleLineMode = true;
    field->maximumNumberOfLines = 1;
    return field;
}

// The text view every text row starts from, over its text rectangle.
std::shared_ptr<FirstMouseTextView> threadText(const Rect& rect, const std::string& key) {
    auto view = std::make_shared<FirstMouseTextView>(FirstMouseTextView::labelFrame(rect));
    view->controlKey = key;
    view->labelRow = true;
    view->setEditable(false);
    view->setSelectable(true);
    view->textContainerInset = {FirstMouseTextView::labelTextInsetX, FirstMouseTextView::labelOverhangSlack};
    view->setWrapsLines(true);
    return view;
}

// The text in one set of attributes over its whole length.
void fillPlain(FirstMouseTextView& view, const std::string& text, const platform::TextAttributes& attributes) {
    // Nothing here styles the string once it is in, so the attributes must be set before it.
    view.setTypingAttributes(attributes);
    view.setString(text);
}

void fillStyled(FirstMouseTextView& view, const platform::AttributedString& styled) {
    // The string goes in first because each run's range counts positions within it.
    view.setString(styled.string());
    for (const auto& run : styled.runs()) view.setAttributes(run.range, run.attributes);
}

} // namespace

// The ending of the row's key picks the branch, and a key with none of the known endings is built
// as assistant text. No ending tested here is the tail of another (".callMeta" does not end in
// ".call"), so the order of the branches decides nothing. A new kind of row needs its own branch
// before the last else.
void Surface::buildThreadRow(const ThreadRow& row, int index, platform::View& doc) {
    // Views are appended to whatever the entry already holds. A row must therefore have given up
    // its old views before it is built again, or both sets would stay in the document.
    auto& views = reader_.threadRowViews[index];
    auto add = [&](std::shared_ptr<platform::View> view) {
        // The document gets the view before the move below empties the pointer. Later views land
        // above earlier ones, so each branch adds its background first.
        doc.addSubview(view);
        views.push_back(std::move(view));
    };
    const std::string& key = row.key;
    const Rect& rect = row.rect;
    const RowLook look = rowLook(effectivePayload(), tokens_);

    if (endsWith(key, ".user")) {
        // The bubble, its reaction badges, then its text.
        auto bubble = std::make_shared<platform::View>(rect);
        bubble->setWantsLayer(true);
        bubble->layer()->setBackgroundColor(look.bubbleFill);
        bubble->layer()->setCornerRadius(BubblePresence::radius(look.presence, look.bubShape, rect.height));
        // Only some presences have a border; without one the layer's border is left untouched.
        if (auto border = BubblePresence::border(look.presence, tokens_.teal)) {
            bubble->layer()->setBorderColor(*border);
            bubble->layer()->setBorderWidth(1);
        }
        add(bubble);
        // A row without marks passes the shared null value, so the badge maker is called the same
        // way for every user row.
        auto marks = reactions_.reactionRows.find(key);
        static const platform::Json noMarks;
        for (auto& badge : AssistantReactionBadge::make(marks == reactions_.reactionRows.end() ? noMarks : marks->second.marks,
                                                        rect, tokens_.chrome(0.1), tokens_.chrome(0.2))) {
            // Badges are filed by message id, so a rebuilt row replaces the entry of its earlier
            // badge.
            reactions_.reactionBadges[badge->mark().messageId] = badge;
            add(badge);
        }
        // Live covers the current utterance and the taken ones, so "live.taken.2.user" counts as
        // live. It switches font, ink, insets and the line limit together; the layout that
        // measured the row has to agree with that choice.
        const bool live = key == "live.user" || startsWith(key, "live.taken.");
        const auto font = live ? look.typo.user : look.typo.histUser;
        // Presences 2 and 5 bring their own ink and override the live and history colours; the
        // others fall through to the typography.
        const Color ink = look.presence == 2   ? tokens_.affirmFill()
                          : look.presence == 5 ? V4::bubbleInk()
                          : live               ? look.typo.userColor
                                               : look.typo.histUserColor;
        // Live text is inset 11 at each side and history text 10, so a bubble 200 wide leaves 178
        // or 180 for the words. The vertical inset depends on the row's height as well as on the
        // presence's padding.
        const Rect textRect =
            live ? rect.insetBy(11, BubblePresence::textInsetY(BubblePresence::padV(look.presence), rect.height))
                 : rect.insetBy(10, look.typo.histUserInsetY(rect.height, BubblePresence::histPadV(look.presence)));
        auto text = threadText(textRect, key);
        platform::ParagraphStyle style;
        style.lineBreakMode = platform::LineBreakMode::wordWrapping;
        style.alignment = platform::TextAlignment::right;
        style.lineSpacing = Leading::bubble(font);
        text->setDefaultParagraphStyle(style);
        // A live bubble stops at four lines and cuts the last one; a history bubble passes 0, the
        // AppKit value for no limit.
        text->maximumNumberOfLines = live ? 4 : 0;
        text->truncatesLastLine = live;
        platform::TextAttributes attributes;
        attributes.font = font;
        attributes.foreground = ink;
        attributes.paragraphStyle = style;
        fillPlain(*text, row.text, attributes);
        text->setSurface(this);
        // The wash gets the same ink as the text, whichever presence chose it.
        text->setWashInk(ink);
        text->inThread = true;
        text->clickForwards = true;
        text->setAccessibilityLabel(tokens_.a11y("transcript", "What you said"));
        // trackThreadDrag refuses a view whose row key is empty, so this is what lets a drag start
        // in the row.
        text->threadRowKey = key;
        // This has to follow the filling of the text, because the kept range is resolved against
        // the text's length.
        restoreRowSelection(*text, key, index);
        add(text);
    } else if (endsWith(key, ".via")) {
        // A row without a channel adds no view, and the early return is harmless because nothing
        // follows the branches.
        if (!row.via) return;
        auto label = ControlBuilder::label(rect);
        platform::ParagraphStyle style;
        style.alignment = platform::TextAlignment::right;
        style.lineBreakMode = platform::LineBreakMode::truncatingTail;
        platform::TextAttributes attributes;
        attributes.font = tokens_.uiFont(10, FontWeight::medium);
        attributes.foreground = inkAt(tokens_, 0.72);
        attributes.kern = 0.3;
        attributes.paragraphStyle = style;
        label->alignment = platform::TextAlignment::right;
        label->lineBreakMode = platform::LineBreakMode::truncatingTail;
        label->setAttributedStringValue(platform::AttributedString(*row.via, attributes));
        label->setAccessibilityLabel("Sent from " + *row.via);
        add(label);
    } else if (endsWith(key, ".meetingCard")) {
        auto card = std::make_shared<platform::View>(rect);
        card->setWantsLayer(true);
        card->layer()->setBackgroundColor(tokens_.chrome(0.055));
        card->layer()->setBorderColor(tokens_.chrome(0.1015));
        card->layer()->setBorderWidth(0.5);
        card->layer()->setCornerRadius(12);
        add(card);
    } else if (endsWith(key, ".meetingMeta")) {
        add(lineLabel(rect, row.text, tokens_.uiFont(11.5), inkAt(tokens_, 0.72)));
    } else if (endsWith(key, ".join")) {
        // threadJoinButton gives null when the row has no tag in the history; the row then stays
        // without a button.
        if (auto button = threadJoinButton(row)) add(button);
    } else if (endsWith(key, ".pending")) {
        auto pending = std::make_shared<PendingRowView>(rect);
        // The row only borrows the surface's view as its glyph source and does not own it.
        pending->glyphSource = view_.get();
        pending->line = row.text;
        pending->setAccessibilityLabel(row.text.empty() ? tokens_.a11y("pending", "Vesk is replying") : row.text);
        // relabelWorkingLine and dirtyWorkingLine reach the row through this pointer to change its
        // line and redraw it without building it again.
        reader_.pendingRowView = pending.get();
        add(pending);
    } else if (endsWith(key, ".callTile")) {
        auto tile = std::make_shared<CallTileView>(rect);
        // The tile is kept out of accessibility; the call's words are read from the ".call" label
        // instead.
        tile->setAccessibilityElement(false);
        add(tile);
    } else if (endsWith(key, ".callMeta")) {
        add(lineLabel(rect, row.text, tokens_.uiFont(13), inkAt(tokens_, 0.62)));
    } else if (endsWith(key, ".call")) {
        auto label = lineLabel(rect, row.text, tokens_.uiFont(13, FontWeight::semibold), tokens_.inkColor());
        label->setAccessibilityLabel(row.text);
        add(label);
    } else if (endsWith(key, ".meeting")) {
        auto label = ControlBuilder::label(rect);
        label->setStringValue(row.text);
        label->font = tokens_.uiFont(13, FontWeight::semibold);
        label->textColor = tokens_.inkColor();
        // Unlike the other labels, a meeting's title may wrap, up to two lines, and only the
        // second is cut.
        label->lineBreakMode = platform::LineBreakMode::wordWrapping;
        label->usesSingleLineMode = false;
        label->maximumNumberOfLines = 2;
        label->truncatesLastVisibleLine = true;
        label->setAccessibilityLabel(row.text);
        add(label);
    } else {
        auto text = threadText(rect, key);
        platform::ParagraphStyle style;
        style.lineBreakMode = platform::LineBreakMode::wordWrapping;
        text->setDefaultParagraphStyle(style);
        if (key == "live.vesk") {
            // The live reply answers to "replyBody" as a control, while threadRowKey below still
            // holds "live.vesk", so selection and dragging go on finding the row by its own key.
            text->controlKey = "replyBody";
            fillStyled(*text, *look.typo.replyAttributed(row.text, tokens_, true));
            reader_.replyTV = text;
        } else {
            fillStyled(*text, look.typo.rowAttributed(row.text, tokens_, "vesk"));
        }
        // Links take the full ink and are told apart by the underline and the cursor, not by a
        // colour of their own.
        platform::TextAttributes link;
        link.foreground = tokens_.inkColor();
        link.underline = platform::UnderlineStyle::single;
        text->setLinkTextAttributes(link, platform::Cursor::pointingHand);
        text->setSurface(this);
        text->inThread = true;
        text->setAccessibilityLabel(tokens_.a11y("reply", "Vesk's reply"));
        text->threadRowKey = key;
        restoreRowSelection(*text, key, index);
        add(text);
    }
}

// Turns a history index into the number the join button carries. An entry in the map wins; the
// offset is used only when the map is empty.
std::optional<int> Surface::threadJoinTag(long long historyIndex) const {
    const auto& map = thread_.threadBuiltJoinMap;
    if (auto found = map.find(historyIndex); found != map.end()) return static_cast<int>(found->second);
    // While older pages are merged in, a join row the map lacks belongs to an
    // older page: no index of the host's history stands for it.
    if (!map.empty()) return std::nullopt;
    // With an offset of 20, index 23 gives tag 3 and index 5 gives 0. The upper bound keeps the
    // cast to int in range.
    const long long tag = std::max<long long>(0, historyIndex - history_.threadBuiltJoinOffset);
    return static_cast<int>(std::min<long long>(tag, std::numeric_limits<int>::max()));
}

// Goes from key to window row, from there to the place in the history, and then to the tag. If any
// step fails there is no button, since a tap could not name its meeting.
std::shared_ptr<FirstMouseButton> Surface::threadJoinButton(const ThreadRow& row) {
    // The key counts rows of the window; the tag names the row in the history.
    auto n = LayoutEngine::threadRowIndex(row.key);
    auto place = n ? threadRowPlace(*n) : std::nullopt;
    auto tag = place ? threadJoinTag(*place) : std::nullopt;
    if (!tag) return nullptr;
    auto button = std::make_shared<FirstMouseButton>(row.rect);
    button->isBordered = false;
    button->setWantsLayer(true);
    button->pressReducedMotion = tokens_.reducedMotion;
    button->setTag(*tag);
    // The press is looked up by the same tag the button carries, so an answered join stays
    // answered when the row is rebuilt.
    const bool held = pressAnswered(PressAnswer::Kind::joinThread, *tag, "");
    platform::TextAttributes title;
    title.font = tokens_.uiFont(12.5, FontWeight::semibold);
    title.foreground = held ? tokens_.inkColor() : tokens_.affirmInk();
    button->setAttributedTitle(platform::AttributedString(tokens_.str("join", "Join"), title));
    auto* layer = button->layer();
    // An answered button keeps its place and title but turns into a dimmed outline that can't be
    // pressed; an open one is filled.
    if (held) {
        layer->setBackgroundColor(Color::clear());
        layer->setBorderColor(inkAt(tokens_, 0.7975));
        layer->setBorderWidth(0.5);
        button->setEnabled(false);
        button->setAlphaValue(0.7);
    } else {
        layer->setBackgroundColor(tokens_.affirmFill());
    }
    layer->setCornerRadius(8);
    button->setTarget(this);
    button->setAction("threadJoinTapped:");
    button->setAccessibilityLabel(tokens_.a11y("notifJoin", "Join meeting"));
    return button;
}

// Rebuilding a row makes a new text view, so its part of the thread's selection is put back from
// the stored one, which this method only reads.
void Surface::restoreRowSelection(platform::TextView& text, const std::string& key, int index) const {
    // A negative index is handed on as none, because the cast would turn -1 into a huge row
    // number.
    const auto at = index >= 0 ? std::optional<std::size_t>(static_cast<std::size_t>(index)) : std::nullopt;
    const auto kept = thread_.threadSelection.find(key, at);
    // A row with no kept selection is set to an empty range explicitly.
    text.setSelectedRange(kept ? kept->resolved(text.length()) : platform::TextRange{0, 0});
}

} // namespace notch
