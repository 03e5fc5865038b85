#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

inline constexpr std::size_t PAGE_MAX_CHARS = 20000;

// The texts a walk collects: trimmed, a repeat of the text just before dropped, and
// at most PAGE_MAX_CHARS characters (grapheme clusters) in all.
class CollectedText {
public:
    void take(std::string_view text);

    std::string joined() const;
    std::size_t chars() const { return chars_; }
    bool truncated() const { return truncated_; }
    void markTruncated() { truncated_ = true; }

private:
    std::vector<std::string> pieces_;
    std::string lastPiece_;
    std::size_t chars_ = 0;
    bool truncated_ = false;
};

} // namespace tools
