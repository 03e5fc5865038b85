#include "notch-surface/lab/LabFile.h"

#include "platform/fs/ExchangeEntries.h"
#include "platform/fs/FileDescriptor.h"
#include "platform/fs/FileOperations.h"

#include <array>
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
#include <pthread.h>
#include <string_view>
#include <unistd.h>
#include <vector>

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

// Where the set being written stands, for the termination handler, which may
// run on any thread. One word, changed only by exchanges, so that a signal the
// handler leaves for the writer is one step with seeing that the writer holds
// the set, and the writer's letting go of it one step with taking the signal.
enum Phase : int {
    open = 0,    // the handler removes the temporaries and ends the process
    held = -1,   // the writer changes the set: the handler leaves the signal for it
    ending = -2, // the handler is removing the temporaries: the set may not change
};
// Any other value is a signal number: held, with that signal left for the writer.

// The temporaries of the set being written, for the termination handler to
// remove: their folder and names. The writer changes them only while it holds
// the phase, and the handler reads them only once it has taken the phase from
// open, so it finds them whole; a slot counts only once its name is whole.
// Written only on the main thread.
struct PendingTemporaries {
    int folder = -1;
    std::vector<std::array<char, NAME_MAX + 1>> names;
    std::atomic<std::size_t> held{0};
    std::atomic<int> phase{open};
};
PendingTemporaries pending;
// The handler reads and changes them: none may take a lock.
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<std::size_t>::is_always_lock_free);

// Slot `slot` holds `temporary`; the slots after it hold nothing.
void holdPending(std::size_t slot, const std::string& temporary) {
    pending.held = slot;
    if (temporary.size() > NAME_MAX) return;
    std::memcpy(pending.names[slot].data(), temporary.c_str(), temporary.size() + 1);
    pending.held = slot + 1;
}

void onTerminate(int signal) {
    int seen = pending.phase;
    // Ending already, or a signal already left for the writer: nothing to add.
    while (seen == open || seen == held) {
        if (pending.phase.compare_exchange_weak(seen, seen == open ? ending : signal)) break;
    }
    if (seen != open) {
        if (seen == held) {
            if (auto seam = labTerminationSeam()) seam();
        }
        return;
    }
    const std::size_t count = pending.held;
    for (std::size_t i = 0; i < count; ++i) (void)::unlinkat(pending.folder, pending.names[i].data(), 0);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Holds termination while the set changes, its names or what the handler
// reads of it: this thread blocks it and the handler on any other leaves it
// here, so that a termination leaves every name of the set from one side, the
// earlier files or the new ones, and finds the temporaries as they are. Acted
// on as the hold ends: once the set has landed or been undone and its
// temporaries are gone, or a temporary made is held for the handler to remove.
// Never nested.
class HeldTermination {
public:
    HeldTermination() {
        sigset_t termination;
        sigemptyset(&termination);
        sigaddset(&termination, SIGTERM);
        (void)::pthread_sigmask(SIG_BLOCK, &termination, &before_);
        int seen = open;
        // Only a handler that is ending the process keeps the phase from this
        // thread: nothing of the set may change under it, and it ends the
        // process on its own thread.
        if (!pending.phase.compare_exchange_strong(seen, held))
            for (;;) ::pause();
    }
    ~HeldTermination() {
        const int left = pending.phase.exchange(open);
        (void)::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
        if (left != held) std::raise(left);
    }
    HeldTermination(const HeldTermination&) = delete;
    HeldTermination& operator=(const HeldTermination&) = delete;

private:
    sigset_t before_{};
};

// The handler's view of a set, for as long as its folder is open: the slots
// for all its names, made before it starts so that none moves while the
// handler may read them, and given up before the folder closes.
class PendingSet {
public:
    PendingSet(int folder, std::size_t count) {
        const HeldTermination hold;
        pending.held = 0;
        if (pending.names.size() < count) pending.names.resize(count);
        pending.folder = folder;
    }
    ~PendingSet() {
        const HeldTermination hold;
        pending.held = 0;
        pending.folder = -1;
    }
    PendingSet(const PendingSet&) = delete;
    PendingSet& operator=(const PendingSet&) = delete;
};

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

// What one step of a set did to a name, so that it can be undone.
enum class Landing {
    fresh,    // the new file took a free name
    swapped,  // the new file took the name; the earlier one waits under the temporary
    over,     // the new file replaced the earlier one, which is gone
    setAside, // a removed name's file waits under the temporary
    removed,  // a removed name's file is gone
    nothing,  // a removed name held no file
};

struct Step {
    std::string name;
    std::string temporary;
    Landing landing = Landing::nothing;
};

bool cannotSwap(int error) { return error == EINVAL || error == ENOTSUP || error == ENOSYS; }

// Kinds of entry a name can hold.
enum class Entry { none, folder, file };

Entry entryAt(int folder, const std::string& name) {
    struct stat about {};
    if (::fstatat(folder, name.c_str(), &about, AT_SYMLINK_NOFOLLOW) != 0) return Entry::none;
    return S_ISDIR(about.st_mode) ? Entry::folder : Entry::file;
}

// Writes `bytes` under a fresh temporary name for `name`, held in slot `slot`:
// 0 and the temporary, or the error number (no temporary left).
int writeTemporary(int folder, std::size_t slot, const std::string& name, std::string_view bytes, std::string& temporary) {
    platform::SysResult<platform::FileDescriptor> file = platform::SysResult<platform::FileDescriptor>::failure(EEXIST);
    for (int tries = 0; tries < temporaryNameTries && !file.ok() && file.error() == EEXIST; ++tries) {
        temporary = temporaryName(name);
        // Held as it is made, so a termination at any point finds it: the
        // name carries this process, no other writer ever makes it.
        const HeldTermination hold;
        holdPending(slot, temporary);
        file = platform::createExclusiveIn(folder, temporary, O_WRONLY, labFileMode);
    }
    if (!file.ok()) return file.error();
    int error = platform::writeToFile(file->get(), bytes);
    file->close();
    if (error != 0) (void)platform::removeFileIn(folder, temporary);
    return error;
}

void reachedLandingStep() {
    if (auto seam = labLandingSeam()) seam();
}

// Puts the written temporary on its name; `keep` when a later step may still
// fail, so the earlier file must wait to be put back. 0 or the error number.
int putOnName(int folder, Step& step, bool keep) {
    const Entry there = entryAt(folder, step.name);
    if (there == Entry::file && keep) {
        const int error = platform::exchangeEntriesIn(folder, step.temporary, step.name);
        if (error == 0) step.landing = Landing::swapped;
        if (!cannotSwap(error)) return error;
    }
    const int error = platform::renameReplacingIn(folder, step.temporary, step.name);
    if (error == 0) step.landing = there == Entry::none ? Landing::fresh : Landing::over;
    return error;
}

// Takes a removed name away, keeping its file under the temporary when a later
// step may still fail. 0 or the error number.
int takeAway(int folder, std::size_t slot, Step& step, bool keep) {
    holdPending(slot, "");
    if (entryAt(folder, step.name) != Entry::file) return 0;
    if (!keep) {
        const int error = platform::removeFileIn(folder, step.name);
        if (error == 0) step.landing = Landing::removed;
        return error;
    }
    step.temporary = temporaryName(step.name);
    holdPending(slot, step.temporary);
    const int error = platform::renameReplacingIn(folder, step.name, step.temporary);
    if (error == 0) step.landing = Landing::setAside;
    return error;
}

// Undoes the steps that landed, the last first, and removes every temporary
// but one whose earlier file could not be put back: that file waits there.
void undo(int folder, std::vector<Step>& steps) {
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        if (step->landing == Landing::fresh) (void)platform::removeFileIn(folder, step->name);
        if (step->landing == Landing::swapped || step->landing == Landing::setAside) {
            if (platform::renameReplacingIn(folder, step->temporary, step->name) != 0) step->temporary.clear();
        }
    }
    for (const Step& step : steps) {
        if (!step.temporary.empty()) (void)platform::removeFileIn(folder, step.temporary);
    }
}

struct FileToWrite {
    const std::string& path;
    std::string_view bytes;
};

std::optional<LabFileFailure> writeSet(const std::vector<FileToWrite>& files, const std::vector<std::string>& removed) {
    const std::string& first = files.empty() ? removed.front() : files.front().path;
    const std::string folderPath = platform::parentPath(first);
    auto opened = platform::openFolderForNames(folderPath);
    if (!opened.ok()) return LabFileFailure{first, platform::errorText(opened.error())};
    const int folder = opened->get();

    std::vector<Step> steps;
    steps.reserve(files.size() + removed.size());
    for (const auto& file : files) steps.push_back({platform::lastComponent(file.path), {}, Landing::nothing});
    for (const auto& path : removed) steps.push_back({platform::lastComponent(path), {}, Landing::nothing});
    auto pathOf = [&](std::size_t i) -> const std::string& {
        return i < files.size() ? files[i].path : removed[i - files.size()];
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (platform::parentPath(pathOf(i)) != folderPath) return LabFileFailure{pathOf(i), platform::errorText(EXDEV)};
    }

    const PendingSet pendingSet(folder, steps.size());
    auto failed = [&](std::size_t i, int error) {
        undo(folder, steps);
        pending.held = 0;
        return LabFileFailure{pathOf(i), platform::errorText(error)};
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (int error = writeTemporary(folder, i, steps[i].name, files[i].bytes, steps[i].temporary)) {
            steps[i].temporary.clear();
            return failed(i, error);
        }
    }
    reachedLandingStep();
    const HeldTermination termination;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const bool keep = i + 1 < steps.size();
        const int error = i < files.size() ? putOnName(folder, steps[i], keep) : takeAway(folder, i, steps[i], keep);
        if (error != 0) return failed(i, error);
        reachedLandingStep();
    }
    for (const Step& step : steps) {
        if (step.landing == Landing::swapped || step.landing == Landing::setAside) {
            (void)platform::removeFileIn(folder, step.temporary);
        }
    }
    pending.held = 0;
    return std::nullopt;
}

} // namespace

std::string writeLabFile(const std::string& path, std::string_view bytes) {
    auto failure = writeSet({{path, bytes}}, {});
    return failure ? failure->error : std::string();
}

std::optional<LabFileFailure> writeLabFiles(const std::vector<LabFileBytes>& files, const std::vector<std::string>& removed) {
    if (files.empty() && removed.empty()) return std::nullopt;
    std::vector<FileToWrite> toWrite;
    toWrite.reserve(files.size());
    for (const auto& file : files) toWrite.push_back({file.path, file.bytes});
    return writeSet(toWrite, removed);
}

LabLandingSeam& labLandingSeam() {
    static LabLandingSeam seam = nullptr;
    return seam;
}

LabTerminationSeam& labTerminationSeam() {
    static LabTerminationSeam seam = nullptr;
    return seam;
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
