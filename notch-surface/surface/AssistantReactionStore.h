#pragma once

#include "notch-surface/surface/AssistantReactionRow.h"
#include "notch-surface/view/AssistantReactionBadge.h"
#include "notch-surface/wire/AssistantReactionMark.h"
#include "platform/core/KeyedHash.h"
#include "platform/core/Json.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Rect.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace notch {

// The surface's memory of the assistant's emoji reactions: the newest mark per
// message, which of their messages are on screen, and which newly taken marks
// still owe their badge an arrival burst. Main thread only.
class AssistantReactionStore {
public:
    using BadgeLookup = std::function<AssistantReactionBadge*(const std::string& messageId)>;
    using BubbleLookup = std::function<std::optional<platform::Rect>(const std::string& messageId)>;

    // Takes a host "reaction" message: the mark now in force when it was taken.
    std::optional<AssistantReactionMark> accept(const platform::Json& message);
    // True, forgetting it, when an arrival is owed for exactly this mark's revision.
    bool consumeArrival(const AssistantReactionMark& mark);
    // The ids whose rows are on screen; owed arrivals of the others are dropped.
    void setMounted(std::set<std::string> ids);
    // Forgets everything.
    void reset();
    // Learns a row's saved marks and answers the known marks of its ids, in wire form.
    platform::Json marks(const std::vector<std::string>& ids, const platform::Json* saved);
    // The view payload given with the known marks written in; `historyWritten`,
    // when given, tells whether a "history" row was rewritten.
    platform::Json project(platform::Json payload, bool rememberSaved = true, bool* historyWritten = nullptr);
    // Whether projecting the payload could write or learn a mark: false only
    // while no mark is known and the payload carries none, when the projection
    // would be a plain copy.
    bool touches(const platform::Json& payload) const;
    // Called after every change to the known marks from outside a payload (a
    // taken reaction, a reset), so that projected payloads kept elsewhere are
    // made again.
    std::function<void()> marksChanged;
    // The reaction rows of a payload, keyed by the thread's row keys: `history`
    // is the window of history rows the thread is drawn from, numbered as the
    // thread numbers them.
    static std::map<std::string, AssistantReactionRow> rows(const platform::Json& payload,
                                                            const std::vector<const platform::Json*>& history,
                                                            const std::vector<platform::Json>& queued);
    // Replaces the rows of the payload's own lines (the transcript and the queued
    // lines) in `rows`, keeping its history rows: what `rows` gives when the
    // history is the one those were read from.
    static void replaceLiveRows(std::map<std::string, AssistantReactionRow>& rows, const platform::Json& payload,
                                const std::vector<platform::Json>& queued);
    // Handles one "reaction" message end to end: store, rebuild, then the burst
    // on the mounted badge or on a temporary badge over a painted queued bubble.
    void present(const platform::Json& message, const std::function<void()>& rebuild, const BadgeLookup& badge,
                 const BubbleLookup& queuedBubble, platform::View& in, const platform::Color& fill, const platform::Color& border,
                 bool reducedMotion);

    const std::set<std::string>& mounted() const { return mounted_; }
    const std::unordered_map<std::string, AssistantReactionMark, platform::KeyedHash>& known() const { return known_; }
    const std::unordered_map<std::string, std::int64_t, platform::KeyedHash>& arrivals() const { return arrivals_; }
    const std::unordered_map<std::string, std::int64_t, platform::KeyedHash>& snapshotArrivals() const {
        return snapshotArrivals_;
    }

private:
    platform::Json knownMarks(const std::vector<std::string>& ids) const;
    bool supersedes(const platform::Json& saved) const;
    void learnSaved(const platform::Json* saved);
    void learn(AssistantReactionMark mark);
    bool carriesKnownMarks(const std::vector<std::string>& ids, const platform::Json& value) const;
    // Whether the row was rewritten.
    bool writeRowMarks(platform::Json& row, const std::vector<std::string>& ids, const char* key, bool rememberSaved);

    std::unordered_map<std::string, AssistantReactionMark, platform::KeyedHash> known_;
    std::set<std::string> mounted_;
    std::unordered_map<std::string, std::int64_t, platform::KeyedHash> snapshotArrivals_;
    std::unordered_map<std::string, std::int64_t, platform::KeyedHash> arrivals_;
};

} // namespace notch
