/*
 * Keeps UTF-8 text together with a list of attribute runs, each knowing its place both in UTF-16
 * units and in bytes. The runs follow one another without gaps, are not empty, and cover the whole
 * text, so a place is found by searching the runs and then scanning at most one of them. Callers
 * speak in UTF-16 units; the byte offsets spare a walk from the start of the text. Appending
 * extends the last run or adds one, and changing attributes cuts runs at the edges of a range and
 * joins equal neighbours afterwards.
 */
#include "platform/text/AttributedString.h"

#include "platform/core/Text.h"

#include <algorithm>

namespace platform {

AttributedString::AttributedString(std::string text, const TextAttributes& attributes) { append(text, attributes); }

void AttributedString::append(std::string_view text, const TextAttributes& attributes) {
    // An empty piece must not add a run, as the other methods count on runs having a length.
    if (text.empty()) return;
    std::size_t units = utf16Length(text);
    std::size_t byteStart = text_.size();
    text_.append(text);
    if (!runs_.empty() && runs_.back().attributes == attributes) {
        runs_.back().range.length += units;
        runs_.back().byteEnd = text_.size();
    } else {
        // The new run starts at the old total, so the total grows only after this.
        runs_.emplace_back(TextRange{length16_, units}, byteStart, text_.size(), attributes);
    }
    length16_ += units;
}

void AttributedString::append(const AttributedString& other) {
    reserveMore(other.text_.size(), other.runs_.size());
    for (const auto& run : other.runs_)
        append(std::string_view(other.text_).substr(run.byteStart, run.byteEnd - run.byteStart), run.attributes);
}

void AttributedString::append(AttributedString&& other) {
    if (&other == this) {
        append(static_cast<const AttributedString&>(other));
        return;
    }
    // With enough room already reserved, the pieces are moved in below instead, which keeps that
    // reserve for later appends.
    if (text_.empty() && runs_.capacity() < other.runs_.size()) {
        // Into an empty string without room reserved: take the other's
        // storage whole, joining in place what the copying form would join.
        text_ = std::move(other.text_);
        runs_ = std::move(other.runs_);
        other.clear();
        // From here the total is a running sum that gives each kept run its location. The byte
        // offsets need no change, as the text was taken whole.
        length16_ = 0;
        std::size_t kept = 0;
        for (std::size_t r = 0; r < runs_.size(); ++r) {
            if (runs_[r].byteEnd == runs_[r].byteStart) continue;
            std::size_t units = runs_[r].range.length;
            // Runs are packed towards the front, with `kept` counting those finished. Lengths 3, 2
            // and 4, the first two with equal attributes, become a run of 5 at 0 and one of 4 at
            // 5.
            if (kept > 0 && runs_[kept - 1].attributes == runs_[r].attributes) {
                runs_[kept - 1].range.length += units;
                runs_[kept - 1].byteEnd = runs_[r].byteEnd;
            } else {
                if (kept != r) runs_[kept] = std::move(runs_[r]);
                runs_[kept].range.location = length16_;
                ++kept;
            }
            length16_ += units;
        }
        runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(kept), runs_.end());
        return;
    }
    reserveMore(other.text_.size(), other.runs_.size());
    // Taken before the text grows. With 5 bytes here, the other's run over bytes 2 to 6 becomes 7
    // to 11.
    std::size_t shift = text_.size();
    text_.append(other.text_);
    for (auto& run : other.runs_) {
        if (run.byteEnd == run.byteStart) continue;
        pushRun(shift + run.byteStart, shift + run.byteEnd, run.range.length, std::move(run.attributes));
    }
    other.clear();
}

void AttributedString::clear() {
    text_.clear();
    runs_.clear();
    length16_ = 0;
}

void AttributedString::truncate(std::size_t length) {
    if (length >= length16_) return;
    // Found while the runs and the total still describe the full text, which the lookup needs.
    std::size_t byte = byteOffset(length);
    text_.resize(byte);
    while (!runs_.empty() && runs_.back().range.location >= length) runs_.pop_back();
    // The last run left starts before the cut and is shortened to it. Runs 0 to 5 and 5 to 9 cut
    // at 7 leave 0 to 5 and 5 to 7; a cut at 0 leaves none.
    if (!runs_.empty()) {
        runs_.back().range.length = length - runs_.back().range.location;
        runs_.back().byteEnd = byte;
    }
    length16_ = length;
}

// Adds a run for text already in `text_`, or lengthens the last run when the
// attributes are the same.
void AttributedString::pushRun(std::size_t byteStart, std::size_t byteEnd, std::size_t units, TextAttributes&& attributes) {
    if (!runs_.empty() && runs_.back().attributes == attributes) {
        runs_.back().range.length += units;
        runs_.back().byteEnd = byteEnd;
    } else {
        runs_.emplace_back(TextRange{length16_, units}, byteStart, byteEnd, std::move(attributes));
    }
    length16_ += units;
}

void AttributedString::reserveMore(std::size_t bytes, std::size_t runs) {
    // Doubling at least, so many small reservations stay linear.
    if (text_.capacity() < text_.size() + bytes) text_.reserve(std::max(text_.size() + bytes, 2 * text_.capacity()));
    if (runs_.capacity() < runs_.size() + runs) runs_.reserve(std::max(runs_.size() + runs, 2 * runs_.capacity()));
}

// The index of the last run starting at or before `location`. An empty list gives 0, which is no
// valid index, so callers make sure that runs exist.
static std::size_t runIndex(const std::vector<AttributedString::Run>& runs, std::size_t location) {
    // A string being built is edited near its end: its last few runs are
    // looked at before the search over all of them.
    constexpr std::size_t nearEnd = 4;
    // Looks at the last four runs at most: of ten runs, those with indices 9 down to 6.
    for (std::size_t k = runs.size(); k > 0 && k + nearEnd > runs.size(); --k)
        if (runs[k - 1].range.location <= location) return k - 1;
    auto it = std::upper_bound(runs.begin(), runs.end(), location,
                               [](std::size_t loc, const AttributedString::Run& run) { return loc < run.range.location; });
    return it == runs.begin() ? 0 : static_cast<std::size_t>(it - runs.begin() - 1);
}

// Turns a UTF-16 location into a byte offset. Locations at or past the end give the end of the
// text, so the run list is not touched when the string is empty.
std::size_t AttributedString::byteOffset(std::size_t location) const {
    if (location >= length16_) return text_.size();
    return byteInRun(runs_[runIndex(runs_, location)], location);
}

std::size_t AttributedString::byteInRun(const Run& run, std::size_t location) const {
    if (location <= run.range.location) return run.byteStart;
    if (location >= run.range.end()) return run.byteEnd;
    // A run with as many bytes as UTF-16 units is ASCII: a unit a byte.
    if (run.byteEnd - run.byteStart == run.range.length) return run.byteStart + (location - run.range.location);
    std::string_view piece = std::string_view(text_).substr(run.byteStart, run.byteEnd - run.byteStart);
    return run.byteStart + utf8OffsetFromUtf16(piece, location - run.range.location);
}

// At or past the end the last run's attributes answer, and an empty string gives the defaults.
TextAttributes AttributedString::attributesAt(std::size_t location) const {
    if (runs_.empty()) return {};
    if (location >= length16_) return runs_.back().attributes;
    return runs_[runIndex(runs_, location)].attributes;
}

std::string AttributedString::substring(TextRange range) const {
    std::size_t start = std::min(range.location, length16_);
    std::size_t end = std::min(range.end(), length16_);
    if (end <= start) return {};
    std::size_t a = byteOffset(start), b = byteOffset(end);
    return text_.substr(a, b - a);
}

// Makes a run begin at `location` and returns its index, or the number of runs for the end of the
// text. A run from 0 to 10 split at 4 becomes 0 to 4 and 4 to 10, and the result is 1. Both halves
// have equal attributes until the caller changes one.
std::size_t AttributedString::splitAt(std::size_t location) {
    if (location >= length16_) return runs_.size();
    std::size_t index = runIndex(runs_, location);
    Run& run = runs_[index];
    if (run.range.location == location) return index;
    // The offset and the tail are worked out before the run is shortened, as both need its old
    // end.
    std::size_t byte = byteOffset(location);
    Run tail{{location, run.range.end() - location}, byte, run.byteEnd, run.attributes};
    run.range.length = location - run.range.location;
    run.byteEnd = byte;
    runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::move(tail));
    return index + 1;
}

void AttributedString::modifyAttributes(TextRange range, const std::function<void(TextAttributes&)>& change) {
    std::size_t start = std::min(range.location, length16_);
    std::size_t end = std::min(range.end(), length16_);
    if (end <= start) return;
    // The start is split first: a later split at the end adds its run behind `first`, whereas the
    // other order could leave `last` one too low.
    std::size_t first = splitAt(start);
    std::size_t last = splitAt(end);
    for (std::size_t i = first; i < last; ++i) change(runs_[i].attributes);
    // Merge equal neighbours around the changed stretch only, so many small
    // changes over a long text stay cheap.
    std::size_t from = first > 0 ? first - 1 : 0;
    std::size_t to = std::min(last + 1, runs_.size());
    // The window reaches from the run before the change to the run after it. After a join the
    // index stays, so the longer run is compared with its next neighbour too.
    for (std::size_t i = from; i + 1 < to;) {
        if (runs_[i].attributes == runs_[i + 1].attributes) {
            runs_[i].range.length += runs_[i + 1].range.length;
            runs_[i].byteEnd = runs_[i + 1].byteEnd;
            runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            --to;
        } else {
            ++i;
        }
    }
}

// Applies many ranges in one pass, telling the callback which range it is in. The ranges must be
// in ascending order and must not overlap, since the walk only moves forward through them. A range
// that covers several runs calls back once for each.
void AttributedString::modifyAttributes(const std::vector<TextRange>& ranges,
                                        const std::function<void(TextAttributes&, std::size_t range)>& change) {
    // Only the runs from the one before the first range to the one after the
    // last are rebuilt: a string built block by block is changed near its end.
    std::size_t first = 0;
    while (first < ranges.size() && std::min(ranges[first].end(), length16_) <= ranges[first].location) ++first;
    // Empty ranges and those past the end change nothing. An empty string also leaves here, so
    // runs exist for the searches below.
    if (first == ranges.size()) return;
    const std::size_t lastEnd = std::min(ranges.back().end(), length16_);
    const std::size_t from = std::max<std::size_t>(runIndex(runs_, ranges[first].location), 1) - 1;
    // An exclusive bound: one step past the run holding the last changed unit, and one more to
    // include its neighbour for joining.
    const std::size_t to = std::min(runs_.size(), runIndex(runs_, lastEnd == 0 ? 0 : lastEnd - 1) + 2);
    std::vector<Run> out;
    out.reserve(to - from + 2 * ranges.size());
    // Equal neighbours are joined only where a changed piece meets another run,
    // as the single-range form joins them, and where a run was cut for nothing.
    bool lastChanged = false;
    const Run* lastRun = nullptr;
    auto push = [&](const Run& from, TextRange range, std::size_t byteStart, std::size_t byteEnd, TextAttributes&& attributes,
                    bool changed) {
        if (range.length == 0) return;
        // An empty range inside a run still cuts it in two; the test for the same source run joins
        // the halves again.
        const bool joinable = changed || lastChanged || lastRun == &from;
        lastRun = &from;
        if (!out.empty() && joinable && out.back().attributes == attributes) {
            out.back().range.length += range.length;
            out.back().byteEnd = byteEnd;
        } else {
            out.emplace_back(range, byteStart, byteEnd, std::move(attributes));
        }
        lastChanged = changed;
    };
    std::size_t next = first; // the first range not yet behind us
    for (std::size_t r = from; r < to; ++r) {
        Run& run = runs_[r];
        std::size_t at = run.range.location;
        const std::size_t end = run.range.end();
        while (at < end) {
            while (next < ranges.size() && std::min(ranges[next].end(), length16_) <= at) ++next;
            const bool inside = next < ranges.size() && ranges[next].location <= at;
            std::size_t stop = end;
            // A piece ends at the run's end or at the next range edge, whichever comes first. A
            // run 0 to 10 with a range 3 to 6 gives 0 to 3, 3 to 6 and 6 to 10, of which only the
            // middle one is changed.
            if (next < ranges.size()) stop = std::min(stop, inside ? ranges[next].end() : ranges[next].location);
            // A run kept whole gives its attributes up; a split one copies them.
            TextAttributes attributes;
            // Both tests are needed: the last piece of a split run also stops at its end, but
            // moving is only for a run that yields a single piece.
            if (stop == end && at == run.range.location)
                attributes = std::move(run.attributes);
            else
                attributes = run.attributes;
            if (inside) change(attributes, next);
            push(run, {at, stop - at}, byteInRun(run, at), byteInRun(run, stop), std::move(attributes), inside);
            at = stop;
        }
    }
    // The runs are replaced only now, because the walk compares their addresses and reads their
    // offsets. When the rebuilt stretch reaches the end, the runs before it stay where they are.
    if (to == runs_.size()) {
        runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(from), runs_.end());
        runs_.insert(runs_.end(), std::make_move_iterator(out.begin()), std::make_move_iterator(out.end()));
    } else {
        std::vector<Run> whole;
        whole.reserve(from + out.size() + (runs_.size() - to));
        whole.insert(whole.end(), std::make_move_iterator(runs_.begin()),
                     std::make_move_iterator(runs_.begin() + static_cast<std::ptrdiff_t>(from)));
        whole.insert(whole.end(), std::make_move_iterator(out.begin()), std::make_move_iterator(out.end()));
        whole.insert(whole.end(), std::make_move_iterator(runs_.begin() + static_cast<std::ptrdiff_t>(to)),
                     std::make_move_iterator(runs_.end()));
        runs_ = std::move(whole);
    }
}

// Replaces the attributes outright, including those the new set leaves at their defaults, with the
// same cutting and joining as other changes.
void AttributedString::setAttributes(TextRange range, const TextAttributes& attributes) {
    modifyAttributes(range, [&](TextAttributes& a) { a = attributes; });
}

// Visits the runs that touch the range, each as a copy cut to it. Runs 0 to 5 and 5 to 9 with the
// range 3 to 7 give 3 to 5 and 5 to 7.
void AttributedString::forEachRun(TextRange range, const std::function<void(const Run&)>& visit) const {
    std::size_t start = std::min(range.location, length16_);
    std::size_t end = std::min(range.end(), length16_);
    if (end <= start) return;
    for (std::size_t i = runIndex(runs_, start); i < runs_.size() && runs_[i].range.location < end; ++i) {
        const Run& run = runs_[i];
        std::size_t a = std::max(run.range.location, start), b = std::min(run.range.end(), end);
        Run clipped{{a, b - a},
                    a == run.range.location ? run.byteStart : byteOffset(a),
                    b == run.range.end() ? run.byteEnd : byteOffset(b),
                    run.attributes};
        visit(clipped);
    }
}

} // namespace platform
