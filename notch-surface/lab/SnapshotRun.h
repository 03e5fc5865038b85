#pragma once

#include "notch-surface/lab/SceneCanvas.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/wire/NotchMaterial.h"
#include "platform/core/Json.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Path.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace notch {

// The state every scene of a snapshot run shares, and the operations that take
// its pictures: one surface, the output folder, the message sequence, the
// frame-stepping flag and the layout records of the pictures written so far.
class SnapshotRun {
public:
    // Draws the run's surface over the scene backdrop: (canvas height, label).
    using Composite = std::function<std::optional<platform::Bitmap>(double, const std::string&)>;

    SnapshotRun(Surface& surface, std::string outDir);

    Surface& surface() const { return surface_; }
    const std::string& outDir() const { return outDir_; }

    // The next value of the run's one rising sequence: every view, wave and film
    // message takes one.
    std::int64_t nextSeq() { return ++seq_; }
    std::int64_t lastSeq() const { return seq_; }

    // Hands one host-format message to the surface.
    void send(const platform::Json& message);
    // A view message for `turn` with the next sequence number.
    void sendView(const std::string& turn, const std::string& state, platform::Json payload);
    // `count` wave messages for `turn`, each with the next sequence number.
    void feedWaves(const std::string& turn, int count);

    // While set, pictures keep the shape and the content's opacity where the run
    // put them (frames it steps by hand).
    bool frameStepping = false;

    // The surface's notch view over the scene backdrop, `canvasH` points high and
    // as wide as the layout's window; none after a standard-error line naming `label`.
    std::optional<platform::Bitmap> composite(double canvasH, const std::string& label);
    // `composite` bound to this run, for the film lab.
    Composite compositor();

    // Brings the surface to rest (unless frame-stepping), pictures it and writes
    // the PNG as `file` in the output folder; then records its layout and emits
    // its "snapshot" line. A picture that fails says so on standard error and
    // leaves no file, record or line.
    void render(const std::string& file);

    // Pictures the surface, at its place and posed as it is when a hand-stepped
    // animation runs, over a painted screen of 1512 by 982 points, its shape
    // showing the screen blurred behind a translucent `material`; keeps
    // `crop` of it (screen points) when given, and writes it as `file` with its
    // record (rectangles in the picture's points) and its "snapshot" line.
    void renderFullScreen(const std::string& file, NotchMaterial material,
                          const std::optional<platform::Rect>& crop = std::nullopt);

    // The layout records by file name.
    const platform::Json& layouts() const { return layouts_; }
    // Writes the records as "_layouts.json"; false after its write-failure line.
    bool writeLayouts();

private:
    // The notch view drawn into a bitmap of `canvas`; none after `allocLine` or `ctxLine`.
    std::optional<platform::Bitmap> captureView(const std::optional<SceneCanvas>& canvas, const std::string& allocLine,
                                                const std::string& ctxLine);
    // Settles the surface for a picture unless `keepPose`, and makes it opaque.
    void prepareForPicture(bool keepPose);
    // The record of a picture of `size`; the layout's rectangles moved by
    // `shift`, and the thread's call rows listed when `threadEntries`.
    platform::Json layoutRecord(const SceneCanvas& size, platform::Point shift, bool threadEntries) const;
    // The painted desktop of the full-screen pictures, painted once a run, and
    // its camera housing; none after `allocLine` or `ctxLine`.
    struct PaintedScreen {
        platform::Bitmap pixels;
        platform::Path housing;
    };
    const PaintedScreen* paintedScreen(const std::string& allocLine, const std::string& ctxLine);
    // Writes the picture's PNG as `file`: its size in bytes, or none after its
    // standard-error line (`encodeLine` when it cannot be encoded).
    std::optional<std::size_t> writePicture(const platform::Bitmap& picture, const std::string& file,
                                            const std::string& encodeLine);

    Surface& surface_;
    std::string outDir_;
    std::int64_t seq_ = 0;
    platform::Json layouts_ = platform::Json::object();
    std::optional<PaintedScreen> paintedScreen_;
};

// Keeps the memory of freed pictures in the process for the next ones: a run
// draws many pictures of a few sizes, and memory handed back to the system is
// paid for again in page faults on every picture. Process-wide; the snapshot
// mode calls it once before its first picture.
void keepPictureMemory();

} // namespace notch
