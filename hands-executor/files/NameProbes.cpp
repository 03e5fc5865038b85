/*
 * Answers whether two names are one by trying them out: both are created exclusively in a fresh
 * folder on the volume, and EEXIST on the second means they are. The folder is removed before the
 * answer is given.
 */
#include "hands-executor/files/NameProbes.h"

#include "hands-executor/files/Sweeps.h"
#include "hands-executor/files/WorkingNames.h"
#include "platform/core/Text.h"
#include "platform/fs/FileDescriptor.h"
#include "platform/fs/FileOperations.h"
#include "platform/fs/Volume.h"

#include <cerrno>
#include <fcntl.h>

namespace hands {

platform::SysResult<std::string> handsMakeProbeFolder(const std::string& folder) {
    std::string probe = platform::joinPath(folder, handsWorkingName(handsProbePrefix));
    // Mode 0700 at creation leaves no moment in which others could enter the folder.
    if (int error = platform::makeFolder(probe, 0700)) return platform::SysResult<std::string>::failure(error);
    return probe;
}

int handsCreateProbeFile(const std::string& path) {
    auto file = platform::createExclusive(path, O_WRONLY, 0600);
    return file.ok() ? 0 : file.error();
}

void handsRemoveProbe(const std::string& folder, const std::vector<std::string>& names) {
    // A name that stays is caught by the folder's removal below.
    for (const auto& name : names) static_cast<void>(platform::removeFile(platform::joinPath(folder, name)));
    // A plain folder removal fails when anything is left inside, so the staging removal takes over
    // then.
    if (platform::removeFolder(folder) != 0) handsRemoveStaging(folder, std::nullopt);
}

bool handsTakesName(const std::string& name, const std::string& other, const std::string& folder) {
    auto probe = handsMakeProbeFolder(folder);
    // A probe that cannot be made counts as "different names", as does any error other than EEXIST
    // on the second file.
    if (!probe.ok()) return false;
    if (handsCreateProbeFile(platform::joinPath(probe.value(), name)) != 0) {
        handsRemoveProbe(probe.value(), {});
        return false;
    }
    int error = handsCreateProbeFile(platform::joinPath(probe.value(), other));
    // Where both names are one file, the second removal finds nothing; that error is ignored.
    handsRemoveProbe(probe.value(), {name, other});
    return error == EEXIST;
}

std::string handsVolumeName(const std::string& path) {
    auto volume = platform::volumeOf(path);
    if (!volume.ok()) return "that volume";
    if (volume->mountPoint == "/" || volume->mountPoint.empty()) return "/";
    return platform::repairUtf8(platform::lastComponent(volume->mountPoint));
}

} // namespace hands
