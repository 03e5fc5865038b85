// The "notif" state's three forms (the unread sliver, the panel of rows and
// one opened notification) and the context thread an opened notification
// shows above whatever state is up.
#include "notch-surface/surface/ControlBuilder.h"
#include "notch-surface/surface/Surface.h"

#include "notch-surface/layout/LayoutEngine.h"
#include "notch-surface/view/ContextLinks.h"
#include "notch-surface/wire/LabKeys.h"
#include "notch-surface/wire/LooseDictionary.h"
#include "platform/text/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace notch {

namespace {

using platform::FontWeight;
using platform::Rect;
using platform::TextAlignment;

constexpr const char* closeGlyph = "\u2715";
constexpr double separatorStrength = 0.1015;
constexpr double separatorHeight = 0.5;

// Context thread.
constexpr double bubbleStrength = 0.08;
constexpr double bubbleRadius = 12;
constexpr double bubbleInsetY = 4;
constexpr double contextTextInsetX = 10, contextTextInsetY = 8;
constexpr double contextFontSize = 12.5;

// Panel rows.
constexpr double wideRowAbove = 130;
constexpr double rowTextX = 16;
constexpr double rowTextSlack = 22, rowTextSlackWide = 90;
constexpr double rowFontSize = 12.5;
constexpr double rowHeightForText = 52;
constexpr double rowTextTopMin = 6;
constexpr double rowTextHeight = 40;
constexpr double rowTextWidthMin = 10;
constexpr double dotSide = 5;
constexpr double timeFromRight = 74, timeWidth = 48, timeHeight = 14;
constexpr double dismissSide = 20;

// Opened card.
constexpr double closeSquare = 28;
constexpr int joinStyleDefault = 3;

// A font's line box: the ceiling of ascender less descender, at least 1.
double lineBox(const platform::Font& font) {
    const auto m = font.metrics();
    return std::max(1.0, std::ceil(m.ascender - m.descender));
}

platform::TextAttributes fontAndInk(const platform::Font& font, const platform::Color& ink) {
    platform::TextAttributes a;
    a.font = font;
    a.foreground = ink;
    return a;
}

std::shared_ptr<platform::View> filledView(const Rect& frame, const platform::Color& fill, double radius = 0) {
    auto view = std::make_shared<platform::View>(frame);
    view->setWantsLayer(true);
    view->layer()->setBackgroundColor(fill);
    if (radius > 0) view->layer()->setCornerRadius(radius);
    return view;
}

// The join style of the opened card, a lab choice.
int joinStyle(const platform::Json& payload) {
    auto value = labKey(payload, "_join");
    auto style = value ? integerValue(*value) : std::nullopt;
    return style ? static_cast<int>(std::clamp<std::int64_t>(*style, -1000, 1000)) : joinStyleDefault;
}

// A clear, untitled button that only takes presses, washed while pressed.
void styleAsPressArea(const std::shared_ptr<FirstMouseButton>& button, const platform::Color& pressFill, double radius) {
    if (!button) return;
    button->pressStyle = FirstMouseButton::PressStyle::fill;
    button->pressFillColor = pressFill;
    button->layer()->setCornerRadius(radius);
}

} // namespace

RowResidency::Views Surface::buildNotifContextRow(ControlBuilder& b, std::size_t i) {
    const auto& row = snapshot_.layout.notifContextRows[i];
    const Rect frame = row.rect;
    RowResidency::Views views;
    if (i > 0)
        views.push_back(filledView({frame.minX(), frame.minY(), frame.width, separatorHeight}, b.chrome(separatorStrength)));
    views.push_back(filledView(frame.insetBy(0, bubbleInsetY), b.chrome(bubbleStrength), bubbleRadius));
    const Rect textRect = frame.insetBy(contextTextInsetX, contextTextInsetY);
    auto text = std::make_shared<FirstMouseTextView>(FirstMouseTextView::labelFrame(textRect));
    text->controlKey = "notifContext." + std::to_string(i);
    text->labelRow = false;
    text->setEditable(false);
    text->setSelectable(true);
    text->textContainerInset = {0, FirstMouseTextView::labelOverhangSlack};
    text->maximumNumberOfLines = 0;
    text->setWrapsLines(true);
    platform::ParagraphStyle style;
    style.lineBreakMode = platform::LineBreakMode::wordWrapping;
    style.alignment = TextAlignment::natural;
    text->setDefaultParagraphStyle(style);
    auto attributes = fontAndInk(b.ui(contextFontSize), b.ink());
    attributes.paragraphStyle = style;
    text->setTypingAttributes(attributes);
    text->setSurface(this);
    const platform::AttributedString linked = notificationContextLinkified(platform::AttributedString(row.text, attributes));
    text->setString(linked.string());
    for (const auto& run : linked.runs()) text->setAttributes(run.range, run.attributes);
    text->setAccessibilityLabel(tokens_.a11y("notifContext", "Opened notification"));
    views.push_back(std::move(text));
    return views;
}

void Surface::buildNotifContext(ControlBuilder& b, const platform::Json&, const Remembered& remembered) {
    const auto& rows = snapshot_.layout.notifContextRows;
    auto rect = b.rect("notifContextScroll");
    if (!rect || rows.empty()) return;
    // 1.
    auto container = ControlBuilder::scrollContainer(*rect, snapshot_.layout.notifContextDocH);
    auto& document = *container.document;
    // 3. (The rows of 2. are built once the place is known, near the visible area only.)
    std::vector<std::string> texts;
    texts.reserve(rows.size());
    for (const auto& row : rows) texts.push_back(row.text);
    auto* scroll = container.scroll.get();
    scroll->setDocumentView(container.document);
    b.add(container.scroll);
    reader_.notifContextScroll = container.scroll;
    built_.notifContextBuiltItems = std::move(texts);
    // 4. Appended items bring the end into view; the same items keep the reader's place.
    const double end = std::max(document.frame().height - scroll->contentView().bounds().height, 0.0);
    double y = end;
    if (!remembered.contextAppended && remembered.contextOffset) y = std::clamp(*remembered.contextOffset, 0.0, end);
    scroll->contentView().scrollToPoint({0, y});
    scroll->reflectScrolledClipView(scroll->contentView());
    notifLists_.contextRows.clear();
    updateNotifResidency();
    watchNotifScroll(*scroll);
    // 5.
    b.addClipRules(rect, scroll, std::nullopt);
}

void Surface::watchNotifScroll(platform::ScrollView& scroll) {
    auto& clip = scroll.contentView();
    clip.postsBoundsChangedNotifications = true;
    std::weak_ptr<Surface*> weak = self_;
    // The observer goes with the clip view, which goes with the next rebuild.
    clip.boundsDidChange.add([weak] {
        if (auto self = weak.lock()) (*self)->updateNotifResidency();
    });
}

void Surface::updateNotifResidency() {
    ControlBuilder b(*this, *content_, snapshot_.layout.controls);
    if (auto* scroll = reader_.notifContextScroll.get(); scroll && scroll->documentView()) {
        const auto& rows = snapshot_.layout.notifContextRows;
        notifLists_.contextRows.update(
            rows.size(), [&rows](std::size_t i) { return rows[i].rect; }, scroll->contentView().bounds(), *scroll->documentView(),
            [&](std::size_t i) { return buildNotifContextRow(b, i); });
    }
    if (auto* scroll = notifLists_.panelScroll.get(); scroll && scroll->documentView()) {
        static const platform::Json none = platform::Json::array();
        const auto* items = memberOf(effectivePayload(), "items");
        const auto& list = items && items->is_array() ? *items : none;
        const auto& rows = snapshot_.layout.notifRows;
        const bool spent = snapshot_.state == SurfaceState::notif && pressSpentCard();
        notifLists_.panelRows.update(
            std::min(rows.size(), list.size()), [&rows](std::size_t i) { return rows[i]; }, scroll->contentView().bounds(),
            *scroll->documentView(),
            [&](std::size_t i) {
                auto views = buildNotifPanelRow(b, list, i);
                // A spent card dims its list as a whole; rows that come in later take no presses either.
                if (spent)
                    for (const auto& view : views) ControlBuilder::disableButtons(*view);
                return views;
            });
    }
}

void Surface::buildNotifState(ControlBuilder& b, const platform::Json& payload) {
    // The sliver stands alone, whatever else the payload carries.
    if (auto sliver = b.rect("sliver")) {
        const std::string a11y = view_->isDraftSliver ? tokens_.a11y("draftSliver", "Draft to review")
                                                      : tokens_.a11y("sliver", "Unread notifications");
        auto button = b.addButton(sliver, "", b.ui(1), platform::Color::clear(), std::nullopt, false, a11y, "sliverTapped",
                                  std::nullopt, true);
        styleAsPressArea(button, b.wash(0.16), std::min(sliver->height / 2, 8.0));
        return;
    }
    const auto* items = memberOf(payload, "items");
    if (items && items->is_array())
        buildNotifPanel(b, *items);
    else
        buildOpenedNotif(b, payload);
}

void Surface::buildNotifPanel(ControlBuilder& b, const platform::Json& items) {
    // 1. A pushed title is used even when it is empty.
    if (auto header = b.rect("notifHeader")) {
        auto title = tokens_.strings.find("notifTitle");
        auto attributes = fontAndInk(b.ui(12, FontWeight::semibold), b.muted());
        attributes.kern = 0.3;
        auto label = b.label({header->minX(), header->midY() - 8, header->width, 16});
        label->lineBreakMode = platform::LineBreakMode::truncatingTail;
        label->maximumNumberOfLines = 1;
        label->setAttributedStringValue(
            platform::AttributedString(title != tokens_.strings.end() ? title->second : "Notifications", attributes));
        b.add(label);
    }
    // 2. The rows are built once the list is placed, near the visible area only.
    const auto& rows = snapshot_.layout.notifRows;
    if (auto rect = b.rect("notifScroll"); rect && !rows.empty()) {
        notifLists_.panelKeys = notifRowKeys(items);
        auto container = ControlBuilder::scrollContainer(*rect, snapshot_.layout.notifDocH);
        container.scroll->setDocumentView(container.document);
        b.add(container.scroll);
        notifLists_.panelScroll = container.scroll;
        notifLists_.panelRows.clear();
        updateNotifResidency();
        watchNotifScroll(*container.scroll);
        if (snapshot_.layout.notifNeedsScroll) b.addClipRules(rect, container.scroll.get(), std::nullopt);
    }
    // 3.
    if (items.empty())
        b.addLabel(b.rect("notifEmpty"), tokens_.str("notifEmpty", "\u2014"), b.ui(12), b.muted(), 1, std::nullopt,
                   TextAlignment::natural);
    // 4.
    b.addButton(b.rect("clearAll"), tokens_.str("clearAll", "Clear all"), b.ui(12.5, FontWeight::semibold), b.ink(), std::nullopt,
                true, tokens_.a11y("clearAll", "Clear all"), "clearAllTapped", std::nullopt, true);
}

RowResidency::Views Surface::buildNotifPanelRow(ControlBuilder& b, const platform::Json& items, std::size_t i) {
    const Rect row = snapshot_.layout.notifRows[i];
    const auto& item = items[i];
    const auto& keys = notifLists_.panelKeys;
    const int tag = static_cast<int>(i);
    const std::string message = textIn(item, "message");
    const std::string time = relativeTime(memberOf(item, "at"));
    const bool wide = row.width > wideRowAbove;
    const double dismissInset = LayoutEngine::notifDismissInset(tokens_);
    const auto leadFont = b.ui(rowFontSize, FontWeight::medium);
    const auto restFont = b.ui(rowFontSize);
    const double lineH = lineBox(leadFont);
    RowResidency::Views views;
    if (i > 0)
        views.push_back(filledView({row.minX(), row.minY(), row.width - (wide ? dismissInset : 0), separatorHeight},
                                   b.chrome(separatorStrength)));
    // The whole row is the press target.
    auto button = std::make_shared<FirstMouseButton>(row);
    button->isBordered = false;
    button->setWantsLayer(true);
    button->setTag(tag);
    button->setTarget(this);
    button->setAction("notifItemTapped:");
    button->setAccessibilityLabel(message.empty() ? tokens_.a11y("notifItem", "Notification") : message);
    button->pressReducedMotion = tokens_.reducedMotion;
    button->pressStyle = FirstMouseButton::PressStyle::fill;
    button->pressFillColor = b.wash(0.1);
    button->layer()->setCornerRadius(8);
    if (pressAnswered(PressAnswer::Kind::notifItem, tag, i < keys.size() ? keys[i] : std::string())) {
        button->layer()->setBackgroundColor(b.wash(0.14));
        button->setEnabled(false);
    }
    views.push_back(button);
    // The text's first line sets where the dot, the time and the dismiss sit.
    const double textX = row.minX() + rowTextX;
    const double textW = row.width - (wide ? rowTextSlackWide : rowTextSlack);
    const auto text = notifRowAttributed(message, leadFont, restFont, b.ink());
    const double textH = platform::TextLayout::measure(text, std::max(textW, rowTextWidthMin)).height;
    const double lines = std::ceil(textH / lineH);
    const double textTop =
        row.minY() + std::max(rowTextTopMin, std::round((rowHeightForText - lineH * (lines >= 2 ? 2 : 1)) * 0.5));
    const double middle = textTop + lineH / 2;
    views.push_back(filledView({row.minX() + 1, middle - dotSide / 2, dotSide, dotSide}, b.serifInk(), dotSide / 2));
    if (wide && !time.empty()) {
        auto label = b.label({row.maxX() - timeFromRight, middle - 7, timeWidth, timeHeight});
        label->setStringValue(time);
        label->font = b.ui(11);
        label->textColor = b.muted();
        label->alignment = TextAlignment::right;
        label->lineBreakMode = platform::LineBreakMode::truncatingTail;
        label->maximumNumberOfLines = 1;
        views.push_back(label);
    }
    if (textW > rowTextWidthMin) {
        auto label = b.label({textX, textTop, textW, rowTextHeight});
        label->setAttributedStringValue(text);
        label->usesSingleLineMode = false;
        label->lineBreakMode = platform::LineBreakMode::wordWrapping;
        label->maximumNumberOfLines = 2;
        label->truncatesLastVisibleLine = true;
        label->setAccessibilityLabel(message);
        views.push_back(label);
    }
    if (wide) {
        auto dismiss = std::make_shared<FirstMouseButton>(
            Rect{row.maxX() - dismissSide, middle - dismissSide / 2, dismissSide, dismissSide});
        dismiss->isBordered = false;
        dismiss->setWantsLayer(true);
        dismiss->pressReducedMotion = tokens_.reducedMotion;
        dismiss->pressFillColor = b.wash(0.14);
        dismiss->setAttributedTitle(
            platform::AttributedString(closeGlyph, fontAndInk(b.ui(9.5, FontWeight::semibold), b.muted())));
        dismiss->setTag(tag);
        dismiss->setTarget(this);
        dismiss->setAction("notifDismissTapped:");
        dismiss->setAccessibilityLabel(tokens_.a11y("notifDismiss", "Dismiss this notification"));
        views.push_back(dismiss);
    }
    return views;
}

void Surface::buildOpenedNotif(ControlBuilder& b, const platform::Json& payload) {
    const int join = joinStyle(payload);
    const auto link = stringOf(payload, "link");
    // 1.
    auto linkRect = b.rect("notifLink");
    if (link && linkRect) {
        auto serif = labKey(payload, "_serifLink");
        const auto font = serif && *serif == true ? tokens_.serifFont(15) : b.ui(12);
        auto attributes = fontAndInk(font, b.serifInk());
        attributes.underline = platform::UnderlineStyle::single;
        auto label = b.label(*linkRect);
        label->font = font;
        label->textColor = b.serifInk();
        label->lineBreakMode = platform::LineBreakMode::truncatingMiddle;
        label->maximumNumberOfLines = 1;
        label->setAttributedStringValue(platform::AttributedString(join == 2 ? "Join meeting" : *link, attributes));
        b.add(label);
    }
    // 2. to 4. share one alignment.
    const auto align = join == 5 ? TextAlignment::center : TextAlignment::natural;
    b.addLabel(b.rect("notifWho"), textIn(payload, "who"), b.ui(12.5, FontWeight::semibold), b.ink(), 1, std::nullopt, align);
    const auto messageRect = b.rect("notifMessage");
    if (messageRect) {
        const auto font = b.ui(13.5);
        const int lines = std::max(1, static_cast<int>(std::round(messageRect->height / lineBox(font))));
        b.addLabel(messageRect, textIn(payload, "message"), font, b.serifInk(), lines, std::nullopt, align);
    }
    std::string meta = textIn(payload, "meta");
    if (meta.empty()) {
        auto lab = labKey(payload, "_meta");
        if (lab && lab->is_string()) meta = lab->get<std::string>();
    }
    b.addLabel(b.rect("notifMeta"), meta, b.ui(11.5), b.ink(0.78), 1, std::nullopt, align);
    // 5. The whole card takes a press under the controls built after it.
    styleAsPressArea(b.addButton(b.rect("notif"), "", b.ui(1), platform::Color::clear(), std::nullopt, false,
                                 tokens_.a11y("notif", "Notification"), "notifTapped", std::nullopt, true),
                     b.wash(0.08), 10);
    // 6.
    if (link && !link->empty() && linkRect)
        styleAsPressArea(b.addButton(linkRect, "", b.ui(1), platform::Color::clear(), std::nullopt, false,
                                     tokens_.a11y("notifLink", "Open link"), "notifLinkTapped", std::nullopt, true),
                         b.wash(0.1), 6);
    // 7.
    const std::string joinTitle =
        join == 3 || join == 5 ? tokens_.str("joinMeeting", "Join meeting") : tokens_.str("join", "Join");
    b.addButton(b.rect("notifJoin"), joinTitle, b.ui(12.5, FontWeight::semibold), tokens_.affirmInk(), tokens_.affirmFill(),
                false, tokens_.a11y("notifJoin", "Join meeting"), "notifLinkTapped", 8, true);
    // 8. The close square gives way to the message below it, down to nothing.
    if (auto close = b.rect("notifClose")) {
        Rect square{close->midX() - closeSquare / 2, close->midY() - closeSquare / 2, closeSquare, closeSquare};
        if (messageRect && messageRect->minY() < square.maxY()) {
            const double overlap = square.maxY() - messageRect->minY();
            square = {square.minX(), square.minY() + overlap, square.width, std::max(square.height - 2 * overlap, 0.0)};
        }
        b.addButton(square, closeGlyph, b.ui(9.5, FontWeight::semibold), b.muted(), std::nullopt, false,
                    tokens_.a11y("notifClose", "Dismiss notification"), "notifCloseTapped", 6, true);
    }
}

} // namespace notch
