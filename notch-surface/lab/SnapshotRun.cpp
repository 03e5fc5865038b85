/*
 * Feeds messages to one surface and turns its notch view into PNG files, each with a layout
 * record. A picture passes through a fixed chain: the surface is posed, its view is drawn alone
 * into a bitmap, that capture is laid over a painted backdrop, and the result is encoded and
 * written. The record and the "snapshot" line follow only after the write succeeded, so the
 * records name no picture that failed. The records gather in memory until writeLayouts puts them
 * in the output folder, so it has to come after the last picture.
 */
#include "notch-surface/lab/SnapshotRun.h"

#include "notch-surface/lab/LabFile.h"
#include "notch-surface/lab/LabJson.h"
#include "notch-surface/lab/SceneInputs.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/wire/Emit.h"
#include "notch-surface/wire/RectJson.h"
#include "platform/fs/FileOperations.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/ui/ViewRendering.h"

#include <cmath>
#include <malloc.h>
#include <string_view>
#include <utility>

namespace notch {

namespace {

constexpr int labEpoch = 1;
constexpr std::string_view layoutsFile = "_layouts.json";

// Matches a key that begins with "hist." and has ".call" somewhere in it. "hist.2.call0" passes
// and "call0" does not; the dot that ends "hist." may also begin ".call", so "hist.call" passes
// too.
bool isHistoryCallRow(const std::string& key) { return key.starts_with("hist.") && key.find(".call") != std::string::npos; }

// A bitmap of the canvas's pixels; none, after `allocLine`, when the canvas has
// no pixels or they cannot be had.
std::optional<platform::Bitmap> canvasBitmap(const std::optional<SceneCanvas>& canvas, const std::string& allocLine) {
    // A canvas without pixels and a bitmap without memory end in the same line, so callers can
    // pass an empty canvas on unchecked.
    if (canvas) {
        platform::Bitmap bitmap(canvas->pxW, canvas->pxH);
        if (bitmap.isUsable()) return bitmap;
    }
    labErrorLine(allocLine);
    return std::nullopt;
}

bool contextUsable(const platform::GraphicsContext& context, const std::string& ctxLine) {
    if (context.isUsable()) return true;
    labErrorLine(ctxLine);
    return false;
}

} // namespace

void keepPictureMemory() {
    // Pictures and their layers up to this size come from the heap, which is
    // trimmed only past the next threshold.
    constexpr int pictureBytes = 32 * 1024 * 1024;
    constexpr int keptBytes = 256 * 1024 * 1024;
    // Setting the threshold also stops glibc from adjusting it as blocks are freed. A 1512 by 982
    // point picture at two pixels a point and four bytes a pixel takes 23,756,544 bytes, below the
    // limit of 33,554,432, and so comes from the heap.
    mallopt(M_MMAP_THRESHOLD, pictureBytes);
    mallopt(M_TRIM_THRESHOLD, keptBytes);
}

// The surface is held by reference and must outlive the run.
SnapshotRun::SnapshotRun(Surface& surface, std::string outDir) : surface_(surface), outDir_(std::move(outDir)) {}

void SnapshotRun::send(const platform::Json& message) { surface_.handle(message); }

void SnapshotRun::sendView(const std::string& turn, const std::string& state, platform::Json payload) {
    platform::Json message = {{"t", "view"}, {"epoch", labEpoch}, {"turnId", turn}, {"seq", nextSeq()}, {"state", state}};
    message["payload"] = std::move(payload);
    send(message);
}

// Levels start again from waveLevel(0) on every call while the sequence goes on rising: after
// sequence number 5, a count of 3 sends 6, 7 and 8 with levels 0, 1 and 2 of the wave. A count of
// zero sends nothing.
void SnapshotRun::feedWaves(const std::string& turn, int count) {
    for (int i = 0; i < count; ++i) {
        send({{"t", "wave"}, {"epoch", labEpoch}, {"turnId", turn}, {"seq", nextSeq()}, {"level", waveLevel(i)}});
    }
}

// Draws the view without any backdrop, so that composite and renderFullScreen can each lay it over
// their own.
std::optional<platform::Bitmap> SnapshotRun::captureView(const std::optional<SceneCanvas>& canvas, const std::string& allocLine,
                                                         const std::string& ctxLine) {
    auto capture = canvasBitmap(canvas, allocLine);
    if (!capture) return std::nullopt;
    platform::GraphicsContext context(*capture, SceneCanvas::scale);
    if (!contextUsable(context, ctxLine)) return std::nullopt;
    platform::drawViewTree(SurfaceLabAccess::view(surface_), context);
    return capture;
}

std::optional<platform::Bitmap> SnapshotRun::composite(double canvasH, const std::string& label) {
    const Layout& layout = surface_.snapshot().layout;
    // A window of zero width still gives a canvas one point wide. The height is passed as it
    // comes; if no canvas results, captureView reports it with the allocation line.
    auto canvas = SceneCanvas::sized(std::fmax(layout.windowSize.width, 1), canvasH);
    // The capture of the notch view and the picture share the canvas's size.
    const std::string allocLine = "snapshot: bitmap alloc failed for " + label;
    const std::string ctxLine = "snapshot: bitmap ctx failed for " + label;
    auto capture = captureView(canvas, allocLine, ctxLine);
    if (!capture) return std::nullopt;
    auto picture = canvasBitmap(canvas, allocLine);
    if (!picture) return std::nullopt;
    platform::GraphicsContext context(*picture, SceneCanvas::scale);
    if (!contextUsable(context, ctxLine)) return std::nullopt;
    // A successful capture proves that the canvas has a value, which is why it is dereferenced
    // here without a check. The backdrop has to be painted before the capture is drawn, or it
    // would cover the notch.
    paintSceneBackdrop(context, canvas->ptW, canvas->ptH, layout.notch);
    context.drawBitmap(*capture, {0, 0, canvas->ptW, canvas->ptH});
    return picture;
}

SnapshotRun::Composite SnapshotRun::compositor() {
    // The function holds a pointer to this run, so it must not be called after the run is gone.
    return [this](double canvasH, const std::string& label) { return composite(canvasH, label); };
}

void SnapshotRun::prepareForPicture(bool keepPose) {
    NotchView& view = SurfaceLabAccess::view(surface_);
    FlippedView& content = SurfaceLabAccess::content(surface_);
    // A hand-stepped frame skips both calls: the jump would replace its shape with the final one,
    // and a content alpha of, say, 0.5 would become 1. The view's own alpha is set to 1 in either
    // case.
    if (!keepPose) {
        surface_.jumpToTarget();
        content.setAlphaValue(1);
    }
    view.setAlphaValue(1);
    view.setNeedsDisplay(true);
    content.setNeedsDisplay(true);
}

// Encodes before it touches the disk, so a picture that cannot be encoded leaves no file behind.
std::optional<std::size_t> SnapshotRun::writePicture(const platform::Bitmap& picture, const std::string& file,
                                                     const std::string& encodeLine) {
    auto png = picture.pngData();
    if (!png) {
        labErrorLine(encodeLine);
        return std::nullopt;
    }
    std::string path = platform::joinPath(outDir_, file);
    if (auto error = writeLabFile(path, *png); !error.empty()) {
        reportWriteFailure(path, error);
        return std::nullopt;
    }
    return png->size();
}

void SnapshotRun::render(const std::string& file) {
    // Comes before the layout is read, so that the canvas is sized from the surface as it stands
    // after the jump.
    prepareForPicture(frameStepping);
    const Layout& layout = surface_.snapshot().layout;
    SceneCanvas canvas = SceneCanvas::of(layout.windowSize, layout.bar.height, surface_.geo().notchHeight);
    auto picture = composite(canvas.ptH, file);
    if (!picture) return;
    auto bytes = writePicture(*picture, file, "snapshot: png encode failed for " + file);
    if (!bytes) return;
    // The picture begins at the window's own origin, so the rectangles need no shift. Rendering
    // the same file name again replaces its record.
    layouts_[file] = layoutRecord(canvas, {0, 0}, true);
    emit({{"t", "snapshot"},
          {"file", file},
          {"state", rawValue(surface_.snapshot().state)},
          {"bytes", *bytes},
          {"w", canvas.pxW},
          {"h", canvas.pxH}});
}

platform::Json SnapshotRun::layoutRecord(const SceneCanvas& size, platform::Point shift, bool threadEntries) const {
    const Layout& layout = surface_.snapshot().layout;
    auto moved = [&](const platform::Rect& rect) { return rectJSON(rect.offsetBy(shift.x, shift.y)); };
    platform::Json controls = platform::Json::object();
    for (const auto& [key, rect] : layout.controls) controls[key] = moved(rect);
    const auto& scroll = surface_.reader().threadScroll;
    // Thread rows are stored in the scrolled document's coordinates, and converting them to the
    // view's takes the scroll position into account. They are not moved by `shift`, so
    // `threadEntries` belongs with a zero shift: render passes that pair, and renderFullScreen
    // passes a shift without the rows. Without a scroll view or a document no rows are added.
    if (const platform::View* document = scroll && threadEntries ? scroll->documentView() : nullptr) {
        for (const ThreadRow& row : layout.threadRows) {
            if (!isHistoryCallRow(row.key)) continue;
            controls["thread." + row.key] = rectJSON(surface_.view().convertFrom(row.rect, document));
        }
    }
    platform::Json record = {{"scale", static_cast<int>(SceneCanvas::scale)},
                             {"pxW", size.pxW},
                             {"pxH", size.pxH},
                             {"ptW", round1(size.ptW)},
                             {"ptH", round1(size.ptH)},
                             {"state", rawValue(surface_.snapshot().state)}};
    record["bar"] = moved(layout.bar);
    record["notch"] = moved(layout.notch);
    record["controls"] = std::move(controls);
    return record;
}

bool SnapshotRun::writeLayouts() {
    std::string path = platform::joinPath(outDir_, std::string(layoutsFile));
    auto text = labJsonFile(layouts_);
    // Records that cannot be turned into text are reported through the same failure line as a
    // failed write. A run without pictures hands on an empty object, not nothing.
    std::string error = text ? writeLabFile(path, *text) : "the records cannot be written as JSON";
    if (error.empty()) return true;
    reportWriteFailure(path, error);
    return false;
}

} // namespace notch
