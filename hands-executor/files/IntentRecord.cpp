#include "hands-executor/files/IntentRecord.h"

#include "hands-executor/files/ReservationSeam.h"
#include "hands-executor/files/WorkingNames.h"
#include "platform/fs/FileOperations.h"

#include <charconv>
#include <limits>
#include <type_traits>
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

// A whole piece as a decimal number of the type, with an optional sign; none
// outside the type's range or for any other character.
template <class Number>
std::optional<Number> readNumber(std::string_view piece) {
    bool negative = false;
    if (!piece.empty() && (piece.front() == '+' || piece.front() == '-')) {
        negative = piece.front() == '-';
        piece.remove_prefix(1);
    }
    if (piece.empty() || piece.front() == '+' || piece.front() == '-') return std::nullopt;
    unsigned long long magnitude = 0;
    auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), magnitude);
    if (error != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
    using Limits = std::numeric_limits<Number>;
    if (!negative) {
        if (magnitude > static_cast<unsigned long long>(Limits::max())) return std::nullopt;
        return static_cast<Number>(magnitude);
    }
    if constexpr (std::is_unsigned_v<Number>) {
        if (magnitude != 0) return std::nullopt;
        return Number{0};
    } else {
        if (magnitude > static_cast<unsigned long long>(Limits::max()) + 1) return std::nullopt;
        return static_cast<Number>(-static_cast<long long>(magnitude - 1) - 1);
    }
}

} // namespace

std::string handsIntentText(const std::string& name, const HandsIntentMoved& moved) {
    return name + "\nmoved " + std::to_string(moved.kind) + " " + std::to_string(moved.seconds) + " " +
           std::to_string(moved.nanoseconds) + " " + (moved.empty ? "1" : "0") + " " + std::to_string(moved.inode);
}

std::optional<HandsIntent> handsBeginIntent(const std::string& folder, const std::string& name,
                                            const platform::FileStatus& moved, bool movedEmpty) {
    HandsIntent intent{platform::joinPath(folder, handsWorkingName(handsIntentPrefix)), {}};
    auto created = platform::createExclusive(intent.path, O_RDWR, 0600);
    if (!created.ok()) return std::nullopt;
    intent.descriptor = std::move(created.value());
    platform::lockExclusiveNow(intent.descriptor.get());
    handsReachedStep(HandsReservationStep::recordCreated);

    HandsIntentMoved line;
    line.kind = static_cast<std::uint16_t>(moved.kind());
    if (moved.born) {
        line.seconds = moved.born->seconds;
        line.nanoseconds = moved.born->nanoseconds;
    }
    line.empty = movedEmpty;
    line.inode = moved.inode;
    platform::writeAll(intent.descriptor.get(), handsIntentText(name, line));
    platform::syncFile(intent.descriptor.get());
    handsReachedStep(HandsReservationStep::recordWritten);
    return intent;
}

void handsEndIntent(HandsIntent& intent) {
    platform::removeFile(intent.path);
    intent.descriptor.close();
}

std::optional<HandsIntentMoved> handsIntentMoved(std::optional<std::string_view> line) {
    if (!line) return std::nullopt;
    auto pieces = piecesBetween(*line, ' ');
    if (pieces.size() != 6 || pieces[0] != "moved") return std::nullopt;
    auto kind = readNumber<std::uint16_t>(pieces[1]);
    auto seconds = readNumber<std::int64_t>(pieces[2]);
    auto nanoseconds = readNumber<std::int64_t>(pieces[3]);
    auto inode = readNumber<std::uint64_t>(pieces[5]);
    if (!kind || !seconds || !nanoseconds || !inode) return std::nullopt;
    return HandsIntentMoved{*kind, *seconds, *nanoseconds, pieces[4] == "1", *inode};
}

std::vector<std::string> handsIntentLines(std::string_view text) {
    auto pieces = piecesBetween(text, '\n');
    return {pieces.begin(), pieces.end()};
}

} // namespace hands
