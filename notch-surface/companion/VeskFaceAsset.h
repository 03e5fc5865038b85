#pragma once

#include <memory>

namespace notch {

class VeskMotionAsset;

// The face that is also the logo: the motion asset found among the candidate
// folders, when one loads.
class VeskFaceAsset {
public:
    // The loaded face's motion; the logo driver animates the face only with one.
    std::shared_ptr<const VeskMotionAsset> motion;
};

} // namespace notch
