#pragma once

#include "hands-executor/files/HandsFingerprint.h"
#include "hands-executor/files/Sweeps.h"
#include "platform/fs/FileDescriptor.h"
#include "platform/fs/FileStatus.h"

#include <optional>
#include <string>

namespace hands {

// Why a copy lacks its source's hidden mark.
enum class HandsHiddenLoss { notKept, refused, locked };

// The verdict on one source item against its landed copy.
struct HandsCheck {
    enum class Kind {
        unhidden,   // the copy did not keep the item hidden (see loss)
        unreadable, // the source, or with copy the copy, could not be read
        same,
        changed, // the source changed during the move
        differs, // source and copy no longer match; which changed is unknown
        stopped,
    };
    Kind kind;
    HandsHiddenLoss loss = HandsHiddenLoss::notKept;
    bool copy = false;

    static HandsCheck unhidden(HandsHiddenLoss loss) { return {Kind::unhidden, loss}; }
    static HandsCheck unreadable(bool copy) { return {Kind::unreadable, HandsHiddenLoss::notKept, copy}; }
    static HandsCheck same() { return {Kind::same}; }
    static HandsCheck changed() { return {Kind::changed}; }
    static HandsCheck differs() { return {Kind::differs}; }
    static HandsCheck stopped() { return {Kind::stopped}; }
    friend bool operator==(const HandsCheck&, const HandsCheck&) = default;
};

// What a check read of the source last, for a look right after it that may take it
// instead of reading the item again.
struct HandsSourceReading {
    std::optional<platform::FileStatus> status; // read afresh
    std::optional<HandsAttributeReading> attributes;
    platform::FileDescriptor descriptor; // a file's, opened to read its bytes; closed when it goes
};

// The verdict on a source item that is not a folder: `before` is its status when
// its copy started, `landed` the copy at its final place, `loss` why that copy may
// lack the hidden mark and `hadInvisible` whether the source carried the Finder's
// invisible mark when its copy started.
HandsCheck handsCheckOriginal(const std::string& source, const platform::FileStatus& before, const std::string& landed,
                              HandsHiddenLoss loss, bool hadInvisible, HandsGeneration generation,
                              HandsSourceReading* reading = nullptr);

// A folder's (or any item's) metadata against its recorded fingerprint: none when
// nothing speaks against removal (also when the item is gone), `changed` when it
// differs, `unreadable` when it cannot be measured.
std::optional<HandsCheck> handsFingerprintMoved(const std::string& path, const std::optional<HandsFingerprint>& recorded);
// The same measured on what a check just read of the item, when it read both its
// status and its attributes; otherwise read afresh.
std::optional<HandsCheck> handsFingerprintMoved(const std::string& path, const std::optional<HandsFingerprint>& recorded,
                                                const HandsSourceReading& reading);

} // namespace hands
