#pragma once

#include "hands-executor/files/HandsCheck.h"
#include "hands-executor/files/HandsCopy.h"
#include "hands-executor/protocol/Failure.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace hands {

// What stays of the source items after a removal run, one message for each reason:
// the first item kept for that reason. The caller turns it into one failure.
class HandsKept {
public:
    struct Note {
        std::string path;
        std::string words;
    };

    // Records the message under the kind unless the kind already has one.
    void note(const std::string& kind, const std::string& words, const std::string& path);
    // The item kept because its copy lost the hidden mark went away on its own.
    void went(const std::string& path);

    bool any() const { return !first_.empty(); }
    // Something stays for a reason other than a failed removal or a lost hidden mark.
    bool holdsMore() const;
    bool holds(const std::string& kind) const { return first_.contains(kind); }
    const std::map<std::string, Note>& first() const { return first_; }

    // The "original_kept" failure for the whole item that landed at `to`; with
    // `partial` some source items already went.
    Failure failure(const std::string& to, bool partial) const;

private:
    std::map<std::string, Note> first_;
};

// The answer of a removal run.
struct HandsRemoval {
    enum class Kind { kept, stopped, removed };
    Kind kind = Kind::removed;
    std::shared_ptr<HandsKept> kept; // with kept
    bool partial = false;            // with kept: some source items were removed
    bool removedAny = false;         // with stopped

    static HandsRemoval keptItems(std::shared_ptr<HandsKept> kept, bool partial) {
        return {Kind::kept, std::move(kept), partial, partial};
    }
    static HandsRemoval stopped(bool removedAny) { return {Kind::stopped, nullptr, false, removedAny}; }
    static HandsRemoval removed() { return {}; }
};

// The kind and message for a verdict on the item at `path`; none for same and stopped.
std::optional<std::pair<std::string, std::string>> handsKeptWords(const HandsCheck& check, const std::string& path);
// Why the copy (its path inside the staging folder) lacks the hidden mark.
HandsHiddenLoss handsHiddenLoss(const HandsCopyRecord& record, const std::string& copy);

// Messages of a removal run that no verdict gives.
std::string handsReplacedWords(const std::string& path);
std::string handsNoOwnCopyWords(const std::string& path);
std::string handsGainedWords(const std::string& path);
std::string handsRemovalFailedWords(const std::string& path, int error);
std::string handsStillThereWords(const std::string& path);

} // namespace hands
