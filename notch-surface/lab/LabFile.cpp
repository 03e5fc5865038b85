#include "notch-surface/lab/LabFile.h"

#include "platform/fs/FileDescriptor.h"
#include "platform/fs/FileOperations.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace notch {

namespace {

constexpr mode_t labFileMode = 0644;
constexpr int temporaryNameTries = 16;

// Dot-led, so a listing of the folder's pictures passes over it, and unique in
// the process, so two writes never share one.
std::string temporaryName(const std::string& path) {
    static std::atomic<unsigned long> serial{0};
    std::string name(".");
    name.append(platform::lastComponent(path));
    name.append(".tmp-").append(std::to_string(::getpid())).append("-").append(std::to_string(++serial));
    return platform::joinPath(platform::parentPath(path), name);
}

} // namespace

std::string writeLabFile(const std::string& path, std::string_view bytes) {
    std::string temporary;
    platform::SysResult<platform::FileDescriptor> file = platform::SysResult<platform::FileDescriptor>::failure(EEXIST);
    for (int tries = 0; tries < temporaryNameTries && !file.ok() && file.error() == EEXIST; ++tries) {
        temporary = temporaryName(path);
        file = platform::createExclusive(temporary, O_WRONLY, labFileMode);
    }
    if (!file.ok()) return platform::errorText(file.error());

    int error = platform::writeToFile(file->get(), bytes);
    file->close();
    if (error == 0) error = platform::renameReplacing(temporary, path);
    if (error != 0) {
        (void)platform::removeFile(temporary);
        return platform::errorText(error);
    }
    return {};
}

std::string makeLabFolder(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) return error.message();
    if (!std::filesystem::is_directory(path, error)) return error ? error.message() : "Not a directory";
    return {};
}

bool writeLabFileReported(const std::string& path, std::string_view bytes) {
    std::string error = writeLabFile(path, bytes);
    if (error.empty()) return true;
    reportWriteFailure(path, error);
    return false;
}

void reportWriteFailure(const std::string& path, const std::string& error) {
    labErrorLine("snapshot: write failed " + path + ": " + error);
}

void labErrorLine(const std::string& line) {
    std::string text = line + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

} // namespace notch
