#include "platform/fs/Trash.h"

#include "platform/fs/FileDescriptor.h"
#include "platform/fs/FileOperations.h"
#include "platform/fs/FileStatus.h"
#include "platform/fs/Volume.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <pwd.h>
#include <unistd.h>
#include <variant>
#include <vector>

namespace platform {

namespace {

constexpr std::size_t longestName = 255;
constexpr std::string_view infoSuffix = ".trashinfo";

// One trash folder chosen for an item, and how its info files spell the original path.
struct TrashCan {
    std::string folder;
    std::string topFolder; // the volume's top folder for a volume trash; empty for the home trash
};

TrashAnswer failed(int error) { return TrashAnswer{std::nullopt, errorText(error)}; }

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    struct passwd entry;
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return "";
}

// Makes every missing folder of the path with `mode`; 0 or the error number.
int makeFolders(const std::string& path, mode_t mode) {
    auto status = statusOf(path, FollowLinks::yes);
    if (status.ok()) return status->isDirectory() ? 0 : ENOTDIR;
    if (path.empty() || path == "/") return ENOENT;
    if (int error = makeFolders(parentPath(path), mode)) return error;
    int error = makeFolder(path, mode);
    return error == EEXIST ? 0 : error;
}

// The device of the path, or of its nearest existing ancestor (the home trash may
// not exist yet).
std::optional<std::uint64_t> deviceOf(std::string path) {
    for (;;) {
        auto status = statusOf(path, FollowLinks::yes);
        if (status.ok()) return status->device;
        if (path.empty() || path == "/") return std::nullopt;
        path = parentPath(path);
    }
}

// A trash folder of our own on the volume: a real folder (no link) owned by us.
bool isOwnFolder(const std::string& path) {
    auto status = statusOf(path);
    return status.ok() && status->isDirectory() && status->uid == ::getuid();
}

// A folder that could not be made is no trash, also when the look that follows
// would pass.
bool madeOrThere(int makeError) { return makeError == 0 || makeError == EEXIST; }

int prepareCan(const std::string& folder) {
    if (int error = makeFolders(joinPath(folder, "files"), 0700)) return error;
    return makeFolders(joinPath(folder, "info"), 0700);
}

// The volume's trash at its top folder: the shared ".Trash" (sticky, no link) with
// a folder per user, else the user's own ".Trash-$uid".
std::optional<std::string> volumeCan(const std::string& top) {
    std::string uid = std::to_string(::getuid());
    std::string shared = joinPath(top, ".Trash");
    auto sharedStatus = statusOf(shared);
    if (sharedStatus.ok() && sharedStatus->isDirectory() && (sharedStatus->mode & S_ISVTX)) {
        std::string mine = joinPath(shared, uid);
        if (madeOrThere(makeFolder(mine, 0700)) && isOwnFolder(mine) && prepareCan(mine) == 0) return mine;
    }
    std::string own = joinPath(top, ".Trash-" + uid);
    if (madeOrThere(makeFolder(own, 0700)) && isOwnFolder(own) && prepareCan(own) == 0) return own;
    return std::nullopt;
}

// Where the item goes, or the error number.
std::variant<TrashCan, TrashAnswer> chooseCan(const std::string& parent, std::uint64_t device) {
    std::string home = homeTrashFolder();
    if (!home.empty() && deviceOf(home) == device) {
        if (int error = prepareCan(home)) return failed(error);
        return TrashCan{home, ""};
    }
    auto mount = mountHolding(currentMounts(), parent);
    auto topStatus = mount ? statusOf(mount->mountPoint, FollowLinks::yes) : SysResult<FileStatus>::failure(ENOENT);
    std::optional<std::string> can;
    if (topStatus.ok() && topStatus->device == device) can = volumeCan(mount->mountPoint);
    if (!can)
        return TrashAnswer{std::nullopt, "The volume that holds the item has no Trash this user can use; it was left in place"};
    return TrashCan{*can, mount->mountPoint};
}

// "name", "name 2", "name 3"... with the number before the extension of a file,
// and short enough that the info file's name still fits.
std::string candidateName(const std::string& name, int number) {
    std::string stem = name;
    std::string extension;
    auto dot = name.find_last_of('.');
    if (number > 1 && dot != std::string::npos && dot > 0) {
        stem = name.substr(0, dot);
        extension = name.substr(dot);
    }
    std::string suffix;
    if (number > 1) suffix.append(" ").append(std::to_string(number));
    std::size_t room = longestName - infoSuffix.size();
    while (stem.size() + suffix.size() + extension.size() > room && !stem.empty()) {
        stem.pop_back();
        // Never leave half of a UTF-8 character behind.
        while (!stem.empty() && (static_cast<unsigned char>(stem.back()) & 0xC0) == 0x80) stem.pop_back();
        if (!stem.empty() && (static_cast<unsigned char>(stem.back()) & 0xC0) == 0xC0) stem.pop_back();
    }
    if (stem.size() + suffix.size() + extension.size() > room) extension.clear();
    return stem + suffix + extension;
}

std::string percentEncoded(const std::string& path) {
    static const char digits[] = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char byte : path) {
        bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                     byte == '-' || byte == '_' || byte == '.' || byte == '~' || byte == '/';
        if (plain) {
            encoded.push_back(static_cast<char>(byte));
        } else {
            encoded.push_back('%');
            encoded.push_back(digits[byte >> 4]);
            encoded.push_back(digits[byte & 0xF]);
        }
    }
    return encoded;
}

// Writes the info file exclusively; 0, EEXIST when the name is taken, or another error.
int writeInfo(const std::string& infoPath, const std::string& text) {
    auto info = createExclusive(infoPath, O_WRONLY, 0600);
    if (!info.ok()) return info.error();
    int error = writeToFile(info->get(), text);
    if (!error) error = syncFile(info->get());
    info->close();
    // A half-written info file would describe nothing; what is left of it when even
    // this fails is an info file without an item, which trash readers skip.
    if (error) static_cast<void>(removeFile(infoPath));
    return error;
}

// Moves without replacing; where the volume cannot refuse, the name was checked
// free in our own private folder just before.
int moveInto(const std::string& from, const std::string& to) {
    int error = renameExclusive(from, to);
    if (error != EINVAL && error != ENOSYS) return error;
    if (statusOf(to).ok()) return EEXIST;
    return renameReplacing(from, to);
}

} // namespace

int freeTrashNumber(const std::function<bool(int)>& isFree) {
    constexpr int largest = 1 << 30;
    if (isFree(1)) return 1;
    int taken = 1;
    int open = 2;
    while (!isFree(open)) {
        if (open >= largest) return 0;
        taken = open;
        open *= 2;
    }
    while (open - taken > 1) {
        int middle = taken + (open - taken) / 2;
        if (isFree(middle))
            open = middle;
        else
            taken = middle;
    }
    return open;
}

std::string homeTrashFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') return joinPath(data, "Trash");
    std::string home = homeFolder();
    if (home.empty()) return "";
    return joinPath(home, ".local/share/Trash");
}

std::string trashInfoText(const std::string& originalPath, double deletedAt) {
    std::time_t seconds = static_cast<std::time_t>(std::floor(deletedAt));
    std::tm local{};
    char date[32] = "";
    if (localtime_r(&seconds, &local)) std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    return "[Trash Info]\nPath=" + percentEncoded(originalPath) + "\nDeletionDate=" + date + "\n";
}

TrashAnswer moveToTrash(const std::string& given, double deletedAt, const std::optional<std::string>& restoreTo) {
    std::string path = given;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    std::string name = lastComponent(path);
    if (name.empty() || name == "." || name == "..") return failed(EINVAL);

    auto item = statusOf(path);
    if (!item.ok()) return failed(item.error());
    auto parent = resolvedPath(parentPath(path));
    if (!parent) return failed(errno);
    std::string original = joinPath(*parent, name);

    auto chosen = chooseCan(*parent, item->device);
    if (auto* refused = std::get_if<TrashAnswer>(&chosen)) return *refused;
    const auto& can = std::get<TrashCan>(chosen);
    if (original == can.folder || original.starts_with(can.folder + "/")) return failed(EINVAL);

    std::string recorded = original;
    if (restoreTo) {
        auto restoreParent = resolvedPath(parentPath(*restoreTo));
        recorded = joinPath(restoreParent ? *restoreParent : parentPath(*restoreTo), lastComponent(*restoreTo));
    }
    // A volume's own trash records paths from its top folder, so the volume may move.
    if (!can.topFolder.empty() && (can.topFolder == "/" || recorded.starts_with(can.topFolder + "/"))) {
        recorded = recorded.substr(can.topFolder.size());
        while (!recorded.empty() && recorded[0] == '/') recorded.erase(0, 1);
    }
    std::string text = trashInfoText(recorded, deletedAt);

    auto infoPathOf = [&](const std::string& candidate) {
        return joinPath(joinPath(can.folder, "info"), candidate + std::string(infoSuffix));
    };
    auto filesPathOf = [&](const std::string& candidate) { return joinPath(joinPath(can.folder, "files"), candidate); };
    // Free means neither an info file nor a stray item without one holds the name.
    auto isFree = [&](int number) {
        std::string candidate = candidateName(name, number);
        return !statusOf(filesPathOf(candidate)).ok() && !statusOf(infoPathOf(candidate)).ok();
    };
    // A name another process takes between the look and the claim is looked for again.
    for (int attempt = 0; attempt < 64; ++attempt) {
        int number = freeTrashNumber(isFree);
        if (number == 0) break;
        std::string candidate = candidateName(name, number);
        std::string infoPath = infoPathOf(candidate);
        std::string filesPath = filesPathOf(candidate);
        int error = writeInfo(infoPath, text);
        if (error == EEXIST) continue;
        if (error) return failed(error);
        error = moveInto(path, filesPath);
        if (error == 0) return TrashAnswer{filesPath, ""};
        // As above: an info file left without its item is skipped by trash readers.
        static_cast<void>(removeFile(infoPath));
        if (error != EEXIST) return failed(error);
    }
    return failed(EEXIST);
}

} // namespace platform
