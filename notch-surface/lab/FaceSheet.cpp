/*
 * Draws the companion face's poses into one picture and reports it. renderFaceSheet takes the
 * asset from the surface's view, lets FaceSheetLayout turn it into labels, times and positions,
 * and gives writeLabSheet a callback that runs paintSheet. Picture size and drawing come from the
 * same layout, so the grid fills the sheet exactly. The snapshot message goes out only when
 * writeLabSheet reports success.
 */
#include "notch-surface/lab/FaceSheet.h"

#include "notch-surface/companion/VeskFaceView.h"
#include "notch-surface/lab/FaceSheetLayout.h"
#include "notch-surface/lab/LabSheet.h"
#include "notch-surface/lab/SnapshotRun.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/DrawnText.h"
#include "notch-surface/wire/Emit.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/text/Font.h"

#include <memory>
#include <string_view>

namespace notch {

namespace {

constexpr std::string_view sheetFile = "CMP-00-face-sheet.png";
constexpr double labelWhite = 1;
constexpr double labelOpacity = 0.6;

// The face view as the surface would show it, with its dot and badge, drawn
// into the sheet without being placed in any window.
void drawFaceView(platform::GraphicsContext& context, const std::shared_ptr<VeskFaceAsset>& asset, const platform::Rect& frame) {
    VeskFaceView view(frame);
    view.asset = asset;
    view.unread = true;
    view.muted = true;
    context.save();
    // The view draws in its own bounds, so the context is moved to the frame's origin first; save
    // and restore keep that shift away from the next cell.
    context.translate(frame.x, frame.y);
    view.draw(context, view.bounds());
    context.restore();
}

void paintSheet(platform::GraphicsContext& context, const FaceSheetLayout& layout, const std::shared_ptr<VeskFaceAsset>& asset) {
    platform::Size size = layout.sheetSize();
    context.fillRect({0, 0, size.width, size.height}, platform::Color::black());
    const platform::Font font = platform::Font::system(FaceSheetLayout::labelPoints);
    const platform::Color ink = platform::Color::grey(labelWhite, labelOpacity);
    for (std::size_t row = 0; row < FaceSheetLayout::faceSizes.size(); ++row) {
        // One index serves labels and times, so both lists must stay equally long. The two columns
        // after them have no label.
        for (std::size_t c = 0; c < layout.labels.size(); ++c) {
            VeskFaceView::paint(context, FaceSheetLayout::faceSquare(c, row), asset.get(), layout.times[c]);
            DrawnText::draw(context, layout.labels[c], font, ink, FaceSheetLayout::labelOrigin(c, row));
        }
        drawFaceView(context, asset, FaceSheetLayout::faceViewFrame(layout.faceViewColumn(), row));
        VeskFaceView::paint(context, FaceSheetLayout::faceSquare(layout.plainColumn(), row), asset.get(), 0);
    }
}

} // namespace

void renderFaceSheet(SnapshotRun& run) {
    NotchView& view = SurfaceLabAccess::view(run.surface());
    const std::shared_ptr<VeskFaceAsset> asset = view.faceAsset;
    // The layout reads through the pointer, so the view must already hold a face asset when this
    // runs.
    const FaceSheetLayout layout = FaceSheetLayout::of(*asset);
    const std::string file(sheetFile);
    if (!writeLabSheet(run, file, layout.sheetSize(),
                       [&](platform::GraphicsContext& context) { paintSheet(context, layout, asset); }))
        return;
    // "faces" counts the labelled poses, not the drawn cells: six clips plus neutral report 7.
    emit({{"t", "snapshot"}, {"file", file}, {"faces", layout.labels.size()}, {"dir", asset->dir}});
}

} // namespace notch
