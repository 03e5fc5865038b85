#include "platform/ui/TextField.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/text/TextLayout.h"
#include "platform/ui/ActionTarget.h"
#include "platform/ui/AutoresizingMask.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace platform {

namespace {

constexpr const char* ellipsis = "\u2026";

bool startsCodePoint(const std::string& s, std::size_t byte) {
    return byte >= s.size() || (static_cast<unsigned char>(s[byte]) & 0xC0) != 0x80;
}

// The code point boundaries of a text, 0 and its size included.
std::vector<std::size_t> boundaries(const std::string& s) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (startsCodePoint(s, i)) out.push_back(i);
    }
    return out;
}

// The bytes [from, to) of a text with their attributes.
AttributedString slice(const AttributedString& text, std::size_t from, std::size_t to) {
    AttributedString out;
    for (const auto& run : text.runs()) {
        std::size_t a = std::max(run.byteStart, from), b = std::min(run.byteEnd, to);
        if (b > a) out.append(std::string_view(text.string()).substr(a, b - a), run.attributes);
    }
    return out;
}

TextAttributes attributesNear(const AttributedString& text, std::size_t byte) {
    for (const auto& run : text.runs()) {
        if (byte < run.byteEnd) return run.attributes;
    }
    return text.runs().empty() ? TextAttributes{} : text.runs().back().attributes;
}

// The text kept whole when `fits`, else cut at `keep` code points by the mode
// with an ellipsis in the cut, keeping as much as still fits.
template <typename Fits>
AttributedString truncated(const AttributedString& text, LineBreakMode mode, Fits fits) {
    if (fits(text)) return text;
    const std::string& s = text.string();
    auto cuts = boundaries(s);
    const std::size_t points = cuts.size() - 1;
    auto cut = [&](std::size_t keep) {
        std::size_t head = mode == LineBreakMode::truncatingHead     ? 0
                           : mode == LineBreakMode::truncatingMiddle ? (keep + 1) / 2
                                                                     : keep;
        std::size_t tail = keep - head;
        AttributedString out = slice(text, 0, cuts[head]);
        out.append(ellipsis, attributesNear(text, cuts[head]));
        out.append(slice(text, cuts[points - tail], s.size()));
        return out;
    };
    std::size_t lo = 0, hi = points;
    while (lo < hi) {
        std::size_t mid = (lo + hi + 1) / 2;
        if (fits(cut(mid)))
            lo = mid;
        else
            hi = mid - 1;
    }
    return cut(lo);
}

} // namespace

TextField::TextField(const Rect& frame) : View(frame) {}

TextField::~TextField() {
    if (editor_) editor_->delegate = nullptr;
}

std::string TextField::stringValue() const { return editor_ ? editor_->string() : text_; }

void TextField::setStringValue(std::string text) {
    text_ = std::move(text);
    attributed_.reset();
    if (editor_) editor_->setString(text_);
    setNeedsDisplay(true);
}

void TextField::setAttributedStringValue(AttributedString text) {
    text_ = text.string();
    attributed_ = std::move(text);
    if (editor_) editor_->setString(text_);
    setNeedsDisplay(true);
}

void TextField::setPlaceholderString(std::string placeholder) {
    placeholder_ = std::move(placeholder);
    setNeedsDisplay(true);
}

bool TextField::sendAction() { return target_ && !action_.empty() && target_->performAction(action_, *this); }

bool TextField::becomeFirstResponder() {
    if (!window() || editor_) return true;
    std::shared_ptr<TextView> shared = window()->fieldEditor();
    TextView& editor = *shared;
    // The editor may still serve another field that never let go.
    if (editor.delegate) editor.resignFirstResponder();
    editor.delegate = nullptr;
    editor.removeFromSuperview();
    editor.setEditable(editable_);
    editor.setSelectable(isSelectable());
    editor.setWrapsLines(!usesSingleLineMode);
    editor.setFont(font);
    editor.setTextColor(textColor);
    editor.setAlignment(alignment);
    editor.setString(text_);
    editor.setFrame(bounds());
    editor.setAutoresizingMask(AutoresizingMask::width | AutoresizingMask::height);
    editor.selectAll();
    editor_ = &editor;
    addSubview(shared);
    editor.delegate = this;
    window()->makeFirstResponder(&editor);
    return true;
}

bool TextField::textViewDoCommand(TextView& view, std::string_view selector) {
    if (delegate && delegate->controlTextViewDoCommand(*this, view, selector)) return true;
    if (selector == "insertNewline:") {
        text_ = view.string();
        sendAction();
        if (editor_) editor_->selectAll();
        return true;
    }
    return false;
}

void TextField::textDidChange(TextView&) {
    if (delegate) delegate->controlTextDidChange(*this);
}

void TextField::textDidEndEditing(TextView&) { endEditing(); }

void TextField::endEditing() {
    if (!editor_) return;
    TextView* editor = editor_;
    text_ = editor->string();
    editor_ = nullptr;
    editor->delegate = nullptr;
    editor->removeFromSuperview();
    setNeedsDisplay(true);
    if (delegate) delegate->controlTextDidEndEditing(*this);
}

AttributedString TextField::displayedText() const {
    bool empty = text_.empty();
    if (!empty && attributed_) return *attributed_;
    TextAttributes attributes;
    attributes.font = font;
    attributes.foreground = empty ? placeholderColor : textColor;
    ParagraphStyle style;
    style.alignment = alignment;
    style.lineBreakMode = usesSingleLineMode && wrapsLines(lineBreakMode) ? LineBreakMode::clipping : lineBreakMode;
    attributes.paragraphStyle = style;
    return AttributedString(empty ? placeholder_ : text_, attributes);
}

void TextField::draw(GraphicsContext& context, const Rect&) {
    if (drawsBackground) context.fillRect(bounds(), backgroundColor);
    if (editor_) return;
    if (text_.empty() && placeholder_.empty()) return;
    const double width = bounds().width;
    AttributedString text = displayedText();
    if (!wrapsLines(lineBreakMode) && lineBreakMode != LineBreakMode::clipping) {
        text = truncated(text, lineBreakMode,
                         [width](const AttributedString& t) { return TextLayout::measure(t, 0).width <= width + 0.01; });
    } else if (maximumNumberOfLines > 0 && truncatesLastVisibleLine) {
        const auto lines = static_cast<std::size_t>(maximumNumberOfLines);
        text = truncated(text, LineBreakMode::truncatingTail, [width, lines](const AttributedString& t) {
            return TextLayout(t, width).lineFragments().size() <= lines;
        });
    }
    TextLayout layout(text, width);
    context.save();
    if (maximumNumberOfLines > 0 && layout.lineFragments().size() > static_cast<std::size_t>(maximumNumberOfLines))
        context.clipToRect({0, 0, width, layout.lineFragments()[static_cast<std::size_t>(maximumNumberOfLines) - 1].rect.maxY()});
    layout.draw(context, {0, 0});
    context.restore();
}

} // namespace platform
