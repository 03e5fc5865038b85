#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace platform::desktop {

class Desktop;

// A captured picture: premultiplied ARGB, 32 bits a pixel, rows top to bottom.
struct CapturedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t pixel(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

// What the capture service offers to record: the active displays and the running
// applications (their pids).
struct ShareableContent {
    std::vector<std::uint32_t> displays;
    std::vector<std::int32_t> applications;
};

// The service's answers, each either a value or the system's description of the fault.
struct ContentAnswer {
    std::optional<ShareableContent> content;
    std::optional<std::string> error;
};
struct ImageAnswer {
    std::optional<CapturedImage> image; // none with no error: the capture made no image
    std::optional<std::string> error;
};

// Screen capture of the simulated desktop, drawn from the window model: the desktop
// background, then every visible window from back to front, each filled with its
// colour or its content picture, and the pointer on top when asked.
class ScreenCapture {
public:
    explicit ScreenCapture(Desktop& desktop) : desktop_(desktop) {}

    // The screen-recording permission; capturing does not check it, callers do.
    bool allowed() const;

    // The display's frame drawn into an image of the given size; the windows of the
    // excluded processes are left out. None when there is no such display, or when
    // the picture of a window it shows cannot be read.
    std::optional<CapturedImage> captureDisplay(std::uint32_t displayId, int width, int height,
                                                const std::vector<std::int32_t>& excludedPids, bool showPointer) const;
    // The service's two questions. Each answer is given once, on a thread of its own,
    // after the description's capture delay; the caller waits for it as it likes. The
    // answer holds no reference to the desktop.
    void requestShareableContent(std::function<void(ContentAnswer)> answer) const;
    void requestImage(std::uint32_t displayId, int width, int height, std::vector<std::int32_t> excludedPids, bool showPointer,
                      std::function<void(ImageAnswer)> answer) const;

    // One window alone at the given scale; none when there is no such window, when
    // its picture would hold more than `maxPixels` pixels (nothing is drawn then), or
    // when the window's content picture cannot be read.
    std::optional<CapturedImage> captureWindow(int number, double scale,
                                               std::int64_t maxPixels = std::numeric_limits<std::int64_t>::max()) const;

    // PNG bytes of an image; none when it cannot be encoded.
    static std::optional<std::string> encodePng(const CapturedImage& image);

private:
    // captureDisplay, with the reason a window's picture cannot be read as the error.
    ImageAnswer drawDisplay(std::uint32_t displayId, int width, int height, const std::vector<std::int32_t>& excludedPids,
                            bool showPointer) const;

    Desktop& desktop_;
};

} // namespace platform::desktop
