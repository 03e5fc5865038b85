/*
 * Words the reasons why originals stayed after their copy had landed, and merges them into one
 * "original_kept" Failure. handsKeptWords turns a check into a kind and a sentence, and the
 * smaller functions word cases that come from no check. HandsKept holds one note for each kind,
 * the first to arrive, and `failure` reports the weightiest kind it holds. A call to `went` has to
 * come before `failure` to have an effect on the message.
 */
#include "hands-executor/files/HandsKept.h"

#include "hands-executor/files/FileFailures.h"

#include <string_view>

namespace hands {

namespace {

constexpr std::string_view copied = "Copied to the destination, but ";

std::string unhiddenWords(HandsHiddenLoss loss, const std::string& path) {
    switch (loss) {
    case HandsHiddenLoss::notKept:
        return std::string(copied) + "its copy did not keep " + path +
               " hidden, so the original stays where it was, hidden: keep both";
    case HandsHiddenLoss::refused:
        return std::string(copied) + "its copy could not keep " + path +
               " hidden (the volume refused to mark it hidden), so the original stays where it was, hidden: keep both";
    case HandsHiddenLoss::locked:
        return std::string(copied) + "its copy could not keep " + path +
               " hidden (the copy is locked, as its original is, and a locked item's Finder info cannot be written), "
               "so the original stays where it was, hidden: keep both";
    }
    return {};
}

bool endsWith(const std::string& text, std::string_view end) {
    // The size test must come first: for a shorter text the unsigned subtraction would wrap round.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

void HandsKept::note(const std::string& kind, const std::string& words, const std::string& path) {
    // try_emplace leaves an existing note alone, so a second "changed" item does not replace the
    // path and words of the first.
    first_.try_emplace(kind, Note{path, words});
}

// Corrects a noted "unhidden" sentence that says the original stays, once that same item has
// vanished. Another path, or no such note, changes nothing. The kind remains "unhidden", so the
// rank in `failure` is unaffected.
void HandsKept::went(const std::string& path) {
    auto unhidden = first_.find("unhidden");
    if (unhidden == first_.end() || unhidden->second.path != path) return;
    unhidden->second.words = std::string(copied) + "its copy did not keep " + path + " hidden, and " + path +
                             " went from where it was during the move, not by Vesk: its copy at the destination "
                             "holds it as it was copied";
}

// True when a note is of a kind that casts doubt on the copy's contents. An original that could
// not be removed, or a copy that lost its hidden mark, does not.
bool HandsKept::holdsMore() const {
    for (const auto& [kind, note] : first_)
        if (kind != "not_removable" && kind != "unhidden") return true;
    return false;
}

Failure HandsKept::failure(const std::string& to, bool partial) const {
    std::string kind = "not_removable";
    // Ranked from most to least pressing. With "unhidden" noted for one item and "changed" for
    // another, the message and "kept" speak of the changed one alone.
    for (const char* candidate : {"changed", "differs", "unchecked", "unhidden"}) {
        if (holds(candidate)) {
            kind = candidate;
            break;
        }
    }
    auto found = first_.find(kind);
    // The general sentence serves when the chosen kind has no note, as when nothing was noted at
    // all.
    std::string message = found != first_.end() ? found->second.words
                                                : "Copied to the destination and checked, but the original could not "
                                                  "be removed: it and its copy hold the same";
    if (partial) {
        const std::string went = "; other originals of this item already went, so what ";
        if (holdsMore()) {
            // Asked before the text grows, because the addition moves the advice away from the
            // end. A "changed" sentence already has it and gets no second one; an "unchecked"
            // sentence lacks it and gains it at the end.
            bool saysKeepBoth = endsWith(message, "keep both");
            message += went + "remains is partial and its copy may lack changes made during the move";
            if (!saysKeepBoth) message += ": keep both";
        } else if (holds("unhidden")) {
            // The notes here are at most "unhidden" and "not_removable", so the copy can be called
            // complete although it lost a hidden mark.
            message += went + "is left where it was is partial, and the copy at the destination holds all of it";
        } else {
            message += went + "is left where it was is partial, and the copy at the destination is the only whole one";
        }
    }
    platform::Json detail = {{"to", to}, {"kept", kind}};
    // Present only when true, so a reader has to take its absence as false.
    if (partial) detail["partial"] = true;
    return Failure("original_kept", message, std::nullopt, detail);
}

// None is returned for `same` and also for `stopped`, so it does not prove a match: a caller has
// to tell a stopped check apart by its kind.
std::optional<std::pair<std::string, std::string>> handsKeptWords(const HandsCheck& check, const std::string& path) {
    using Kind = HandsCheck::Kind;
    switch (check.kind) {
    case Kind::unhidden: return std::pair<std::string, std::string>{"unhidden", unhiddenWords(check.loss, path)};
    case Kind::unreadable:
        // The flag tells which side failed to read, and the sentence names the copy or the
        // original accordingly.
        if (check.copy)
            return std::pair<std::string, std::string>{"unchecked",
                                                       std::string(copied) + "its copy of " + path +
                                                           " could not be read to check it, so the original stays where it was"};
        return std::pair<std::string, std::string>{
            "unchecked",
            std::string(copied) + path + " could not be read to check it against its copy, so it stays where it was"};
    case Kind::changed:
        return std::pair<std::string, std::string>{
            "changed",
            std::string(copied) + path +
                " changed during the move, so it stays where it was: its copy at the destination may differ: keep both"};
    case Kind::differs:
        return std::pair<std::string, std::string>{
            "differs", std::string(copied) + path +
                           " no longer matches its copy (one of the two changed during the move, and which one is not "
                           "known), so it stays where it was: keep both"};
    case Kind::same:
    case Kind::stopped: return std::nullopt;
    }
    return std::nullopt;
}

HandsHiddenLoss handsHiddenLoss(const HandsCopyRecord& record, const std::string& copy) {
    // Both sets are keyed by the copy's path, not the source's. A path in both reads as locked,
    // the more specific cause; one in neither counts as not kept.
    if (record.hiddenLocked.contains(copy)) return HandsHiddenLoss::locked;
    if (record.hiddenRefused.contains(copy)) return HandsHiddenLoss::refused;
    return HandsHiddenLoss::notKept;
}

std::string handsReplacedWords(const std::string& path) {
    return std::string(copied) + path +
           " was replaced during the move, so what is there now stays: the copy at the destination holds the item as it was";
}

std::string handsNoOwnCopyWords(const std::string& path) {
    return std::string(copied) + path + " has no copy of its own there, so it stays where it was";
}

std::string handsGainedWords(const std::string& path) {
    return std::string(copied) + path +
           " gained something during the move, so it stays where it was: its copy at the destination lacks what arrived";
}

// Unlike the sentences built on `copied`, this one says that the check was done and that both hold
// the same, so it fits only an item that matched its copy.
std::string handsRemovalFailedWords(const std::string& path, int error) {
    return "Copied to the destination and checked, but " + path + " could not be removed (" + handsFileError(error) +
           "): it and its copy hold the same";
}

// The same claim for a removal with no error code to quote.
std::string handsStillThereWords(const std::string& path) {
    return "Copied to the destination and checked, but " + path + " could not be removed: it and its copy hold the same";
}

} // namespace hands
