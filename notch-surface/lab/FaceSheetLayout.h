#pragma once

#include "notch-surface/companion/VeskFaceAsset.h"
#include "platform/gfx/Rect.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace notch {

// Where the face sheet puts its faces: one label column per pose ("neutral",
// then every clip of the face's motion score, each 35 % into its span), a
// face-view column and a plain column, in rows of four face sizes; points, y down.
struct FaceSheetLayout {
    static constexpr double cellWidth = 112;
    static constexpr double cellHeight = 120;
    static constexpr std::array<double, 4> faceSizes = {24, 40, 52, 88};
    static constexpr double faceTop = 10;
    static constexpr double labelInset = 8;
    static constexpr double labelRise = 16;
    static constexpr double labelPoints = 10;

    std::vector<std::string> labels;
    // The motion time of each label's faces, in seconds.
    std::vector<double> times;

    static FaceSheetLayout of(const VeskFaceAsset& asset);

    std::size_t faceViewColumn() const { return labels.size(); }
    std::size_t plainColumn() const { return labels.size() + 1; }
    platform::Size sheetSize() const;

    static platform::Rect faceSquare(std::size_t column, std::size_t row);
    static platform::Point labelOrigin(std::size_t column, std::size_t row);
    // The face view's frame: the face square grown by the view's own margin.
    static platform::Rect faceViewFrame(std::size_t column, std::size_t row);
};

} // namespace notch
