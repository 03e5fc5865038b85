/*
 * Reads the kernel's mount table and tells which mount holds a path and how much space its volume
 * has. currentMounts reads the whole table and passes it to parseMountInfo, which takes it line by
 * line, splitting each into fields and decoding them. pathBelow decides whether a path lies in a
 * folder, and findMountHolding uses it to pick the deepest mount point. volumeOf joins that mount
 * to the numbers statfs gives. Nothing is cached, so currentMounts reads the table anew on each
 * call.
 */
#include "platform/fs/Volume.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

namespace platform {

namespace {

std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (start < line.size()) {
        auto end = line.find(' ', start);
        if (end == std::string_view::npos) end = line.size();
        if (end > start) fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

bool isOctal(char c) { return c >= '0' && c <= '7'; }

std::string unescape(std::string_view field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // The kernel writes a space in a path as \040, which comes out as 0 * 64 + 4 * 8 + 0 = 32.
        // A backslash without three octal digits after it is kept as it is.
        if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) && isOctal(field[i + 2]) && isOctal(field[i + 3])) {
            text.push_back(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
            i += 3;
        } else {
            text.push_back(field[i]);
        }
    }
    return text;
}

} // namespace

std::optional<MountEntry> parseMountInfoLine(std::string_view line) {
    // id parent major:minor root mount-point options [optional fields...] - type source super-options
    auto fields = splitFields(line);
    // The number of optional fields varies, so type and source are found from the "-", which can
    // stand at index 6 at the earliest.
    std::size_t separator = 6;
    while (separator < fields.size() && fields[separator] != "-") ++separator;
    if (fields.size() < 6 || separator + 2 >= fields.size()) return std::nullopt;
    // Unescaped only after the split, so that a decoded space cannot cut a path in two.
    MountEntry entry{unescape(fields[4]), unescape(fields[separator + 1]), unescape(fields[separator + 2])};
    auto number = [](std::string_view text, std::uint64_t& value) {
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The number must fill the whole field: "8x" and an empty field are refused.
        return error == std::errc() && end == text.data() + text.size();
    };
    auto colon = fields[2].find(':');
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    if (colon == std::string_view::npos || !number(fields[0], entry.id) || !number(fields[2].substr(0, colon), major) ||
        !number(fields[2].substr(colon + 1), minor))
        return std::nullopt;
    entry.device = makedev(static_cast<unsigned>(major), static_cast<unsigned>(minor));
    entry.root = unescape(fields[3]);
    return entry;
}

std::vector<MountEntry> parseMountInfo(std::string_view text) {
    std::vector<MountEntry> mounts;
    while (!text.empty()) {
        auto end = text.find('\n');
        if (auto entry = parseMountInfoLine(text.substr(0, end))) mounts.push_back(std::move(*entry));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return mounts;
}

// What is left is empty or starts with a slash: below /home, /home/ann gives /ann, while /homework
// gives none. The result is a view into `path` and must not outlive its text.
std::optional<std::string_view> pathBelow(std::string_view folder, std::string_view path) {
    if (folder == "/") {
        if (path.empty() || path.front() != '/') return std::nullopt;
        return path == "/" ? std::string_view() : path;
    }
    if (!path.starts_with(folder)) return std::nullopt;
    path.remove_prefix(folder.size());
    if (!path.empty() && path.front() != '/') return std::nullopt;
    return path;
}

// Gives a copy, so the list may be a temporary, as it is in volumeOf.
std::optional<MountEntry> mountHolding(const std::vector<MountEntry>& mounts, std::string_view path) {
    const MountEntry* mount = findMountHolding(mounts, path);
    if (!mount) return std::nullopt;
    return *mount;
}

const MountEntry* findMountHolding(const std::vector<MountEntry>& mounts, std::string_view path) {
    const MountEntry* best = nullptr;
    for (const auto& mount : mounts) {
        if (!pathBelow(mount.mountPoint, path)) continue;
        // Two holders of equal length have the same mount point, where the later mount covers the
        // earlier, so >= lets the later one win.
        if (!best || mount.mountPoint.size() >= best->mountPoint.size()) best = &mount;
    }
    return best;
}

std::vector<MountEntry> currentMounts() {
    // A table that cannot be opened gives an empty list, not an error.
    std::ifstream table("/proc/self/mountinfo");
    std::ostringstream text;
    text << table.rdbuf();
    return parseMountInfo(text.view());
}

SysResult<VolumeInfo> volumeOf(const std::string& path) {
    struct statfs record {};
    if (::statfs(path.c_str(), &record) != 0) return SysResult<VolumeInfo>::failure(errno);
    VolumeInfo info;
    static_assert(sizeof(record.f_fsid) == 2 * sizeof(int));
    int words[2];
    std::memcpy(words, &record.f_fsid, sizeof words);
    info.fsid[0] = static_cast<std::uint32_t>(words[0]);
    info.fsid[1] = static_cast<std::uint32_t>(words[1]);
    info.totalBytes = static_cast<std::uint64_t>(record.f_blocks) * record.f_bsize;
    // Free space includes the blocks kept back for privileged users; available space does not.
    info.freeBytes = static_cast<std::uint64_t>(record.f_bfree) * record.f_bsize;
    info.availableBytes = static_cast<std::uint64_t>(record.f_bavail) * record.f_bsize;

    // statfs followed the path; so does realpath, which gives the mount table's spelling.
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) return SysResult<VolumeInfo>::failure(errno);
    auto mount = mountHolding(currentMounts(), resolved);
    info.mountPoint = mount ? mount->mountPoint : "/";
    if (mount) info.fileSystemType = mount->fileSystemType;
    return info;
}

} // namespace platform
