#include "notch-surface/wire/BrandFonts.h"

#include "platform/text/FontRegistry.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace notch {

bool brandFontsRegistered = false;

void registerBrandFonts(const std::string& dir)
{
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
        if (font) platform::registerFontFile(dir + "/" + name);
    }
    brandFontsRegistered = true;
}

} // namespace notch
