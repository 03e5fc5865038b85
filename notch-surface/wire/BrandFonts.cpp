#include "notch-surface/wire/BrandFonts.h"

#include "platform/text/FontRegistry.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace notch {

namespace {

// Only a regular file is handed to the font loader: opening a FIFO or a device
// named like a font could block the main thread for good. The look is itself an
// open that never blocks.
bool isRegularFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat info {};
    bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    return regular;
}

} // namespace

bool brandFontsRegistered = false;

void registerBrandFonts(const std::string& dir) {
    if (brandFontsRegistered || dir.empty()) return;
    std::error_code error;
    std::filesystem::directory_iterator it(dir, error);
    if (error) return;
    std::vector<std::string> names;
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error) return;
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
        bool font = name.ends_with(".ttf") || name.ends_with(".otf");
        std::string path = dir + "/" + name;
        if (font && isRegularFile(path)) platform::registerFontFile(path);
    }
    brandFontsRegistered = true;
}

} // namespace notch
