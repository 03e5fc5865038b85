#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Uniform type identifiers of pasteboard and file data.
namespace UniformType {
constexpr std::string_view plainText = "public.utf8-plain-text";
constexpr std::string_view fileURL = "public.file-url";
constexpr std::string_view url = "public.url";
constexpr std::string_view rtf = "public.rtf";
constexpr std::string_view html = "public.html";
constexpr std::string_view png = "public.png";
constexpr std::string_view jpeg = "public.jpeg";
constexpr std::string_view gif = "com.compuserve.gif";
constexpr std::string_view tiff = "public.tiff";
constexpr std::string_view heic = "public.heic";
constexpr std::string_view heif = "public.heif";
constexpr std::string_view webp = "org.webmproject.webp";
constexpr std::string_view bmp = "com.microsoft.bmp";
constexpr std::string_view pdf = "com.adobe.pdf";

// The file name extension of a type ("png" for public.png); none for types
// that are not file formats.
std::optional<std::string> preferredFilenameExtension(std::string_view type);
// The type of a file name extension, compared without case; none when unknown.
std::optional<std::string> typeForFilenameExtension(std::string_view extension);
// Whether a type is one of the image formats above.
bool isImage(std::string_view type);
} // namespace UniformType

} // namespace platform
