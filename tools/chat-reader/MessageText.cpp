#include "tools/chat-reader/MessageText.h"

#include "platform/core/Text.h"

namespace tools {

namespace {

bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The longest prefix of at most `maxBytes` bytes that does not end inside a
// character. A run of stray continuation bytes is no character: cut anywhere then.
std::string_view prefixBetweenCharacters(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t end = maxBytes;
    while (end > 0 && maxBytes - end < 4 && continuationByte(text[end])) --end;
    if (maxBytes - end >= 4) end = maxBytes;
    return text.substr(0, end);
}

} // namespace

MessageText cappedText(std::string_view stored, std::size_t maxBytes) {
    MessageText result;
    std::string_view kept = prefixBetweenCharacters(stored, maxBytes);
    result.cut = kept.size() < stored.size();
    result.text = platform::isValidUtf8(kept) ? std::string(kept) : platform::repairUtf8(kept);
    // Each replaced byte grows to three: keep the cap on what goes out as well.
    if (result.text.size() > maxBytes) {
        result.text.resize(prefixBetweenCharacters(result.text, maxBytes).size());
        result.cut = true;
    }
    return result;
}

} // namespace tools
