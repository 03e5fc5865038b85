#include "notch-surface/view/ContextLinks.h"

#include "notch-surface/wire/TextBuild.h"
#include "platform/core/Text.h"

#include <string_view>

namespace notch {

namespace {

bool endsSentence(char c) {
    return c == '.' || c == ',' || c == ';' || c == ':' || c == '!' || c == '?' || c == '"' || c == '\'';
}

// An "https://" address without the punctuation of the sentence around it.
std::string_view trimmedAddress(std::string_view candidate) {
    const bool opens = candidate.find('(') != std::string_view::npos;
    while (!candidate.empty()) {
        const char last = candidate.back();
        if (!endsSentence(last) && !(last == ')' && !opens)) break;
        candidate.remove_suffix(1);
    }
    return candidate;
}

// The byte where an address that starts at `start` ends: at white space, "<" or ">".
std::size_t addressEnd(const std::string& s, std::size_t start) {
    std::size_t i = start;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '<' || c == '>') break;
        // The lead byte gives the length of the UTF-8 character, so 0xE3 takes three bytes; the
        // clamp keeps a character cut off at the end from reading past the string.
        std::size_t width = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        width = std::min(width, s.size() - i);
        const std::u32string cp = platform::utf32(std::string_view(s).substr(i, width));
        if (!cp.empty() && platform::isWhitespaceOrNewline(cp.front())) break;
        i += width;
    }
    return i;
}

} // namespace

platform::AttributedString notificationContextLinkified(const platform::AttributedString& text) {
    platform::AttributedString copy = text;
    for (const auto& match : platform::detectLinks(text.string())) markDetectedLink(copy, match);
    // Addresses the detector would end at a sentence's full stop, or miss, linked again trimmed.
    const std::string& s = text.string();
    const std::string_view scheme = "https://";
    for (std::size_t at = s.find(scheme); at != std::string::npos; at = s.find(scheme, at)) {
        const std::size_t end = addressEnd(s, at + scheme.size());
        // A bare scheme with nothing after it is passed over; moving on to its end keeps the
        // search from finding it again.
        if (end == at + scheme.size()) {
            at = end;
            continue;
        }
        const std::string_view candidate = trimmedAddress(std::string_view(s).substr(at, end - at));
        // Attribute ranges count UTF-16 units while the search counts bytes: after "é " an address
        // starts at byte 3 but at unit 2.
        const std::size_t start16 = platform::utf16OffsetFromUtf8(s, at);
        const platform::TextRange match{start16, platform::utf16OffsetFromUtf8(s, end) - start16};
        if (detectedLinkAllowed("https") && !candidate.empty()) {
            // Clearing the whole untrimmed range first takes any detected link off the
            // punctuation, which the shorter range below would leave marked.
            copy.modifyAttributes(match, [](platform::TextAttributes& a) { a.link.reset(); });
            copy.modifyAttributes({start16, platform::utf16Length(candidate)},
                                  [&](platform::TextAttributes& a) { a.link = std::string(candidate); });
        }
        at = end;
    }
    return copy;
}

} // namespace notch
