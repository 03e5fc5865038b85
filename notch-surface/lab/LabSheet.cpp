/*
 * Paints a sheet into a bitmap in memory, encodes it as a PNG and passes the bytes to the lab's
 * file writer. The size in points becomes pixels at the window's backing scale, and the context
 * gets the same scale, so `paint` works in points throughout.
 */
#include "notch-surface/lab/LabSheet.h"

#include "notch-surface/lab/LabFile.h"
#include "notch-surface/lab/SnapshotRun.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "platform/fs/FileOperations.h"
#include "platform/gfx/Bitmap.h"

#include <cmath>
#include <limits>

namespace notch {

namespace {

// Points to whole pixels; 0 (no bitmap) when not finite or beyond a bitmap's side.
int pixels(double points, double scale) {
    double px = std::round(points * scale);
    // Checked before the cast, since converting a double outside int's range is undefined. 1280
    // points at scale 2 give 2560; a NaN gives 0.
    if (!std::isfinite(px) || px < 0 || px > std::numeric_limits<int>::max()) return 0;
    return static_cast<int>(px);
}

} // namespace

bool writeLabSheet(SnapshotRun& run, const std::string& file, platform::Size size,
                   const std::function<void(platform::GraphicsContext&)>& paint) {
    const double scale = SurfaceLabAccess::window(run.surface()).backingScaleFactor();
    platform::Bitmap sheet(pixels(size.width, scale), pixels(size.height, scale));
    if (!sheet.isUsable()) return false;
    {
        // The inner block ends the context's life before the pixels are encoded.
        platform::GraphicsContext context(sheet, scale);
        if (!context.isUsable()) return false;
        paint(context);
    }
    auto png = sheet.pngData();
    if (!png) return false;
    return writeLabFileReported(platform::joinPath(run.outDir(), file), *png);
}

} // namespace notch
