/*
 * Walks a source tree depth first and rebuilds it at the destination, reporting to the callback
 * around each step. copyTree makes one TreeCopier, whose copyItem reads an item's status and hands
 * it to copyFolder, which calls copyItem again for the entries inside, or to copyOther, which
 * picks a way to copy by file type. A failed step comes back as a StepFailure and is told as an
 * error event. The callback's answer becomes an Outcome, and one that quits is passed straight up
 * through every level. The walk does not remove what it has already made.
 */
#include "platform/fs/TreeCopy.h"

#include "platform/fs/FileData.h"
#include "platform/fs/FileDescriptor.h"
#include "platform/fs/FileOperations.h"
#include "platform/fs/FileStatus.h"
#include "platform/fs/MetadataCopy.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// Why a step failed: what the error event carries.
struct StepFailure {
    int error = 0;
    std::string attribute;
    bool accessList = false;

    StepFailure() = default;
    StepFailure(int error, std::string attribute) : error(error), attribute(std::move(attribute)) {}
    // Implicit, so that a step can end by returning what copyMetadata gives; an empty refusal then
    // becomes a failure with error 0, which means success.
    StepFailure(const MetadataRefusal& refusal)
        : error(refusal.error), attribute(refusal.attribute), accessList(refusal.accessList) {}
};

// The walk's answer: go on with the next item, or end the copy with this number.
struct Outcome {
    // The number counts only when `quit` is set: copyTree gives 0 otherwise, even after failures
    // the callback let pass.
    bool quit = false;
    int error = 0;
};

constexpr Outcome goOn{};

class TreeCopier {
public:
    explicit TreeCopier(const CopyStatusCallback& callback) : callback_(callback) {}

    Outcome copyItem(const std::string& source, const std::string& copy) {
        auto status = statusOf(source);
        // Without a status the item's kind is unknown, so the failure is reported as a file's.
        if (!status.ok()) return reportFailure(CopyKind::file, source, copy, {status.error(), ""});
        if (status->isDirectory()) return copyFolder(source, copy, status.value());
        return copyOther(source, copy, status.value());
    }

private:
    CopyAnswer tell(CopyKind kind, CopyStage stage, const std::string& source, const std::string& copy,
                    const StepFailure& failure = {}) {
        // The event holds both paths by reference, so a callback that keeps them beyond the call
        // must copy them.
        return callback_(CopyEvent{kind, stage, source, copy, failure.error, failure.attribute, failure.accessList});
    }

    Outcome reportFailure(CopyKind kind, const std::string& source, const std::string& copy, const StepFailure& failure) {
        // Only quit changes the course here; skip and proceed both let the walk go on.
        if (tell(kind, CopyStage::error, source, copy, failure) == CopyAnswer::quit) return {true, failure.error};
        return goOn;
    }

    static Outcome quitting() { return {true, ECANCELED}; }

    Outcome copyFolder(const std::string& source, const std::string& copy, const FileStatus& status) {
        CopyAnswer answer = tell(CopyKind::folder, CopyStage::start, source, copy);
        if (answer == CopyAnswer::quit) return quitting();
        if (answer == CopyAnswer::skip) return goOn;
        // Owner-writable until its own metadata comes last, so its contents can go in.
        if (int error = makeFolder(copy, S_IRWXU)) return reportFailure(CopyKind::folder, source, copy, {error, ""});
        if (tell(CopyKind::folder, CopyStage::finish, source, copy) == CopyAnswer::quit) return quitting();

        auto names = folderEntries(source);
        if (!names.ok()) {
            // A folder that cannot be listed still goes on to its clean-up, so its empty copy can
            // take the source's metadata.
            Outcome outcome = reportFailure(CopyKind::folder, source, copy, {names.error(), ""});
            if (outcome.quit) return outcome;
        } else {
            for (const auto& name : names.value()) {
                Outcome outcome = copyItem(joinPath(source, name), joinPath(copy, name));
                if (outcome.quit) return outcome;
            }
        }

        answer = tell(CopyKind::folderCleanup, CopyStage::start, source, copy);
        if (answer == CopyAnswer::quit) return quitting();
        if (answer != CopyAnswer::skip) {
            // Comes after the contents, because adding entries changes the folder's modification
            // time and its final permission bits may forbid adding any.
            if (auto refusal = copyMetadata(source, status, copy, -1)) {
                Outcome outcome = reportFailure(CopyKind::folderCleanup, source, copy, refusal);
                if (outcome.quit) return outcome;
            }
        }
        if (tell(CopyKind::folderCleanup, CopyStage::finish, source, copy) == CopyAnswer::quit) return quitting();
        return goOn;
    }

    Outcome copyOther(const std::string& source, const std::string& copy, const FileStatus& status) {
        CopyAnswer answer = tell(CopyKind::file, CopyStage::start, source, copy);
        if (answer == CopyAnswer::quit) return quitting();
        if (answer == CopyAnswer::skip) return goOn;
        StepFailure failure = copyOne(source, copy, status);
        if (failure.error) {
            Outcome outcome = reportFailure(CopyKind::file, source, copy, failure);
            if (outcome.quit) return outcome;
        }
        if (tell(CopyKind::file, CopyStage::finish, source, copy) == CopyAnswer::quit) return quitting();
        return goOn;
    }

    StepFailure copyOne(const std::string& source, const std::string& copy, const FileStatus& status) {
        if (status.isRegular()) return copyRegular(source, copy, status);
        if (status.isSymbolicLink()) return copyLink(source, copy, status);
        return copySpecial(source, copy, status);
    }

    // A pipe, socket or device node: made anew, a device with its own numbers.
    static StepFailure copySpecial(const std::string& source, const std::string& copy, const FileStatus& status) {
        // Looked at again to get the device number for mknod; an item whose type has changed since
        // the first look ends the step with EAGAIN.
        struct stat numbers {};
        if (::lstat(source.c_str(), &numbers) != 0) return {errno, ""};
        if ((numbers.st_mode & S_IFMT) != status.kind()) return {EAGAIN, ""}; // replaced meanwhile
        if (::mknod(copy.c_str(), status.kind() | S_IRUSR | S_IWUSR, numbers.st_rdev) != 0) return {errno, ""};
        return copyMetadata(source, status, copy, -1);
    }

    StepFailure copyRegular(const std::string& source, const std::string& copy, const FileStatus& status) {
        // Never waits: a name swapped for a pipe since its status was read opens at once.
        auto from = openFile(source, O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK);
        if (!from.ok()) return {from.error(), ""};
        // Only the owner can open the copy until copyMetadata gives it its final bits.
        auto to = createExclusive(copy, O_WRONLY | O_NOFOLLOW, S_IRUSR | S_IWUSR);
        if (!to.ok()) return {to.error(), ""};
        if (int error = data_.copy(from->get(), to->get(), status.size)) return {error, ""};
        // Must follow the data, since a later write would change the modification time again.
        auto refusal = copyMetadata(source, status, copy, to->get());
        if (refusal) return refusal;
        // Closed by hand because some file systems report a failed write only here. On EINTR Linux
        // has already let the descriptor go, so that counts as closed.
        if (::close(to->release()) != 0 && errno != EINTR) return {errno, ""};
        return {};
    }

    static StepFailure copyLink(const std::string& source, const std::string& copy, const FileStatus& status) {
        // readlink cuts a long target without saying so, so the buffer has a byte to spare and a
        // full one means there may be more. A size of 5 gives 6 bytes: a result of 5 is whole, a
        // result of 6 doubles the buffer to 12. A size of 0 starts with 256 bytes.
        std::vector<char> target(static_cast<std::size_t>(status.size > 0 ? status.size : 255) + 1);
        for (;;) {
            ssize_t length = ::readlink(source.c_str(), target.data(), target.size());
            if (length < 0) return {errno, ""};
            if (static_cast<std::size_t>(length) < target.size()) {
                target.resize(static_cast<std::size_t>(length));
                break;
            }
            target.resize(target.size() * 2); // grew since its status was read
        }
        target.push_back('\0');
        if (::symlink(target.data(), copy.c_str()) != 0) return {errno, ""};
        return copyMetadata(source, status, copy, -1);
    }

    // Not owned: the callback must outlive the copier.
    const CopyStatusCallback& callback_;
    DataCopier data_;
};

} // namespace

int copyTree(const std::string& source, const std::string& copy, const CopyStatusCallback& callback) {
    TreeCopier copier(callback);
    Outcome outcome = copier.copyItem(source, copy);
    return outcome.quit ? outcome.error : 0;
}

} // namespace platform
