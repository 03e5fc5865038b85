#include "hands-executor/files/WriteText.h"

#include "hands-executor/files/FileFailures.h"
#include "hands-executor/files/ReplaceFile.h"
#include "hands-executor/files/Sweeps.h"
#include "hands-executor/protocol/HandsFields.h"
#include "hands-executor/protocol/Readers.h"
#include "platform/fs/FileDescriptor.h"
#include "platform/fs/FileOperations.h"
#include "platform/fs/FileStatus.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace hands {

using platform::Json;

void handsCreateTextFile(const std::string& path, const std::string& text) {
    auto file = platform::createExclusive(path, O_WRONLY, 0644);
    if (!file.ok()) throw file.error() == EEXIST ? handsDestinationExists() : handsSystemCallFailure(file.error());
    // The file is ours alone until the call returns: a failure takes it away again.
    if (int error = platform::writeToFile(file->get(), text)) {
        file->close();
        static_cast<void>(platform::removeFile(path));
        throw handsSystemCallFailure(error);
    }
    if (::close(file->release()) != 0) {
        int error = errno;
        static_cast<void>(platform::removeFile(path));
        throw handsSystemCallFailure(error);
    }
}

Json handsFilesWriteText(const Json& files, HandsGeneration generation, const platform::Clock& clock) {
    handsFields(files, handsFilesKeys("write_text"));
    bool replace = boolean(member(files, "replace"), "replace", false);
    std::string path = absolutePath(member(files, "path"), "path");
    std::string text = string(member(files, "text"), "text", true);
    Json result = {{"path", files["path"]}, {"bytes", text.size()}};

    // What an interrupted replacement left beside the name is settled first: its
    // previous file may go back to the name.
    if (replace) handsSweepStaging(platform::parentPath(path), generation);
    if (replace && platform::statusOf(path).ok()) {
        Json replaced = Json::array();
        try {
            handsReplaceFile(std::nullopt, text, path, generation, clock, replaced);
        } catch (const Failure& failure) {
            if (failure.code == "left_behind") throw Failure("action_failed", failure.message);
            throw;
        }
        result["replaced"] = std::move(replaced);
        return result;
    }
    handsCreateTextFile(path, text);
    return result;
}

} // namespace hands
