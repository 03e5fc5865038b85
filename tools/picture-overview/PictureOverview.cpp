#include "tools/picture-overview/PictureOverview.h"

#include "platform/core/WriteAll.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"
#include "platform/text/TextLayout.h"
#include "tools/picture-overview/OverviewLayout.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <limits>
#include <unistd.h>

namespace tools {

namespace {

constexpr double pictureScale = 0.5;
constexpr double captionSize = 13;

platform::AttributedString caption(const std::string& name) {
    platform::TextAttributes attributes;
    attributes.font = platform::Font::system(captionSize);
    attributes.foreground = platform::Color::grey(0.86);
    return platform::AttributedString(name, attributes);
}

std::string fileName(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::optional<OverviewPicture> readOverviewPicture(const std::string& path, std::string& reason) {
    std::string bytes;
    try {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in.is_open() || in.bad()) throw std::ios_base::failure("unread");
    } catch (const std::ios_base::failure&) {
        // A folder opens as a stream too, and fails only once read.
        reason = "cannot be read";
        return std::nullopt;
    }
    auto image = platform::Image::decodePng(bytes, &reason);
    if (!image) return std::nullopt;
    return OverviewPicture{fileName(path), std::move(*image)};
}

platform::Bitmap drawOverview(const std::vector<OverviewPicture>& pictures) {
    const double unbounded = std::numeric_limits<double>::infinity();
    std::vector<platform::TextLayout> captions;
    std::vector<OverviewTile> tiles;
    for (const OverviewPicture& picture : pictures) {
        captions.emplace_back(caption(picture.name), unbounded);
        tiles.push_back({{picture.image.pixelWidth() * pictureScale, picture.image.pixelHeight() * pictureScale},
                         captions.back().boundingRect().size()});
    }
    OverviewLayout layout = layOutOverview(tiles);

    platform::Bitmap overview(static_cast<int>(layout.canvas.width), static_cast<int>(layout.canvas.height));
    platform::GraphicsContext context(overview);
    context.fillRect({0, 0, layout.canvas.width, layout.canvas.height}, platform::Color::grey(0.11));
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        context.drawImage(pictures[i].image, layout.places[i].picture);
        captions[i].draw(context, layout.places[i].caption);
    }
    return overview;
}

std::string writeOverview(const platform::Bitmap& overview, const std::string& path) {
    auto png = overview.pngData();
    if (!png)
        return "cannot draw an overview of " + std::to_string(overview.width()) + "x" + std::to_string(overview.height()) +
               " pixels";
    int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int error = file < 0 ? errno : platform::writeAll(file, *png);
    // The data is only written once the close has gone through.
    if (file >= 0 && ::close(file) != 0 && error == 0) error = errno;
    return error == 0 ? std::string() : "cannot write " + path + ": " + std::strerror(error);
}

} // namespace tools
