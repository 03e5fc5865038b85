#include "hands-executor/files/IntentRecord.h"

#include "hands-executor/files/FileFailures.h"
#include "hands-executor/files/ReservationSeam.h"
#include "hands-executor/files/WorkingNames.h"
#include "platform/core/Decimal.h"
#include "platform/fs/FileOperations.h"

#include <fcntl.h>
#include <vector>

namespace hands {

namespace {

// The pieces between separators, empty ones dropped (a run of separators acts as one).
std::vector<std::string_view> piecesBetween(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        auto end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

} // namespace

std::string handsIntentText(const std::string& name, const HandsIntentMoved& moved) {
    return name + "\nmoved " + std::to_string(moved.kind) + " " + std::to_string(moved.seconds) + " " +
           std::to_string(moved.nanoseconds) + " " + (moved.empty ? "1" : "0") + " " + std::to_string(moved.inode);
}

std::optional<HandsIntent> handsBeginIntent(const std::string& folder, const std::string& name, const platform::FileStatus& moved,
                                            bool movedEmpty) {
    HandsIntent intent{platform::joinPath(folder, handsWorkingName(handsIntentPrefix)), {}};
    auto created = platform::createExclusive(intent.path, O_RDWR, 0600);
    if (!created.ok()) return std::nullopt;
    intent.descriptor = std::move(created.value());
    // A volume without locks still gets its record: the lock only keeps other
    // processes' sweeps away from live work.
    static_cast<void>(platform::lockExclusiveNow(intent.descriptor.get()));
    handsReachedStep(HandsReservationStep::recordCreated);

    HandsIntentMoved line;
    line.kind = static_cast<std::uint16_t>(moved.kind());
    if (moved.born) {
        line.seconds = moved.born->seconds;
        line.nanoseconds = moved.born->nanoseconds;
    }
    line.empty = movedEmpty;
    line.inode = moved.inode;
    // A record that is not whole on the disk could not lead a sweep to the
    // placeholder after a crash: the reservation stops before anything is made.
    int error = platform::writeToFile(intent.descriptor.get(), handsIntentText(name, line));
    if (!error) error = platform::syncFile(intent.descriptor.get());
    if (error) {
        handsEndIntent(intent);
        throw handsSystemCallFailure(error);
    }
    handsReachedStep(HandsReservationStep::recordWritten);
    return intent;
}

void handsEndIntent(HandsIntent& intent) {
    // A record that cannot be removed is unlocked by the close, and the next sweep
    // of the folder removes it.
    static_cast<void>(platform::removeFile(intent.path));
    intent.descriptor.close();
}

std::optional<HandsIntentMoved> handsIntentMoved(std::optional<std::string_view> line) {
    if (!line) return std::nullopt;
    auto pieces = piecesBetween(*line, ' ');
    if (pieces.size() != 6 || pieces[0] != "moved") return std::nullopt;
    auto kind = platform::parseDecimal<std::uint16_t>(pieces[1]);
    auto seconds = platform::parseDecimal<std::int64_t>(pieces[2]);
    auto nanoseconds = platform::parseDecimal<std::int64_t>(pieces[3]);
    auto inode = platform::parseDecimal<std::uint64_t>(pieces[5]);
    if (!kind || !seconds || !nanoseconds || !inode) return std::nullopt;
    return HandsIntentMoved{*kind, *seconds, *nanoseconds, pieces[4] == "1", *inode};
}

std::vector<std::string> handsIntentLines(std::string_view text) {
    auto pieces = piecesBetween(text, '\n');
    return {pieces.begin(), pieces.end()};
}

} // namespace hands
