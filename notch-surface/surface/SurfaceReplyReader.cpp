// The reply state's reading area: the thread container with its lazily built
// rows, the bubble of what the user said, the reader of the streamed answer,
// and the accessibility element of the pending glyph.
#include "notch-surface/surface/ControlBuilder.h"
#include "notch-surface/surface/Surface.h"

#include "notch-surface/layout/HistoryWindow.h"
#include "notch-surface/view/AssistantReactionBadge.h"
#include "notch-surface/view/FirstMouseTextView.h"
#include "notch-surface/wire/BubblePresence.h"
#include "notch-surface/wire/LabKeys.h"
#include "notch-surface/wire/Leading.h"
#include "notch-surface/wire/LooseDictionary.h"
#include "notch-surface/wire/PixelSnap.h"
#include "notch-surface/wire/Typography.h"
#include "notch-surface/wire/V4.h"

#include <algorithm>

namespace notch {

namespace {

using platform::Color;
using platform::FontWeight;
using platform::Rect;

// Yields nothing both when the key is absent and when its value is not an integer, so callers pick
// their own default with value_or. The clamp comes before the narrowing cast, which keeps a huge
// number from wrapping: 5000000000 comes out as 1000.
std::optional<int> labInteger(const platform::Json& payload, const char* key) {
    auto value = labKey(payload, key);
    auto number = value ? integerValue(*value) : std::nullopt;
    if (!number) return std::nullopt;
    return static_cast<int>(std::clamp<std::int64_t>(*number, -1000, 1000));
}

// The legacy bubble looks, drawn while the presence style is 0 or below.
void legacyBubble(platform::Layer& layer, std::optional<int> shape, double height) {
    // A missing shape counts as 0 and lands in the default case, as does any number other than 2,
    // 3 or 4. A radius of half the height gives fully round ends, 15 for a bubble 30 high.
    switch (shape.value_or(0)) {
    case 2:
        layer.setBackgroundColor(Color::clear());
        layer.setBorderColor(Color::white().withAlpha(0.22));
        layer.setBorderWidth(1);
        layer.setCornerRadius(height / 2);
        break;
    case 3:
        layer.setBackgroundColor(Color::white().withAlpha(0.07));
        layer.setCornerRadius(10);
        break;
    case 4:
        layer.setBackgroundColor(Color::white().withAlpha(0.14));
        layer.setCornerRadius(9);
        break;
    default:
        layer.setBackgroundColor(Color::white().withAlpha(0.14));
        layer.setCornerRadius(height / 2);
        break;
    }
}

// The string goes in first because the run ranges are positions within it; the attributes are then
// laid over it run by run.
void fillStyled(platform::TextView& view, const platform::AttributedString& styled) {
    view.setString(styled.string());
    for (const auto& run : styled.runs()) view.setAttributes(run.range, run.attributes);
}

} // namespace

void Surface::buildReplyReader(ControlBuilder& b, const platform::Json& payload, const Remembered& remembered) {
    // The last thread's watch ends and its build record starts afresh.
    unwatchThreadScroll();
    // Each builder below returns early when the layout has no rect for its part. Without these
    // resets, a layout that has no thread would leave the last thread's container and measures in
    // place.
    reader_.threadScroll.reset();
    reader_.threadBuiltLift = 0;
    reader_.threadBuiltLiveTop = 0;
    const auto typo = TypoSpec::from(payload, tokens_);
    const std::optional<int> bubShape = labInteger(payload, "_bub");
    // A lab value wins over the design's shipped one. The result steers buildTranscript: 0 or
    // below draws the legacy looks, above 0 the presence fill, radius and border.
    const int presence = labInteger(payload, "_pres").value_or(BubblePresence::shipped(tokens_.design));
    buildThreadContainer(b, remembered);
    buildTranscript(b, payload, typo, presence, bubShape);
    buildReplyBody(b, typo, remembered);
    addPendingA11y(b, payload);
}

void Surface::buildThreadContainer(ControlBuilder& b, const Remembered& remembered) {
    auto rect = b.rect("threadScroll");
    if (!rect) return;
    const Layout& layout = snapshot_.layout;
    auto container = ControlBuilder::scrollContainer(*rect, layout.threadDocH);
    container.scroll->setDocumentView(container.document);
    b.add(container.scroll);
    reader_.threadScroll = container.scroll;
    built_.threadScrollTurn = gate_.turnId;
    reader_.threadBuiltLift = layout.threadLift;
    // Finds the top of the live rows by falling back in order: the user's live row, the live row
    // already taken, the live answer, and at last the end of the document, as if the live rows
    // would start there.
    std::optional<Rect> live = layout.threadRow("live.user");
    if (!live) {
        if (const auto* taken = layout.takenLiveRow()) live = taken->rect;
    }
    if (!live) live = layout.threadRow("live.vesk");
    // Remembered offsets are distances back from this top, not scroll positions. With the live top
    // at 800 and an offset of 120 the thread scrolls to 680; if the rows above have grown so that
    // the top is now 900, it scrolls to 780 and the live rows stay where they were in view.
    reader_.threadBuiltLiveTop = live ? live->minY() : layout.threadDocH;
    auto splice = currentJoinSplice();
    history_.threadBuiltJoinOffset = splice.offset;
    thread_.threadBuiltJoinMap = std::move(splice.map);
    thread_.threadBuiltWindow = threadWindowPlaces();
    // A remembered offset keeps the live rows at the same height in view.
    if (remembered.threadOffset)
        scrollThread(reader_.threadBuiltLiveTop - *remembered.threadOffset);
    else
        scrollThreadToBottom();
    b.addClipRules(rect, container.scroll.get(), remembered.threadLevels);
    // Runs after the scroll place is set, since that place decides what is in view. The watch
    // starts last, so the placing above happens before there is a watch.
    updateThreadResidency();
    watchThreadScroll(*container.scroll);
}

// The bubble, its reaction badges and the label under "transcriptVia" all hang on the "transcript"
// rect; without it none of them is built.
void Surface::buildTranscript(ControlBuilder& b, const platform::Json& payload, const TypoSpec& typo, int presence,
                              std::optional<int> bubShape) {
    auto rect = b.rect("transcript");
    if (!rect) return;
    auto bubble = b.addPlate(*rect);
    auto& layer = *bubble->layer();
    if (presence <= 0) {
        legacyBubble(layer, bubShape, rect->height);
    } else {
        layer.setBackgroundColor(BubblePresence::fill(
            presence, [this](double a) { return tokens_.chrome(a); }, tokens_.teal));
        layer.setCornerRadius(BubblePresence::radius(presence, bubShape.value_or(0), rect->height));
        if (auto border = BubblePresence::border(presence, tokens_.teal)) {
            layer.setBorderColor(*border);
            layer.setBorderWidth(1);
        }
    }
    // Needs presence to be exactly 0. A negative presence with shape 3 still gets the legacy
    // background, but keeps the typography's own font and colour. A missing shape never compares
    // equal to 3.
    const bool flat = bubShape == 3 && presence == 0;
    const auto font = flat ? b.ui(14) : typo.user;
    // The first match wins, so the flat look is settled before any presence value is considered.
    const Color ink = flat            ? tokens_.ui.withAlpha(0.88)
                      : presence == 2 ? tokens_.affirmFill()
                      : presence == 5 ? V4::bubbleInk()
                                      : typo.userColor;
    const Rect textRect = rect->insetBy(11, BubblePresence::textInsetY(BubblePresence::padV(presence), rect->height));
    auto text = FirstMouseTextView::selectableLabel(textRect, textIn(payload, "transcript"), font, ink, 4, "transcript",
                                                    platform::TextAlignment::right, true, Leading::bubble(font));
    text->setSurface(this);
    text->setWashInk(ink);
    text->clickForwards = true;
    text->setAccessibilityLabel(tokens_.a11y("transcript", "What you said"));
    b.add(text);
    // Stands in when the payload has no reactions, so the badge maker gets a valid reference
    // either way.
    static const platform::Json noMarks;
    const auto* marks = memberOf(payload, "transcriptReactions");
    for (auto& badge : AssistantReactionBadge::make(marks ? *marks : noMarks, *rect, b.chrome(0.1), b.chrome(0.2))) {
        // The map holds one badge per message id. If two marks share an id, the later one replaces
        // the earlier in the map, while both are still added as views.
        reactions_.reactionBadges[badge->mark().messageId] = badge;
        b.add(badge);
    }
    auto viaRect = b.rect("transcriptVia");
    const auto* viaValue = memberOf(payload, "via");
    // The rect and the value are tested before either is dereferenced. A value that gives no label
    // text ends the method here, leaving the bubble without the extra line.
    auto via = viaRect && viaValue ? LayoutEngine::viaLabel(*viaValue) : std::nullopt;
    if (!via) return;
    auto label = b.label(*viaRect);
    platform::ParagraphStyle style;
    style.alignment = platform::TextAlignment::right;
    style.lineBreakMode = platform::LineBreakMode::truncatingTail;
    platform::TextAttributes attributes;
    attributes.font = b.ui(10, FontWeight::medium);
    attributes.foreground = b.ink(0.72);
    attributes.kern = 0.3;
    attributes.paragraphStyle = style;
    label->alignment = platform::TextAlignment::right;
    label->lineBreakMode = platform::LineBreakMode::truncatingTail;
    label->setAttributedStringValue(platform::AttributedString(*via, attributes));
    label->setAccessibilityLabel("Sent from " + *via);
    b.add(label);
}

void Surface::buildReplyBody(ControlBuilder& b, const TypoSpec& typo, const Remembered& remembered) {
    auto body = b.rect("replyBody");
    if (!body) return;
    // Snapped once, so the scroll view, the text view's first size and the clip rules all work
    // from the same pixel-aligned rect.
    const Rect rect = snapPx(*body);
    const bool scrolls = snapshot_.layout.replyNeedsScroll;
    auto scroll = std::make_shared<platform::ScrollView>(rect);
    scroll->setDrawsBackground(false);
    scroll->hasVerticalScroller = scrolls;
    scroll->hasHorizontalScroller = false;
    scroll->autohidesScrollers = true;
    auto text = std::make_shared<FirstMouseTextView>(Rect{0, 0, rect.width, rect.height});
    text->setSurface(this);
    text->controlKey = "replyBody";
    text->setEditable(false);
    text->setSelectable(true);
    platform::TextAttributes link;
    link.foreground = tokens_.serifInkColor();
    link.underline = platform::UnderlineStyle::single;
    text->setLinkTextAttributes(link, platform::Cursor::pointingHand);
    text->textContainerInset = {0, 0};
    text->setWrapsLines(true);
    text->setAutoresizingMask(platform::AutoresizingMask::width);
    fillStyled(*text, *typo.replyAttributed(snapshot_.replyText, tokens_, true));
    text->setAccessibilityLabel(tokens_.a11y("reply", "Vesk's reply"));
    scroll->setDocumentView(text);
    b.add(scroll);
    // These must be set before the layout and placing calls that follow: placeReplyReader reads
    // the scroll view from reader_ and does nothing while it is null.
    reader_.replyScroll = scroll;
    reader_.replyTV = text;
    built_.replyScrollTurn = gate_.turnId;
    // The document grows to its text's height; the clip shows its top.
    layoutReplyDocument();
    // A place is restored only when the layout says the reply scrolls; a reply that fits stays at
    // its top.
    if (remembered.replyPlace && scrolls) placeReplyReader(*remembered.replyPlace);
    if (scrolls) {
        reader_.replyClipRule = b.addClipRules(rect, scroll.get(), remembered.replyLevels);
        // The rules hold the surface weakly, so a rule that outlives it reports no height instead
        // of following a dangling pointer. The shared value is itself a pointer to the surface,
        // hence the double dereference in the callback.
        std::weak_ptr<Surface*> weak = self_;
        for (auto* rule : edgeRules()) {
            // edgeRules() may also hold rules of other scroll views, such as the thread's, so only
            // those bound to this one get the reply's height.
            if (rule->scroll() != scroll.get()) continue;
            rule->readerViewH = [weak]() -> std::optional<double> {
                auto surface = weak.lock();
                if (!surface) return std::nullopt;
                return (*surface)->replyReaderViewH();
            };
        }
    }
    if (!snapshot_.replyText.empty()) addCopyChip(snapshot_.layout.controls);
}

void Surface::addPendingA11y(ControlBuilder& b, const platform::Json& payload) {
    auto rect = b.rect("pendingOrb");
    if (!rect) return;
    auto element = std::make_shared<platform::View>(*rect);
    element->setAccessibilityElement(true);
    const auto* line = memberOf(payload, "workingLine");
    // A missing working line and one that yields no text both end as an empty string, and so share
    // the fallback label below.
    const std::string shown = line ? NotchView::workingLineText(*line) : std::string();
    element->setAccessibilityLabel(shown.empty() ? tokens_.a11y("pending", "Vesk is replying") : shown);
    b.add(element);
    // This raw pointer does not keep the element alive; ownership went through the builder, so it
    // is good only as long as the added view exists.
    reader_.pendingA11yView = element.get();
}

} // namespace notch
