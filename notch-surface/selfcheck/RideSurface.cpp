/*
 * Drives a live surface through its transitions one spring step at a time and reads back what it
 * shows. A caller takes a surface from rideSurface, sends it numbered views with push, and lets
 * run step the spring while measure folds each frame's worst values into one RideRun. The payload
 * builders supply the content of those views. The small readers look at ink, arrivals, frames and
 * pixels between steps, and lookups for a missing part answer with none, false or a marker number.
 */
#include "notch-surface/selfcheck/RideSurface.h"

#include "notch-surface/selfcheck/InkProbes.h"
#include "notch-surface/selfcheck/LiveFixtures.h"
#include "notch-surface/lab/FilmLab.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/NotchView.h"
#include "notch-surface/wire/QueuedLine.h"
#include "notch-surface/wire/RectJson.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewRendering.h"

#include <algorithm>
#include <cmath>

namespace notch::selfcheck {

using platform::Json;

std::unique_ptr<Surface> rideSurface(Frame& frame, bool reducedMotion) {
    auto surface = liveFixtures(frame).machine.makeSurface();
    surface->handle({{"t", "geometry"},
                     {"displayId", 0},
                     {"notchX", 663.0},
                     {"notchWidth", 185.0},
                     {"notchHeight", 32.0},
                     {"screen", {{"x", 0}, {"y", 0}, {"w", 1512}, {"h", 982}}}});
    // Colours, fonts and strings are fixed here so that runs differ only in the reduced motion
    // flag and the views sent afterwards.
    surface->handle(
        {{"t", "config"},
         {"tokens",
          {{"colors",
            {{"surface", "#000000"}, {"ink", "#f4f1ea"}, {"serifInk", "#ffffff"}, {"accent", "#16a394"}, {"muted", "#9ba3ae"}}},
           {"fonts", {{"ui", "Geist"}, {"serif", "Newsreader"}}},
           {"material", "solid"},
           {"reducedMotion", reducedMotion},
           {"reducedTransparency", false}}},
         {"strings", {{"typePlaceholder", "Tell Vesk…"}, {"escKey", "esc"}, {"escTail", "to close"}}}});
    return surface;
}

// The counter is raised before it is written, so a counter starting at 0 gives the first view seq
// 1. Calls for one surface must share the counter to keep the numbers rising.
void push(Surface& surface, int& seq, const std::string& turn, const Json& payload, const std::string& state) {
    surface.handle({{"t", "view"}, {"epoch", 1}, {"turnId", turn}, {"seq", ++seq}, {"state", state}, {"payload", payload}});
}

namespace {

// Takes one frame into the running result: the errors only grow, the alpha only falls, and "rode"
// stays set once any frame had an offset above 0.01.
void measure(Surface& surface, const platform::Rect& rest, const platform::ScrollView& row, RideRun& result) {
    const auto ride = rideMark(surface, "typeField");
    // Without a ride the offset is 0, so the row's rest itself must then sit at the live edge.
    const double offset = ride ? ride->offset : 0;
    if (std::fabs(offset) > 0.01) result.rode = true;
    const double liveH = surface.spring().cur[2];
    // With a rest bottom of 182 and a live height of 200 the gap is |0 + 182 - 182| = 0. At a live
    // height of 150 the row must ride by -50 to keep the gap at 0.
    result.edgeErrPt = std::max(result.edgeErrPt, std::fabs(offset + rest.maxY() - (liveH - 18)));
    // The row is found by identity among the pinned views; when it is not pinned, the view error
    // keeps its earlier value.
    for (const auto& pinned : surface.rides().pinnedRest)
        if (pinned.view.get() == &row) {
            result.viewErrPt =
                std::max(result.viewErrPt, std::fabs(row.frame().minY() - (pinned.restY + surface.rideOffset("typeField"))));
            break;
        }
    const auto& content = surface.content();
    const double h = content.frame().height;
    const auto* disc = FilmLab::sendDisc(content);
    const auto field = SurfaceLabAccess::compose(surface).composeFieldView.lock();
    // Content 200 high with a row ending at 203 gives an overhang of 3. A missing disc or field
    // counts as -h, which cannot raise the maximum, and parts that fit leave the 0 it started
    // from.
    result.cropPt = std::max({result.cropPt, row.frame().maxY() - h, disc ? disc->frame().maxY() - h : 0.0 - h,
                              field ? field->frame().maxY() - h : 0.0 - h});
    result.minAlpha = std::min({result.minAlpha, content.alphaValue(), surface.view().inlineAlpha});
}

} // namespace

// Measures before it steps, so the frame before the first step counts too: with `frames` at 3 and
// a spring still live there are up to four measurements and three steps.
RideRun run(Surface& surface, const std::optional<platform::Rect>& rowRest, int frames,
            const std::function<void(Surface&)>& each) {
    RideRun result;
    int steps = 0;
    for (;;) {
        // A given rest stays fixed for the whole run; otherwise it is looked up each frame and
        // follows the layout. The row is fetched anew as well, so no pointer is kept across a
        // step.
        const auto rest = rowRest ? rowRest : surface.snapshot().layout.control("typeField");
        auto* row = composeRow(surface);
        if (rest && row) {
            measure(surface, *rest, *row, result);
            if (each) each(surface);
        }
        if (!surface.springLive() || steps >= frames) break;
        surface.stepSpring(1.0 / 120);
        ++steps;
    }
    result.frames = steps;
    return result;
}

// A count of 0 still yields an "items" key, holding an empty array.
Json notifRows(int count) {
    Json items = Json::array();
    for (int i = 0; i < count; ++i)
        items.push_back({{"message", "Row " + std::to_string(i) + ": Maya replied about the Q3 deck too"}, {"at", "2m"}});
    return {{"items", items}};
}

Json streamingPayload() {
    return {{"transcript", "pay the Acme invoice now"},
            {"replyText", "One moment. Paying Acme from your Visa ending 4242, it clears Thursday!"},
            {"streaming", true},
            {"typeRow", true}};
}

Json queuedStreamingPayload() {
    Json payload = streamingPayload();
    payload["queued"] = Json::array({{{"id", "q1"}, {"text", queuedFollowUp}}});
    return payload;
}

bool blanked(const Surface& surface) {
    return surface.content().alphaValue() < 0.001 && surface.view().inlineAlpha < 0.001 && surface.rides().rides.empty();
}

// The walk starts at the view itself, so the content view counts as inside; a null view gives
// false.
bool inContent(const Surface& surface, const platform::View* view) {
    for (const platform::View* up = view; up; up = up->superview())
        if (up == &surface.content()) return true;
    return false;
}

// The payload is taken by value, so the caller's copy stays unchanged. A "queued" already in it is
// replaced, and no lines give an empty array, not a missing key.
Json stack(const std::vector<FixtureLine>& lines, Json payload) {
    Json queued = Json::array();
    for (const auto& line : lines) {
        Json item = {{"id", line.id}, {"text", line.text}};
        if (line.inTurn) item["inTurn"] = true;
        queued.push_back(std::move(item));
    }
    payload["queued"] = std::move(queued);
    return payload;
}

Json islandPl(const std::vector<FixtureLine>& lines) { return stack(lines, {{"workingLine", questionWorkingLine}}); }

Json pending(const std::vector<FixtureLine>& lines, const std::string& transcript) {
    return stack(lines, {{"transcript", transcript},
                         {"replyText", ""},
                         {"pending", true},
                         {"typeRow", true},
                         {"workingLine", questionWorkingLine}});
}

// Adds exactly one sample per call, so the samples stay in step with the frames even while no
// bubble shows. The three alphas multiply: 0.5 * 0.8 * 1 records 0.4.
void look(const Surface& surface, std::vector<double>& samples) {
    const NotchView& view = surface.view();
    if (view.queuedLines.empty() || !surface.snapshot().layout.has("queued0")) {
        samples.push_back(0);
        return;
    }
    samples.push_back(view.queuedInkAlpha(view.queuedLines.front()) * surface.arrivalAlpha("queued0") * view.inlineAlpha);
}

// The line's own ink, without the arrival and inline alpha that look multiplies in. The -1 keeps a
// missing line apart from one faded to 0.
double ink(const Surface& surface, const std::string& id) {
    for (const auto& line : surface.view().queuedLines)
        if (line.id == id) return surface.view().queuedInkAlpha(line);
    return -1.0;
}

// An arrival strictly between 0 and 0.6 is on its way and 1 or more has landed; 0.8 is neither, so
// both questions answer false.
bool landing(const Surface& surface, bool full) {
    const auto& arrivals = surface.rides().arrivals;
    const auto found = arrivals.find("queued1");
    if (found == arrivals.end()) return false;
    return full ? found->second >= 1 : found->second > 0 && found->second < 0.6;
}

std::optional<Rendering> render(Surface& surface) {
    const Layout& layout = surface.snapshot().layout;
    // The floors of 1 also keep the scale divisions off zero, since bounds smaller than w or h
    // return before them.
    const double w = std::max(layout.windowSize.width, 1.0);
    const double h = std::max(layout.bar.height + 8, 1.0);
    platform::Bitmap bitmap = drawnPicture(surface);
    const platform::Rect bounds = SurfaceLabAccess::view(surface).bounds();
    if (!bitmap.isUsable() || bounds.width < w || bounds.height < h) return std::nullopt;
    // The picture covers the view's bounds; its pixels per point hold for the (0, 0, w, h) corner too.
    const double scaleX = bitmap.width() / bounds.width;
    const double scaleY = bitmap.height() / bounds.height;
    // Both scales are read before the bitmap is moved out. A picture 3024 pixels wide over 1512
    // points gives 2.
    return Rendering{std::move(bitmap), scaleX, scaleY};
}

// Draws the whole view again on each call. For a control at x = 300 that is 90 wide the sample
// lies at x = 330.
std::optional<platform::Color> paper(Surface& surface, const std::string& key) {
    const auto rect = surface.snapshot().layout.control(key);
    if (!rect) return std::nullopt;
    const auto drawn = render(surface);
    if (!drawn) return std::nullopt;
    return pixelAt(drawn->bitmap, SurfaceLabAccess::view(surface).bounds().size(),
                   {rect->minX() + rect->width / 3, rect->minY() + 2});
}

// Alpha is not compared. The 9 lies far above any gap between components from 0 to 1, so a missing
// colour cannot pass as a match.
double distance(const std::optional<platform::Color>& a, const std::optional<platform::Color>& b) {
    if (!a || !b) return 9;
    return std::max({std::fabs(a->red - b->red), std::fabs(a->green - b->green), std::fabs(a->blue - b->blue)});
}

bool below(const std::optional<platform::Rect>& a, const std::optional<platform::Rect>& b) {
    return a && b && a->minY() >= b->maxY() - 0.01;
}

std::vector<std::string> lineIds(const std::vector<QueuedLine>& lines) {
    std::vector<std::string> ids;
    for (const auto& line : lines) ids.push_back(line.id);
    return ids;
}

bool neverFalls(const std::vector<double>& samples) {
    for (std::size_t i = 1; i < samples.size(); ++i)
        if (samples[i] < samples[i - 1] - 0.0001) return false;
    return true;
}

Json rectOrEmpty(const std::optional<platform::Rect>& rect) { return rect ? rectJSON(*rect) : Json::object(); }

// The values are copied, so a mark taken before a step can be compared with one taken after it.
std::optional<RideMark> rideMark(const Surface& surface, const std::string& key) {
    const auto& rides = surface.rides().rides;
    const auto ride = rides.find(key);
    if (ride == rides.end()) return std::nullopt;
    return RideMark{ride->second.x, ride->second.v};
}

// The pointer is borrowed from the view tree, so callers fetch it again instead of holding it
// while the surface changes.
platform::ScrollView* composeRow(const Surface& surface) {
    auto* view = surface.composeView();
    return view ? view->enclosingScrollView() : nullptr;
}

std::optional<platform::Rect> discFrame(const Surface& surface) {
    const auto* disc = FilmLab::sendDisc(surface.content());
    return disc ? std::optional(disc->frame()) : std::nullopt;
}

std::optional<platform::Rect> composeRowFrame(const Surface& surface) {
    const platform::ScrollView* row = composeRow(surface);
    return row ? std::optional(row->frame()) : std::nullopt;
}

} // namespace notch::selfcheck
