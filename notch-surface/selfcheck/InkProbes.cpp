/*
 * Walks a surface's built views for the colours they ink text with and the corner radii they use,
 * and samples drawn pictures for brightness. `inkFeed` brings a surface to a reply, typically
 * before its tree is walked or `drawnPicture` renders it. The two walks append to lists the caller
 * owns, so several trees can share one list. `inkRange` reads its samples through `pixelAt`, which
 * turns points into device pixels and drops what falls outside the bitmap.
 */
#include "notch-surface/selfcheck/InkProbes.h"

#include "notch-surface/selfcheck/ColourProbes.h"
#include "notch-surface/selfcheck/Probes.h"
#include "notch-surface/selfcheck/ShapeProbes.h"
#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/wire/DecimalText.h"
#include "notch-surface/wire/RectJson.h"
#include "platform/core/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Layer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewRendering.h"

#include <algorithm>
#include <cmath>

namespace notch::selfcheck {

namespace {

constexpr double backingScale = 2;
const double ladder[] = {0, 4, 6, 8, 10, 12, 14, 16};

// Counts graphemes, not bytes: `ends[15]` is where the sixteenth ends, so the cut never splits an
// accented letter or an emoji.
std::string head16(const std::string& text) {
    const auto ends = platform::graphemeEnds(text);
    return ends.size() <= 16 ? text : text.substr(0, ends[15]);
}

// One entry per foreground run; runs without the attribute add nothing.
void addRuns(const platform::AttributedString& text, const std::string& label, std::vector<InkEntry>& inks) {
    for (const auto& run : text.runs())
        if (run.attributes.foreground) inks.push_back({label, *run.attributes.foreground});
}

bool hasForeground(const platform::AttributedString& text) {
    return std::any_of(text.runs().begin(), text.runs().end(), [](const auto& r) { return r.attributes.foreground.has_value(); });
}

// A coloured run in the attributed text takes the place of the plain text colour, which is
// reported only when no run has a colour. The placeholder's runs are added in both cases.
void fieldInks(const platform::TextField& field, std::vector<InkEntry>& inks) {
    const std::string base = className(field) + "[" + head16(field.stringValue()) + "].";
    const auto& attributed = field.attributedStringValue();
    if (attributed && hasForeground(*attributed))
        addRuns(*attributed, base + "attributed", inks);
    else
        inks.push_back({base + "textColor", field.textColor});
    if (const auto& placeholder = field.placeholderAttributedString()) addRuns(*placeholder, base + "placeholder", inks);
}

void buttonInks(const platform::Button& button, std::vector<InkEntry>& inks) {
    const auto& title = button.attributedTitle();
    const auto* layer = button.layer();
    if (layer && layer->backgroundColor() && layer->backgroundColor()->alpha > 0.9 && !title.runs().empty()) {
        const auto ink = title.runs().front().attributes.foreground;
        // The title is left out only when the fill is nearly opaque and its first run stands
        // clearly apart from it: brightness 0.9 on 0.2 differs by 0.7 and is skipped, 0.6 on 0.2
        // stays in the list. A first run without a colour never skips the title.
        if (ink && std::fabs(lum(ink) - lum(layer->backgroundColor())) > 0.5) return;
    }
    addRuns(title, className(button) + "[" + head16(button.title()) + "].title", inks);
}

} // namespace

// The casts are separate tests, not a chain, and a view's own inks come before those of its
// children.
void collectInks(const platform::View& view, std::vector<InkEntry>& inks) {
    if (const auto* field = dynamic_cast<const platform::TextField*>(&view)) fieldInks(*field, inks);
    if (const auto* button = dynamic_cast<const platform::Button*>(&view)) buttonInks(*button, inks);
    if (const auto* text = dynamic_cast<const platform::TextView*>(&view)) {
        addRuns(text->textStorage(), className(*text) + "[" + head16(text->string()) + "].storage", inks);
        // The compose view's own colour is listed beside its stored runs, so it still reports an
        // ink while its text is empty.
        if (dynamic_cast<const ComposeTextView*>(&view) && text->textColor())
            inks.push_back({className(*text) + "[compose].textColor", *text->textColor()});
    }
    for (const auto& child : view.subviews()) collectInks(*child, inks);
}

// `label` names this view only; each child is reported under its own class name, not under a path.
void walkRadii(const platform::View& view, const std::string& label, std::vector<std::string>& offenders) {
    if (const auto* layer = view.layer()) {
        const double r = layer->cornerRadius();
        // The slack of just over half a point accepts a pill whose radius was rounded: at a height
        // of 27 half is 13.5, and 13 still passes. A radius of 9 on a 40-point view is neither a
        // pill nor on a rung, so it is reported.
        const bool pill = std::fabs(r - 0.5 * view.bounds().height) < 0.51;
        const bool onRung =
            std::any_of(std::begin(ladder), std::end(ladder), [&](double rung) { return std::fabs(r - rung) <= 0.01; });
        if (r > 0.01 && !pill && !onRung) offenders.push_back(label + "=" + decimalText(round1(r)));
    }
    for (const auto& child : view.subviews()) walkRadii(*child, className(*child), offenders);
}

std::optional<platform::Color> pixelAt(const platform::Bitmap& bitmap, const platform::Size& points, platform::Point p) {
    if (points.width <= 0 || points.height <= 0) return std::nullopt;
    // Flooring sends a slightly negative coordinate to pixel -1, which the bounds test rejects;
    // plain truncation would read pixel 0. With 200 pixels over 100 points, x 10.5 reads column 21
    // and x 100 falls outside.
    const int px = static_cast<int>(std::floor(bitmap.width() / points.width * p.x));
    const int py = static_cast<int>(std::floor(bitmap.height() / points.height * p.y));
    if (px < 0 || py < 0 || px >= bitmap.width() || py >= bitmap.height()) return std::nullopt;
    return bitmap.pixel(px, py);
}

std::optional<std::pair<double, double>> inkRange(const platform::Bitmap& bitmap, const platform::Size& points,
                                                  const platform::Rect& rect) {
    // Samples start half a point in, so a rectangle half a point high or less has no row to read.
    // The negated comparison also turns away a height that is not a number.
    if (!(rect.maxY() > rect.minY() + 0.5)) return std::nullopt;
    std::optional<std::pair<double, double>> range;
    // Takes one sample per point each way, so at backing scale 2 it reads one of the four device
    // pixels in each point.
    for (double y = rect.minY() + 0.5; y < rect.maxY(); y += 1)
        for (double x = rect.minX() + 0.5; x < rect.maxX(); x += 1) {
            const auto colour = pixelAt(bitmap, points, {x, y});
            if (!colour || colour->alpha <= 0.3) continue;
            const double b = lum(colour);
            if (!range)
                range = std::make_pair(b, b);
            else
                range = std::make_pair(std::min(range->first, b), std::max(range->second, b));
        }
    return range;
}

platform::Bitmap drawnPicture(Surface& surface) {
    NotchView& view = SurfaceLabAccess::view(surface);
    view.setNeedsDisplay(true);
    return platform::renderToBitmap(view, backingScale);
}

platform::Json pearlPayload(bool scrolled) {
    platform::Json p = {
        {"history", platform::Json::array({{{"who", "user"}, {"text", "did the deck go out?"}, {"via", "Chatline"}},
                                           {{"who", "vesk"}, {"text", "Not yet, it is waiting on you."}}})},
        {"transcript", "when is the sync?"},
        {"replyText", "Maya moved it to 3pm; run `make deck` then join meet.example.com/q3-sync now!"},
        {"actionReceipt", "Sent"},
        {"draft",
         {{"editable", true},
          {"revision", 1},
          {"channel", "email"},
          {"to", "Maya Lindqvist"},
          {"subject", "Re: Q3 deck"},
          {"body", "Hi Maya, moving the walkthrough to 3pm ok"}}},
        {"chips", platform::Json::array({"Q3 deck.pdf"})},
        {"typeRow", true}};
    // The key is added only when wanted, so the unscrolled payload lacks it instead of carrying
    // false.
    if (scrolled) p["scrolled"] = true;
    return p;
}

// Sends geometry, then config, then the view, so the reply arrives after the shape and the tokens
// it is to be shown with. Reduced motion is switched on in the config.
void inkFeed(Surface& surface, int& seq, const std::string& material, bool darkAppearance, const platform::Json& payload) {
    SurfaceLabAccess::window(surface).setAppearance(darkAppearance ? platform::Appearance::darkAqua : platform::Appearance::aqua);
    surface.handle(shapeGeometryMessage(false));
    surface.handle(
        {{"t", "config"},
         {"tokens",
          {{"colors",
            {{"surface", "#000000"}, {"ink", "#f4f1ea"}, {"serifInk", "#ffffff"}, {"accent", "#16a394"}, {"muted", "#9ba3ae"}}},
           {"fonts", {{"ui", "Geist"}, {"serif", "Newsreader"}}},
           {"material", material},
           {"reducedMotion", true},
           {"reducedTransparency", false}}},
         {"strings",
          {{"send", "Send"},
           {"edit", "Edit"},
           {"retry", "Retry"},
           {"copy", "Copy"},
           {"copied", "Copied"},
           {"clearAll", "Clear all"},
           {"editPlaceholder", "Edit your reply…"},
           {"typePlaceholder", "Tell Vesk…"},
           {"escKey", "esc"},
           {"escTail", "to close"}}}});
    // `seq` belongs to the caller and rises before use: starting from 0, two feeds send 1 and 2.
    // Feeds on one material share a turn id, so the number is what sets them apart.
    surface.handle(
        {{"t", "view"}, {"epoch", 1}, {"turnId", "ink-" + material}, {"seq", ++seq}, {"state", "reply"}, {"payload", payload}});
}

} // namespace notch::selfcheck
