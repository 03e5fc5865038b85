#include "notch-surface/view/FirstMouseTextView.h"

#include "notch-surface/view/CodeChipLayoutManager.h"

#include <algorithm>

namespace notch {

FirstMouseTextView::FirstMouseTextView(const platform::Rect& frame) : platform::TextView(frame) {
    // Rendered markdown's code shows as chips and cards.
    setLayoutManager(std::make_shared<CodeChipLayoutManager>());
}

platform::Rect FirstMouseTextView::labelFrame(const platform::Rect& rect) {
    return {rect.minX(), rect.minY() - labelOverhangSlack, rect.width, rect.height + 2 * labelOverhangSlack};
}

platform::Rect FirstMouseTextView::labelRowRect(const platform::Rect& frame) {
    return {0, labelOverhangSlack, frame.width, std::max(0.0, frame.height - 2 * labelOverhangSlack)};
}

std::shared_ptr<FirstMouseTextView> FirstMouseTextView::selectableLabel(const platform::Rect& rect, const std::string& text,
                                                                        const platform::Font& font, const platform::Color& color,
                                                                        int lines, const std::string& key,
                                                                        platform::TextAlignment align, bool truncateTail,
                                                                        double leading) {
    auto view = std::make_shared<FirstMouseTextView>(labelFrame(rect));
    view->controlKey = key;
    view->labelRow = true;
    view->setEditable(false);
    view->setSelectable(true);
    view->textContainerInset = {labelTextInsetX, labelOverhangSlack};
    view->maximumNumberOfLines = std::max(0, lines);
    view->setWrapsLines(lines != 1);
    platform::ParagraphStyle style;
    // Several lines wrap by word; the last of them is cut by the line count.
    style.lineBreakMode = lines == 1 ? platform::LineBreakMode::truncatingTail : platform::LineBreakMode::wordWrapping;
    (void)truncateTail;
    style.alignment = align;
    style.lineSpacing = std::max(0.0, leading);
    view->setDefaultParagraphStyle(style);
    platform::TextAttributes attributes;
    attributes.font = font;
    attributes.foreground = color;
    attributes.paragraphStyle = style;
    view->setTypingAttributes(attributes);
    view->setString(text);
    return view;
}

} // namespace notch
