/*
 * Turns named rectangles from the layout into views and adds them to one content view, taking
 * colours, fonts and the motion setting from the surface's tokens. A caller looks up a frame with
 * rect and hands the optional result to an add method; a missing frame gives a null result and no
 * view, so returned pointers need a check before use. Buttons send their actions to the surface.
 * The chip row also keeps state on the surface, so that a rebuild does not replay arrivals already
 * shown.
 */
#include "notch-surface/surface/ControlBuilder.h"

#include "notch-surface/layout/SharedFrames.h"
#include "notch-surface/wire/PixelSnap.h"

#include <cmath>

namespace notch {

namespace {

constexpr double plateRadius = 8;
constexpr double borderStrength = 0.261;
constexpr double borderWidth = 0.5;
constexpr double ruleHeight = 0.5;
constexpr double chipRadius = 12;
constexpr double chipFill = 0.08;
constexpr double chipInk = 0.85;
constexpr double chipFontSize = 11.5;
// A chip of 100 by 24 leaves its text 80 by 16.
constexpr double chipInsetX = 10, chipInsetY = 4;

double snapRuleY(double y) {
    const double s = std::max(surfaceBackingScale, 1.0);
    if (!std::isfinite(y)) return 0;
    return std::round(y * s) / s;
}

} // namespace

ControlBuilder::ControlBuilder(Surface& surface, platform::View& content, const Surface::Controls& controls)
    : surface_(surface), content_(content), controls_(controls) {}

// Walks the whole tree, the given view included. Only the enabled state changes; the dimming
// addButton gives a disabled button is not applied here.
void ControlBuilder::disableButtons(platform::View& view) {
    if (auto* button = dynamic_cast<platform::Button*>(&view)) button->setEnabled(false);
    for (const auto& sub : view.subviews()) disableButtons(*sub);
}

std::optional<platform::Rect> ControlBuilder::rect(const std::string& key) const {
    auto found = controls_.find(key);
    if (found == controls_.end()) return std::nullopt;
    return found->second;
}

// From 1 upwards the token colour is returned untouched, so any alpha it already carries is kept;
// a lower value goes through withAlpha.
platform::Color ControlBuilder::ink(double alpha) const {
    auto c = tokens().inkColor();
    return alpha >= 1 ? c : c.withAlpha(alpha);
}

platform::Color ControlBuilder::serifInk(double alpha) const {
    auto c = tokens().serifInkColor();
    return alpha >= 1 ? c : c.withAlpha(alpha);
}

platform::Color ControlBuilder::muted() const { return tokens().mutedColor(); }
platform::Color ControlBuilder::chrome(double alpha) const { return tokens().chrome(alpha); }
platform::Color ControlBuilder::wash(double alpha) const { return tokens().chromeWash(alpha); }

// The pressed wash runs against the surface: black at 0.189 on a light one, white at 0.14 on a
// dark one.
platform::Color ControlBuilder::pressFill() const {
    return tokens().isLightSurface() ? platform::Color::grey(0, 0.189) : platform::Color::grey(1, 0.14);
}

platform::Font ControlBuilder::ui(double size, platform::FontWeight weight) const { return tokens().uiFont(size, weight); }

void ControlBuilder::add(std::shared_ptr<platform::View> view) { content_.addSubview(std::move(view)); }

std::shared_ptr<FirstMouseButton> ControlBuilder::addButton(std::optional<Rect> rect, const std::string& title, const Font& font,
                                                            const Color& color, std::optional<Color> background, bool border,
                                                            const std::string& a11y, const char* action,
                                                            std::optional<double> cornerRadius, bool enabled) {
    if (!rect) return nullptr;
    auto button = std::make_shared<FirstMouseButton>(*rect);
    button->isBordered = false;
    // The layer has to be requested before the code below styles it.
    button->setWantsLayer(true);
    button->pressReducedMotion = tokens().reducedMotion;
    button->pressFillColor = pressFill();
    if (!enabled) {
        button->setEnabled(false);
        button->setAlphaValue(0.5);
    }
    platform::TextAttributes attributes;
    attributes.font = font;
    attributes.foreground = color;
    button->setAttributedTitle(platform::AttributedString(title, attributes));
    auto* layer = button->layer();
    if (background) {
        layer->setBackgroundColor(*background);
        layer->setCornerRadius(plateRadius);
    }
    if (border) {
        layer->setBorderColor(chrome(borderStrength));
        layer->setBorderWidth(borderWidth);
        layer->setCornerRadius(plateRadius);
    }
    // Applied last so that a caller's radius wins over plateRadius: passing 14 replaces the 8 set
    // by a fill or a border. It also takes effect when the button has neither.
    if (cornerRadius) layer->setCornerRadius(*cornerRadius);
    button->setTarget(&surface_);
    button->setAction(action);
    button->setAccessibilityLabel(a11y);
    add(button);
    return button;
}

std::shared_ptr<FirstMouseButton> ControlBuilder::addIconButton(std::optional<Rect> rect, const std::string& symbol,
                                                                double pointSize, platform::FontWeight weight, const Color& tint,
                                                                const Color& background, const std::string& a11y,
                                                                const char* action) {
    if (!rect) return nullptr;
    auto button = std::make_shared<FirstMouseButton>(*rect);
    button->isBordered = false;
    button->setWantsLayer(true);
    button->pressReducedMotion = tokens().reducedMotion;
    button->pressFillColor = pressFill();
    button->imagePosition = platform::ImagePosition::imageOnly;
    button->setImage(platform::SymbolImage::named(symbol, pointSize, weight));
    button->contentTintColor = tint;
    button->layer()->setBackgroundColor(background);
    // Half the height makes a square button a circle, 28 by 28 getting a radius of 14, and a wider
    // one a pill.
    button->layer()->setCornerRadius(rect->height / 2);
    button->setTarget(&surface_);
    button->setAction(action);
    button->setAccessibilityLabel(a11y);
    add(button);
    return button;
}

// Makes a bare, inert text field and does not add it to the content view, so the caller can finish
// it and choose its place in the drawing order.
std::shared_ptr<platform::TextField> ControlBuilder::label(const Rect& frame) {
    auto field = std::make_shared<platform::TextField>(frame);
    field->setEditable(false);
    field->setSelectable(false);
    field->isBezeled = false;
    field->drawsBackground = false;
    return field;
}

// Empty text counts like a missing frame and draws nothing. One line is cut with an ellipsis at
// its tail; any other count wraps, with the last visible line truncated.
std::shared_ptr<platform::TextField> ControlBuilder::addLabel(std::optional<Rect> rect, const std::string& text, const Font& font,
                                                              const Color& color, int lines, std::optional<std::string> a11y,
                                                              platform::TextAlignment alignment) {
    if (!rect || text.empty()) return nullptr;
    auto field = label(*rect);
    field->setStringValue(text);
    field->font = font;
    field->textColor = color;
    field->alignment = alignment;
    field->usesSingleLineMode = lines == 1;
    field->lineBreakMode = lines == 1 ? platform::LineBreakMode::truncatingTail : platform::LineBreakMode::wordWrapping;
    field->maximumNumberOfLines = lines;
    field->truncatesLastVisibleLine = true;
    if (a11y) field->setAccessibilityLabel(*a11y);
    add(field);
    return field;
}

std::shared_ptr<FirstMouseTextView> ControlBuilder::addSelectableLabel(std::optional<Rect> rect, const std::string& key,
                                                                       const std::string& text, const Font& font,
                                                                       const Color& color, int lines,
                                                                       std::optional<std::string> a11y,
                                                                       std::optional<platform::AttributedString> attributed) {
    if (!rect || text.empty()) return nullptr;
    auto view =
        FirstMouseTextView::selectableLabel(*rect, text, font, color, lines, key, platform::TextAlignment::natural, true, 0);
    // The styled string takes the place of the plain one. The old text is removed and the new
    // inserted before any run is applied, because the run ranges index the new string.
    if (attributed) {
        view->replaceCharacters({0, view->length()}, "");
        view->replaceCharacters({0, 0}, attributed->string());
        for (const auto& run : attributed->runs()) view->setAttributes(run.range, run.attributes);
    }
    view->setSurface(&surface_);
    if (a11y) view->setAccessibilityLabel(*a11y);
    add(view);
    return view;
}

// Draws a hairline along the top and bottom edges of a clipped area. For y 100 and height 50 they
// sit at 100 and 149.5, the lower one moved up by its own thickness to stay inside. The returned
// pointer is the bottom rule and does not own it: the content view keeps it alive, so it must not
// be used after that view lets the rule go.
EdgeRuleView* ControlBuilder::addClipRules(std::optional<Rect> rect, platform::ScrollView* scroll,
                                           std::optional<Surface::EdgeLevels> startLevels) {
    // Written as a negated comparison so that a NaN height is turned away along with heights of 1
    // or less.
    if (!rect || !(rect->height > 1)) return nullptr;
    const auto ruleColor = EdgeRuleView::colourOn(tokens().isLightSurface());
    EdgeRuleView* bottom = nullptr;
    for (auto edge : {EdgeRuleView::Edge::top, EdgeRuleView::Edge::bottom}) {
        double y = snapRuleY(edge == EdgeRuleView::Edge::top ? rect->minY() : rect->maxY() - ruleHeight);
        auto rule = std::make_shared<EdgeRuleView>(Rect{rect->minX(), y, rect->width, ruleHeight});
        rule->edge = edge;
        rule->rule = ruleColor;
        rule->surface = &surface_;
        // Given levels that lack an edge start that edge at 0; with no levels at all the rule
        // keeps its own default.
        if (startLevels) {
            auto level = startLevels->find(edge);
            rule->startLevel = level == startLevels->end() ? 0.0 : level->second;
        }
        add(rule);
        // A rule with a scroll view follows it; one without has nothing to follow, so its
        // visibility is settled once here.
        if (scroll)
            rule->watch(*scroll);
        else
            rule->syncHidden();
        bottom = rule.get();
    }
    return bottom;
}

// Returns the two views unjoined: the caller still has to set the document on the scroll view and
// add the scroll view to the content.
ControlBuilder::ScrollContainer ControlBuilder::scrollContainer(const Rect& rect, double documentHeight) {
    ScrollContainer c;
    c.scroll = std::make_shared<platform::ScrollView>(rect);
    c.scroll->setDrawsBackground(false);
    c.scroll->hasVerticalScroller = true;
    c.scroll->hasHorizontalScroller = false;
    c.scroll->autohidesScrollers = true;
    // The document is never shorter than the viewport: in a frame 200 high, content of 90 gives
    // 200 and content of 340 gives 340. A height that is not finite falls back to the frame's.
    const double height = std::isfinite(documentHeight) ? std::max(documentHeight, rect.height) : rect.height;
    c.document = std::make_shared<FlippedView>(Rect{0, 0, rect.width, height});
    return c;
}

std::shared_ptr<platform::View> ControlBuilder::addPlate(const Rect& frame) {
    auto plate = std::make_shared<platform::View>(frame);
    plate->setWantsLayer(true);
    add(plate);
    return plate;
}

// Plate and text are siblings in the content view, so the text frame is inset from the same
// rectangle and the text is added second to lie on top. For the same reason an arrival is put on
// both; animating the plate alone would leave the text still.
void ControlBuilder::addChip(const Rect& rect, const std::string& text, const std::string& a11y, bool arrives) {
    auto plate = addPlate(rect);
    plate->layer()->setBackgroundColor(chrome(chipFill));
    plate->layer()->setCornerRadius(chipRadius);
    auto field = label(rect.insetBy(chipInsetX, chipInsetY));
    field->setStringValue(text);
    field->font = ui(chipFontSize);
    field->textColor = ink(chipInk);
    field->alignment = platform::TextAlignment::center;
    field->lineBreakMode = platform::LineBreakMode::truncatingMiddle;
    field->maximumNumberOfLines = 1;
    field->setAccessibilityLabel(a11y);
    if (arrives) {
        field->setWantsLayer(true);
        plate->layer()->addAnimation(Surface::chipArrival(), Surface::chipArrivalKey);
        field->layer()->addAnimation(Surface::chipArrival(), Surface::chipArrivalKey);
    }
    add(field);
}

void ControlBuilder::addChipRow(const std::vector<std::string>& names) {
    auto& popped = surface_.built_.chipsPopped;
    // Names no longer attached are forgotten first, even when the list is now empty, so a file
    // removed and attached again arrives anew.
    std::erase_if(popped,
                  [&names](const std::string& name) { return std::find(names.begin(), names.end(), name) == names.end(); });
    if (names.empty()) return;
    for (std::size_t i = 0; i < names.size() && i < Surface::chipsShownMax; ++i) {
        auto chipRect = rect("chip." + std::to_string(i));
        if (!chipRect) continue;
        const std::string& name = names[i];
        // The name is remembered even under reduced motion, so turning motion back on does not
        // animate old chips. A chip without a frame is skipped above and stays unremembered, and a
        // repeated name arrives only once.
        bool arrives = !tokens().reducedMotion && !popped.count(name);
        popped.insert(name);
        addChip(*chipRect, name, tokens().a11y("chip", "Attached file") + ": " + name, arrives);
    }
    auto more = rect("chipMore");
    // The remainder is counted from the chips the layout drew, not from chipsShownMax: 5 names
    // with 3 drawn show "+2". This chip never animates.
    int drawn = LayoutEngine::chipDrawnCount(controls_);
    if (more && static_cast<int>(names.size()) > drawn) {
        std::string count = "+";
        count += std::to_string(static_cast<int>(names.size()) - drawn);
        addChip(*more, count, tokens().a11y("chipMore", "More attached files"), false);
    }
}

} // namespace notch
