#pragma once

#include "platform/text/TextAttributes.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// A range of text in UTF-16 units, as editable text counts it.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
    std::size_t end() const { return location + length; }
    bool operator==(const TextRange&) const = default;
};

// UTF-8 text with attributes over runs. Ranges in the interface are UTF-16
// units; runs also carry their UTF-8 byte offsets for the layout.
class AttributedString {
public:
    struct Run {
        Run() = default;
        // Made in place in the list of runs: attributes are large to move.
        Run(TextRange range, std::size_t byteStart, std::size_t byteEnd, const TextAttributes& attributes)
            : range(range), byteStart(byteStart), byteEnd(byteEnd), attributes(attributes) {}
        Run(TextRange range, std::size_t byteStart, std::size_t byteEnd, TextAttributes&& attributes)
            : range(range), byteStart(byteStart), byteEnd(byteEnd), attributes(std::move(attributes)) {}

        TextRange range;
        std::size_t byteStart = 0;
        std::size_t byteEnd = 0;
        TextAttributes attributes;
        bool operator==(const Run&) const = default;
    };

    AttributedString() = default;
    explicit AttributedString(std::string text, const TextAttributes& attributes = {});

    const std::string& string() const { return text_; }
    std::size_t length() const { return length16_; }
    bool empty() const { return text_.empty(); }

    void append(std::string_view text, const TextAttributes& attributes);
    void append(const AttributedString& other);
    // As the copying form, but takes the other's attributes instead of
    // copying them; the other is left empty.
    void append(AttributedString&& other);
    // Empties the string and keeps its room.
    void clear();
    // Cuts the text to its first `length` UTF-16 units (at a character's end),
    // keeping the attributes of what stays.
    void truncate(std::size_t length);
    // Room for this many more bytes and runs, so a string built from many
    // pieces grows once.
    void reserveMore(std::size_t bytes, std::size_t runs);

    const std::vector<Run>& runs() const { return runs_; }
    // The attributes at a UTF-16 offset (the last run's at the end; none when empty).
    TextAttributes attributesAt(std::size_t location) const;
    // The text of a range.
    std::string substring(TextRange range) const;
    // Replaces every attribute over the range.
    void setAttributes(TextRange range, const TextAttributes& attributes);
    // Changes the attributes of every run over the range (runs are split at its ends).
    void modifyAttributes(TextRange range, const std::function<void(TextAttributes&)>& change);
    // The same for many ranges at once, in order and not overlapping; `change`
    // is told which range it is in. One pass over the runs, so the cost does not
    // grow with ranges times runs as one call a range would.
    void modifyAttributes(const std::vector<TextRange>& ranges,
                          const std::function<void(TextAttributes&, std::size_t range)>& change);
    // Calls `visit` for each run that overlaps the range, clipped to it.
    void forEachRun(TextRange range, const std::function<void(const Run&)>& visit) const;

    std::size_t byteOffset(std::size_t location) const;

    // The same text with the same attributes over the same runs.
    bool operator==(const AttributedString&) const = default;

private:
    void pushRun(std::size_t byteStart, std::size_t byteEnd, std::size_t units, TextAttributes&& attributes);
    // Index of the run holding `location`, after splitting so that a run starts there.
    std::size_t splitAt(std::size_t location);
    // The byte offset of `location` in `run`'s text, clamped to the run.
    std::size_t byteInRun(const Run& run, std::size_t location) const;

    std::string text_;
    std::size_t length16_ = 0;
    std::vector<Run> runs_;
};

} // namespace platform
