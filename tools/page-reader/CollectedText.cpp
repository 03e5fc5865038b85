#include "tools/page-reader/CollectedText.h"

#include "platform/core/Text.h"

namespace tools {

void CollectedText::take(std::string_view raw) {
    std::string_view text = platform::trimWhitespaceAndNewlines(raw);
    if (text.empty() || text == lastPiece_) return;
    if (chars_ >= PAGE_MAX_CHARS) {
        truncated_ = true;
        return;
    }
    std::size_t room = PAGE_MAX_CHARS - chars_;
    std::string_view piece = platform::graphemePrefix(text, room);
    if (piece.size() < text.size()) truncated_ = true;
    pieces_.emplace_back(piece);
    chars_ += platform::graphemeCount(piece);
    lastPiece_ = text;
}

std::string CollectedText::joined() const {
    std::string text;
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        if (i > 0) text += '\n';
        text += pieces_[i];
    }
    return text;
}

} // namespace tools
