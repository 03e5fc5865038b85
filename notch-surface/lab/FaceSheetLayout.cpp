/*
 * Turns a face asset into labels and pose times, and column and row indexes into points, so that
 * sheet size and painting share one grid.
 */
#include "notch-surface/lab/FaceSheetLayout.h"

#include "notch-surface/companion/VeskFaceView.h"

namespace notch {

namespace {

constexpr double clipPoseShare = 0.35;

} // namespace

FaceSheetLayout FaceSheetLayout::of(const VeskFaceAsset& asset) {
    FaceSheetLayout layout;
    layout.labels.push_back("neutral");
    layout.times.push_back(0);
    if (!asset.motion) return layout;
    // The score plays its clips one after another.
    double start = 0;
    for (const auto& clip : asset.motion->score.motions) {
        layout.labels.push_back(clip.id);
        // Clips of 2 s and 4 s are posed at 0.7 s and 2 + 1.4 = 3.4 s of the whole score.
        layout.times.push_back(start + clipPoseShare * clip.duration);
        start += clip.duration;
    }
    return layout;
}

platform::Size FaceSheetLayout::sheetSize() const {
    // Two unlabelled columns follow the labels: 7 labels give 9 × 112 = 1008 pt by 480 pt.
    return {static_cast<double>(labels.size() + 2) * cellWidth, static_cast<double>(faceSizes.size()) * cellHeight};
}

platform::Rect FaceSheetLayout::faceSquare(std::size_t column, std::size_t row) {
    // `at` throws for a row past the last size.
    double side = faceSizes.at(row);
    return {static_cast<double>(column) * cellWidth + (cellWidth - side) / 2, static_cast<double>(row) * cellHeight + faceTop,
            side, side};
}

platform::Point FaceSheetLayout::labelOrigin(std::size_t column, std::size_t row) {
    return {static_cast<double>(column) * cellWidth + labelInset, static_cast<double>(row + 1) * cellHeight - labelRise};
}

platform::Rect FaceSheetLayout::faceViewFrame(std::size_t column, std::size_t row) {
    // A negative inset grows the square on all sides.
    return faceSquare(column, row).insetBy(-VeskFaceView::pad, -VeskFaceView::pad);
}

} // namespace notch
