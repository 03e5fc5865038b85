/*
 * Reads a slice of a file and trims it to whole UTF-8 characters at both ends. The request is
 * validated first, then the path is tested for a regular file, and a few bytes more than the limit
 * are read. handsTextWindow picks the part to decode, and the reply's offsets are computed from
 * that part, not from the requested offset.
 */
#include "hands-executor/files/ReadText.h"

#include "hands-executor/files/FileFailures.h"
#include "hands-executor/protocol/HandsFields.h"
#include "hands-executor/protocol/Readers.h"
#include "platform/core/Text.h"
#include "platform/fs/FileDescriptor.h"
#include "platform/fs/FileStatus.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace hands {

using platform::Json;

namespace {

Failure notText() { return Failure("action_failed", "That file is not UTF-8 text"); }

// UTF-8 bytes after the first of a character lie in 0x80 to 0xBF; no character starts with one.
bool continuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

std::int64_t regularFileSize(const std::string& path) {
    auto followed = platform::statusOf(path, platform::FollowLinks::yes);
    if (!followed.ok()) {
        // The entry itself is examined only after following failed, which tells a broken link from
        // a path with nothing at it.
        auto itself = platform::statusOf(path);
        if (itself.ok() && itself->isSymbolicLink())
            throw Failure("action_failed", "That path is a symbolic link to something that is not there");
        throw handsSystemCallFailure(followed.error());
    }
    // Tested before the file is opened: opening a FIFO for reading, for instance, can block until
    // a writer appears.
    if (!followed->isRegular()) throw Failure("action_failed", "That path is not a regular file");
    return followed->size;
}

// Up to `count` bytes from `start`; whatever the file holds there.
std::string readWindow(int descriptor, std::int64_t start, std::size_t count) {
    if (::lseek(descriptor, start, SEEK_SET) < 0) throw handsSystemCallFailure(errno);
    std::string bytes(count, '\0');
    std::size_t filled = 0;
    // One read may return less than asked for, so the loop goes on until the window is full or the
    // file ends; an interrupted read is repeated.
    while (filled < count) {
        ssize_t got = ::read(descriptor, bytes.data() + filled, count - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw handsSystemCallFailure(errno);
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return bytes;
}

// Bytes at the start that finish a character begun before the window.
std::size_t cutAtStart(std::string_view bytes) {
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // A character has at most three continuation bytes, so no more than three are skipped. A
    // fourth is left in place and makes the validity test fail.
    if (bytes.empty() || !continuation(at(0))) return 0;
    if (bytes.size() == 1 || !continuation(at(1))) return 1;
    if (bytes.size() >= 3 && continuation(at(2))) return 3;
    return 2;
}

} // namespace

std::optional<HandsTextWindow> handsTextWindow(std::string_view bytes, std::size_t limit) {
    std::size_t n = bytes.size();
    std::size_t k = cutAtStart(bytes);
    // The skipped bytes do not count against the limit.
    std::size_t window = limit + k;
    std::size_t end = std::min(window, n);
    bool movedBack = false;
    // Steps back to the start of a character that the limit would cut. With limit 4 and "aéééé",
    // byte 4 is the second half of an "é", so the end moves to 3 and the next window begins there.
    while (end > k && window < n && continuation(static_cast<unsigned char>(bytes[end]))) {
        --end;
        movedBack = true;
    }
    // Stepping back over the whole window means a run of continuation bytes longer than any
    // character; an empty window would also leave the caller at the same offset.
    if (movedBack && end == k) return std::nullopt;
    if (!platform::isValidUtf8(bytes.substr(k, end - k))) return std::nullopt;
    return HandsTextWindow{k, end};
}

Json handsFilesReadText(const Json& files) {
    handsFields(files, handsFilesKeys("read_text"));
    std::string path = absolutePath(member(files, "path"), "path");
    const Json* offsetValue = member(files, "offset");
    const Json* limitValue = member(files, "limit");
    std::int64_t offset = offsetValue ? integer(offsetValue, "offset", 0, 9007199254740991.0) : 0;
    // The minimum of 4 lets the longest UTF-8 character fit into one window.
    std::int64_t limit = limitValue ? integer(limitValue, "limit", 4, handsReadTextLimit) : handsReadTextLimit;

    std::int64_t size = regularFileSize(path);
    auto file = platform::openFile(path, O_RDONLY);
    if (!file.ok()) throw Failure("action_failed", "That file cannot be opened");
    // Files of /proc and /sys report size 0 and still hold text: the offset is
    // honoured as long as there is something to read there.
    std::int64_t start = offset;
    // The four extra bytes cover up to three skipped at the start and one beyond the window, which
    // shows whether the limit cuts a character and whether more follows.
    std::string bytes = readWindow(file->get(), start, static_cast<std::size_t>(limit) + 4);
    // Past the end the reply is empty and its offset is pulled back to the size: offset 50 in a
    // 10-byte file gives 10 for both offsets.
    if (bytes.empty()) start = std::min(size, offset);

    auto decoded = handsTextWindow(bytes, static_cast<std::size_t>(limit));
    if (!decoded) throw notText();
    std::string text = bytes.substr(decoded->skip, decoded->end - decoded->skip);

    // Counts from the first decoded byte: a request at 100 that lands one byte into an "é" reports
    // 101.
    std::int64_t first = start + static_cast<std::int64_t>(decoded->skip);
    std::int64_t next = first + static_cast<std::int64_t>(text.size());
    // More when bytes beyond the window were read, whatever size the file reports.
    bool more = decoded->end < bytes.size();
    return Json{{"path", files["path"]}, {"text", text}, {"offset", first}, {"nextOffset", next}, {"size", size}, {"more", more}};
}

} // namespace hands
