/*
 * Answers type and extension queries by scanning one fixed table from the top, so the order of its
 * rows decides which match wins.
 */
#include "platform/ui/UniformType.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace platform::UniformType {
namespace {

struct Entry {
    std::string_view type;
    std::string_view extension;
    // Set for pdf as well, so isImage accepts it.
    bool image;
};

// The first entry of a type gives its preferred extension.
constexpr std::array<Entry, 14> table{{
    {plainText, "txt", false},
    {rtf, "rtf", false},
    {html, "html", false},
    {png, "png", true},
    {jpeg, "jpg", true},
    {jpeg, "jpeg", true},
    {gif, "gif", true},
    {tiff, "tiff", true},
    {tiff, "tif", true},
    {heic, "heic", true},
    {heif, "heif", true},
    {webp, "webp", true},
    {bmp, "bmp", true},
    {pdf, "pdf", true},
}};

} // namespace

// Types without a row, such as fileURL and url, give nullopt; jpeg has two rows and gives "jpg".
std::optional<std::string> preferredFilenameExtension(std::string_view type) {
    for (const auto& e : table) {
        if (e.type == type) return std::string(e.extension);
    }
    return std::nullopt;
}

// Expects no leading dot: "JPEG" is lowered to "jpeg" and gives public.jpeg, while ".jpeg" matches
// no row.
std::optional<std::string> typeForFilenameExtension(std::string_view extension) {
    std::string lower(extension);
    // The unsigned char matters: std::tolower is undefined for negative values other than EOF,
    // which a plain char may hold for non-ASCII bytes.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const auto& e : table) {
        if (e.extension == lower) return std::string(e.type);
    }
    return std::nullopt;
}

bool isImage(std::string_view type) {
    return std::any_of(table.begin(), table.end(), [&](const Entry& e) { return e.image && e.type == type; });
}

} // namespace platform::UniformType
