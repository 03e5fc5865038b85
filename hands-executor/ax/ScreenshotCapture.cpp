/*
 * Takes one still picture of a display and returns it as base64 JPEG in JSON. The system answers
 * through callbacks on a thread of its own, so each request leaves its answer in a shared holder
 * while the calling side waits on the holder's semaphore and watches for a cancel. The shareable
 * content has to come first, because it confirms the display and lists the processes from which
 * the excluded ones are picked.
 */
#include "hands-executor/ax/ScreenshotCapture.h"

#include "hands-executor/protocol/Failure.h"
#include "hands-executor/protocol/Readers.h"
#include "platform/core/Base64.h"
#include "platform/core/Semaphore.h"
#include "platform/gfx/JpegWriter.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace hands {

namespace {

using platform::desktop::ContentAnswer;
using platform::desktop::ImageAnswer;

// Where an answer from the system's thread is left for the waiting side. A wait
// that ends in "cancelled" leaves the late answer to a holder nobody reads.
template <class Answer>
struct Holder {
    platform::Semaphore arrived;
    Answer answer;
};

template <class Answer>
std::function<void(Answer)> storeIn(const std::shared_ptr<Holder<Answer>>& holder) {
    // The callback keeps its own share of the holder, so an answer that comes after a cancelled
    // wait still has a place to land. The answer is stored before the signal because the waiter
    // reads it as soon as it wakes.
    return [holder](Answer answer) {
        holder->answer = std::move(answer);
        holder->arrived.signal();
    };
}

Failure noImage() { return Failure("action_failed", "Screen capture produced no image"); }

} // namespace

PixelSize screenshotSize(double pointsWide, double pointsHigh, std::int64_t maxDimension) {
    double longer = std::max(pointsWide, pointsHigh);
    // A 2880 by 1800 frame with a maximum of 1440 gives 0.5 and so 1440 by 900; an 800 by 600
    // frame keeps 1. An empty frame also takes 1, which avoids a division by zero.
    double scale = longer > 0 ? std::min(1.0, static_cast<double>(maxDimension) / longer) : 1.0;
    auto side = [scale](double points) {
        double pixels = std::round(points * scale); // halves away from zero
        // A very thin frame can round to 0 and is raised to 1; the cap comes before the cast so
        // that the value fits an int.
        return pixels >= 1 ? static_cast<int>(std::min(pixels, 2147483647.0)) : 1;
    };
    return {side(pointsWide), side(pointsHigh)};
}

platform::Json capture(OwnWindowGuard& guard, std::uint32_t displayId, std::int64_t maxDimension, std::int64_t generation) {
    auto service = guard.desktop.capture();
    if (!service.allowed())
        throw Failure("permission_required", "Screen Recording access is required", std::string("screen_recording"));

    auto content = std::make_shared<Holder<ContentAnswer>>();
    service.requestShareableContent(storeIn(content));
    wait(content->arrived, guard.cancellation, generation);
    if (content->answer.error) throw Failure("action_failed", *content->answer.error);
    const auto& offered = content->answer.content;
    if (!offered || std::find(offered->displays.begin(), offered->displays.end(), displayId) == offered->displays.end())
        throw Failure("invalid_request", "Unknown displayId");
    // The frame comes from the window server, which is asked separately and can have lost the
    // display since the list was made.
    auto display = guard.desktop.windowServer().display(displayId);
    if (!display) throw Failure("invalid_request", "Unknown displayId");
    Rect frame = display->frame;
    PixelSize size = screenshotSize(frame.width, frame.height, maxDimension);

    // Every window of this executor, the cursor overlay's above all, stays out of the picture.
    std::vector<std::int32_t> excluded;
    std::copy_if(offered->applications.begin(), offered->applications.end(), std::back_inserter(excluded),
                 [&](std::int32_t pid) { return pid == guard.identity.ownPid; });

    auto image = std::make_shared<Holder<ImageAnswer>>();
    service.requestImage(displayId, size.width, size.height, excluded, true, storeIn(image));
    wait(image->arrived, guard.cancellation, generation);
    if (image->answer.error) throw Failure("action_failed", *image->answer.error);
    const auto& picture = image->answer.image;
    if (!picture || picture->width < 1 || picture->height < 1) throw noImage();
    auto jpeg = platform::encodeJpeg(picture->pixels.data(), picture->width, picture->height, screenshotJpegQuality);
    if (!jpeg) throw noImage();
    // Width and height are those of the picture received, while bounds keeps the unscaled frame,
    // so a picture position can be mapped back to the screen.
    return {{"mimeType", "image/jpeg"}, {"data", platform::base64Encode(*jpeg)},
            {"width", picture->width},  {"height", picture->height},
            {"displayId", displayId},   {"bounds", rectangle(frame)}};
}

} // namespace hands
