// Pasted image data, written to spool files the host can read by path, and
// the sweep of old ones. The files live in a folder of this user's own inside
// the temporary folder, so no other user can plant, read or swap them.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/wire/Emit.h"
#include "platform/fs/FileDescriptor.h"
#include "platform/fs/FileOperations.h"
#include "platform/fs/FileStatus.h"
#include "platform/gfx/ImageRecode.h"
#include "platform/ui/Pasteboard.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace notch {
namespace {

constexpr const char* spoolFolderPrefix = "vesk-spool-";
constexpr mode_t spoolFolderMode = 0700;
constexpr mode_t spoolFileMode = 0600;
// Names tried within one millisecond before a write gives up.
constexpr int spoolNameTries = 100;
// Bytes land under this suffix and take their name only once whole; the prefix
// stays, so a write cut short by a crash is swept with the rest.
constexpr const char* partialSuffix = ".partial";

double secondsOf(const platform::TimeStamp& stamp) {
    return static_cast<double>(stamp.seconds) + static_cast<double>(stamp.nanoseconds) / 1e9;
}

// Removes the stale spool files of a folder already found private. Entries
// that cannot be read are kept; failed removals are left for the next sweep.
void sweepSpoolEntries(const std::string& folder, double now) {
    auto names = platform::folderEntries(folder);
    if (!names.ok()) return;
    for (const auto& name : names.value()) {
        if (!name.starts_with(Surface::spoolPrefix)) continue;
        const std::string path = platform::joinPath(folder, name);
        auto status = platform::statusOf(path, platform::FollowLinks::no);
        if (!status.ok() || !status->isRegular()) continue;
        if (Surface::spoolIsStale(name, now - secondsOf(status->modified))) static_cast<void>(platform::removeFile(path));
    }
}

std::string spoolFileName(const std::string& stem, const std::string& extension, int attempt) {
    return attempt == 0 ? stem + "." + extension : stem + "-" + std::to_string(attempt) + "." + extension;
}

// Writes `bytes` to a new file of the folder, never over an existing one, and
// leaves nothing behind when it fails.
std::optional<std::string> writeSpoolFile(const std::string& folder, const std::string& stem, const std::string& extension,
                                          std::string_view bytes) {
    for (int attempt = 0; attempt < spoolNameTries; ++attempt) {
        const std::string path = platform::joinPath(folder, spoolFileName(stem, extension, attempt));
        const std::string partial = path + partialSuffix;
        auto file = platform::createExclusive(partial, O_WRONLY, spoolFileMode);
        if (!file.ok() && file.error() == EEXIST) continue;
        if (!file.ok()) {
            emitLog("paste spool write failed " + partial + ": " + platform::errorText(file.error()));
            return std::nullopt;
        }
        int error = platform::writeToFile(file->get(), bytes);
        file->close();
        if (error == 0) error = platform::renameExclusive(partial, path);
        if (error == 0) return path;
        static_cast<void>(platform::removeFile(partial));
        if (error == EEXIST) continue;
        emitLog("paste spool write failed " + path + ": " + platform::errorText(error));
        return std::nullopt;
    }
    emitLog("paste spool write failed: no free name for " + stem + " in " + folder);
    return std::nullopt;
}

} // namespace

const std::array<Surface::SpoolFlavor, 9> Surface::spoolableFlavors{{
    {platform::UniformType::png, "png"},
    {platform::UniformType::jpeg, "jpg"},
    {platform::UniformType::gif, "gif"},
    {platform::UniformType::heic, "heic"},
    {platform::UniformType::heif, "heif"},
    {platform::UniformType::webp, "webp"},
    {platform::UniformType::bmp, "bmp"},
    {platform::UniformType::pdf, "pdf"},
    {platform::UniformType::tiff, "tiff"},
}};

bool Surface::spoolIsStale(const std::string& name, double ageSec) {
    return name.starts_with(spoolPrefix) && ageSec > spoolMaxAgeSec;
}

std::string Surface::temporaryFolder() {
    const char* named = std::getenv("TMPDIR");
    if (named && named[0] == '/') return named;
    return "/tmp";
}

std::optional<std::string> Surface::spoolFolder(const std::string& temporary, bool create) {
    const std::string path = platform::joinPath(temporary, spoolFolderPrefix + std::to_string(::getuid()));
    auto status = platform::statusOf(path, platform::FollowLinks::no);
    if (!status.ok() && status.error() == ENOENT) {
        if (!create) return std::nullopt;
        int made = platform::makeFolder(path, spoolFolderMode);
        // The creation mask may have taken bits; the folder is ours alone either way.
        if (made == 0) made = platform::changeMode(path, spoolFolderMode);
        if (made != 0 && made != EEXIST) {
            emitLog("paste spool folder could not be made " + path + ": " + platform::errorText(made));
            return std::nullopt;
        }
        status = platform::statusOf(path, platform::FollowLinks::no);
    }
    if (!status.ok()) {
        emitLog("paste spool folder unreadable " + path + ": " + platform::errorText(status.error()));
        return std::nullopt;
    }
    if (!status->isDirectory() || status->uid != ::getuid() || (status->mode & 07777) != spoolFolderMode) {
        emitLog("paste spool folder refused " + path + ": not a private folder of this user");
        return std::nullopt;
    }
    return path;
}

void Surface::sweepPastedSpool(double now, const std::string& dir) {
    if (auto folder = spoolFolder(dir, false)) sweepSpoolEntries(*folder, now);
}

bool Surface::hasSpoolableImageFlavor(const platform::Pasteboard& pasteboard) const {
    for (const auto& flavor : spoolableFlavors) {
        auto data = pasteboard.data(flavor.type);
        if (data && !data->empty()) return true;
    }
    return false;
}

std::optional<std::string> Surface::spoolPastedImage(const platform::Pasteboard& pasteboard, const std::string& temporary,
                                                     double now) {
    for (const auto& flavor : spoolableFlavors) {
        auto data = pasteboard.data(flavor.type);
        if (!data || data->empty()) continue;
        std::string bytes = std::move(*data);
        std::string extension(flavor.extension);
        if (flavor.type == platform::UniformType::tiff) {
            if (auto png = platform::tiffAsPng(bytes)) {
                bytes = std::move(*png);
                extension = "png";
            }
        }
        if (bytes.size() > maxPastedImageBytes) continue;
        auto folder = spoolFolder(temporary, true);
        if (!folder) return std::nullopt;
        sweepSpoolEntries(*folder, now);
        const auto ms = static_cast<std::int64_t>(std::trunc(now * 1000));
        if (auto path = writeSpoolFile(*folder, std::string(spoolPrefix) + std::to_string(ms), extension, bytes)) return path;
    }
    return std::nullopt;
}

std::optional<std::string> Surface::writePastedImage(platform::Pasteboard& pasteboard) {
    return spoolPastedImage(pasteboard, temporaryFolder(), loop_.clock().now());
}

} // namespace notch
