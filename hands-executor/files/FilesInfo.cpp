/*
 * Answers "info" with the computer's name and the name and sizes of the volume at "/". The
 * volume's name takes three steps: the mount table gives the source mounted there, realpath turns
 * it into a device path, and the label folder is searched for a link that resolves to the same
 * path. A name that cannot be found is sent as an empty string, while a failed volume query
 * throws.
 */
#include "hands-executor/files/FilesInfo.h"

#include "hands-executor/files/FileFailures.h"
#include "hands-executor/files/FolderWalk.h"
#include "hands-executor/protocol/HandsFields.h"
#include "platform/fs/FileOperations.h"
#include "platform/fs/Volume.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace hands {

using platform::Json;

namespace {

constexpr const char* labelFolder = "/dev/disk/by-label";

std::string computerName() {
    char name[256] = "";
    // The last byte is held back and the buffer starts zeroed, so a name cut to fit still ends in
    // a null.
    if (::gethostname(name, sizeof name - 1) != 0) return "";
    return name;
}

std::string resolved(const std::string& path) {
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

// The label of the device mounted at "/", as the system's label links name it.
std::string bootVolumeName(const std::string& source) {
    std::string device = resolved(source);
    // A label link that leads nowhere also resolves to an empty string, so without this return it
    // would match an unresolved source.
    if (device.empty()) return "";
    auto labels = handsEntries(labelFolder);
    if (!labels) return "";
    for (const auto& label : *labels) {
        if (resolved(platform::joinPath(labelFolder, label)) != device) continue;
        // udev escapes unusual bytes as \xNN.
        std::string name;
        for (std::size_t i = 0; i < label.size(); ++i) {
            // For "My\x20Disk" the match is at index 2, the digits "20" give a space, and adding 3
            // plus the loop's own step lands on "D". An escape cut off by the end of the label is
            // copied as it stands.
            if (label.compare(i, 2, "\\x") == 0 && i + 4 <= label.size()) {
                name.push_back(static_cast<char>(std::strtol(label.substr(i + 2, 2).c_str(), nullptr, 16)));
                i += 3;
            } else {
                name.push_back(label[i]);
            }
        }
        return name;
    }
    return "";
}

std::string mountSource() {
    auto mount = platform::mountHolding(platform::currentMounts(), "/");
    return mount ? mount->source : "";
}

} // namespace

Json handsFilesInfo(const Json& files) {
    handsFields(files, handsFilesKeys("info"));
    auto volume = platform::volumeOf("/");
    if (!volume.ok()) throw handsSystemCallFailure(volume.error());
    // Linux keeps nothing purgeable: what is free to the user is also what is free
    // for important use.
    Json described = {{"path", "/"},
                      {"name", bootVolumeName(mountSource())},
                      {"totalBytes", volume->totalBytes},
                      {"freeBytes", volume->availableBytes},
                      {"availableBytes", volume->availableBytes}};
    return Json{{"computerName", computerName()}, {"volume", std::move(described)}};
}

} // namespace hands
