#include "notch-surface/lab/LabFile.h"

#include "platform/fs/FileDescriptor.h"
#include "platform/fs/FileOperations.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <optional>
#include <string_view>
#include <unistd.h>

namespace notch {

namespace {

constexpr mode_t labFileMode = 0644;
constexpr int temporaryNameTries = 16;

constexpr int base36 = 36;

std::string inBase36(unsigned long value) {
    std::string digits;
    do {
        const int digit = static_cast<int>(value % base36);
        digits.push_back(static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10));
        value /= base36;
    } while (value != 0);
    return {digits.rbegin(), digits.rend()};
}

// Dot-led, so a listing of the folder's pictures passes over it; led by the
// writer's process and a serial, so two writes never share one and a later run
// can tell a dead writer's leftover; then as much of the final name as keeps
// the temporary no longer than it. It is made, renamed and removed from its
// folder, so only its own length counts, never the folder's path.
std::string temporaryName(const std::string& name) {
    static std::atomic<unsigned long> serial{0};
    std::string temporary(".");
    temporary.append(inBase36(static_cast<unsigned long>(::getpid()))).append("-").append(inBase36(++serial)).append("~");
    if (name.size() > temporary.size()) temporary.append(name, 0, name.size() - temporary.size());
    return temporary;
}

// The one temporary being written, for the termination handler to remove: its
// folder and name. Written only on the main thread, read only by the handler.
int pendingFolder = -1;
char pendingName[NAME_MAX + 1];
volatile std::sig_atomic_t pendingSet = 0;

void holdPending(int folder, const std::string& temporary) {
    pendingSet = 0;
    if (temporary.size() > NAME_MAX) return;
    pendingFolder = folder;
    std::memcpy(pendingName, temporary.c_str(), temporary.size() + 1);
    pendingSet = 1;
}

void onTerminate(int signal) {
    if (pendingSet) (void)::unlinkat(pendingFolder, pendingName, 0);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The writer's process of a temporary name, in either the current form
// (".<pid36>-<serial36>~…") or the earlier one (".<name>.tmp-<pid>-<serial>").
std::optional<pid_t> writerOf(const std::string& name) {
    auto digitsIn = [](std::string_view text, int base) -> std::optional<pid_t> {
        if (text.empty() || text.size() > 12) return std::nullopt;
        long long value = 0;
        for (char c : text) {
            int digit = c >= '0' && c <= '9' ? c - '0' : base == base36 && c >= 'a' && c <= 'z' ? c - 'a' + 10 : -1;
            if (digit < 0 || digit >= base) return std::nullopt;
            value = value * base + digit;
        }
        if (value <= 0 || value > INT_MAX) return std::nullopt;
        return static_cast<pid_t>(value);
    };
    if (name.size() < 2 || name[0] != '.') return std::nullopt;
    std::string_view rest(name);
    rest.remove_prefix(1);
    if (auto tilde = rest.find('~'); tilde != std::string_view::npos) {
        std::string_view head = rest.substr(0, tilde);
        auto dash = head.find('-');
        if (dash != std::string_view::npos && digitsIn(head.substr(dash + 1), base36)) {
            if (auto pid = digitsIn(head.substr(0, dash), base36)) return pid;
        }
    }
    if (auto tmp = rest.rfind(".tmp-"); tmp != std::string_view::npos) {
        std::string_view tail = rest.substr(tmp + 5);
        auto dash = tail.find('-');
        if (dash != std::string_view::npos && digitsIn(tail.substr(dash + 1), 10)) return digitsIn(tail.substr(0, dash), 10);
    }
    return std::nullopt;
}

bool processRuns(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

} // namespace

std::string writeLabFile(const std::string& path, std::string_view bytes) {
    auto folder = platform::openFolderForNames(platform::parentPath(path));
    if (!folder.ok()) return platform::errorText(folder.error());
    const std::string name = platform::lastComponent(path);
    std::string temporary;
    platform::SysResult<platform::FileDescriptor> file = platform::SysResult<platform::FileDescriptor>::failure(EEXIST);
    for (int tries = 0; tries < temporaryNameTries && !file.ok() && file.error() == EEXIST; ++tries) {
        temporary = temporaryName(name);
        // Held before it exists, so a termination at any point finds it: the
        // name carries this process, no other writer ever makes it.
        holdPending(folder->get(), temporary);
        file = platform::createExclusiveIn(folder->get(), temporary, O_WRONLY, labFileMode);
    }
    if (!file.ok()) {
        pendingSet = 0;
        return platform::errorText(file.error());
    }

    int error = platform::writeToFile(file->get(), bytes);
    file->close();
    if (error == 0) error = platform::renameReplacingIn(folder->get(), temporary, name);
    if (error != 0) (void)platform::removeFileIn(folder->get(), temporary);
    pendingSet = 0;
    return error != 0 ? platform::errorText(error) : std::string();
}

std::optional<LabFileFailure> writeLabFiles(const std::vector<LabFileBytes>& files) {
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::string error = writeLabFile(files[i].path, files[i].bytes);
        if (error.empty()) continue;
        for (std::size_t j = 0; j < i; ++j) (void)platform::removeFile(files[j].path);
        return LabFileFailure{files[i].path, error};
    }
    return std::nullopt;
}

void removeTemporaryOnTermination() {
    struct sigaction action {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    (void)::sigaction(SIGTERM, &action, nullptr);
}

int sweepStaleTemporaries(const std::string& folder) {
    auto names = platform::folderEntries(folder);
    auto opened = platform::openFolderForNames(folder);
    if (!names.ok() || !opened.ok()) return 0;
    const int at = opened->get();
    int swept = 0;
    for (const auto& name : names.value()) {
        auto writer = writerOf(name);
        if (!writer || *writer == ::getpid() || processRuns(*writer)) continue;
        struct stat about {};
        if (::fstatat(at, name.c_str(), &about, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(about.st_mode) ||
            about.st_uid != ::getuid())
            continue;
        if (platform::removeFileIn(at, name) == 0) ++swept;
    }
    return swept;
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
