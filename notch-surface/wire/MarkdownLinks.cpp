/*
 * Decides which link targets rendered markdown may open, and turns bare web addresses in finished
 * text into links. The first job is a check on a string alone. The second edits an attributed
 * string in place and reads the code marks and links already on its runs to know what to skip; its
 * matches are filtered by detectedLinkAllowed, not by mdSafeURL.
 */
#include "notch-surface/wire/MarkdownLinks.h"

#include "notch-surface/wire/MarkdownChars.h"
#include "notch-surface/wire/MarkdownKeys.h"
#include "notch-surface/wire/TextBuild.h"
#include "platform/core/Text.h"
#include "platform/text/LinkDetector.h"

namespace notch {

namespace {

// What the URL parser would refuse: control characters and spaces.
bool parsesAsURL(const std::string& text) {
    // Bytes are read as unsigned: where char is signed, UTF-8 bytes from 0x80 up would be
    // negative, fall below 0x21 and get the URL refused.
    for (unsigned char c : text)
        if (c < 0x21 || c == 0x7f) return false;
    return true;
}

// A dot before the colon rules a scheme out, so "example.com:8080/a" goes on as a host with a
// port, while "localhost:3000" counts as a scheme.
bool namesScheme(const std::string& lower) {
    std::size_t colon = lower.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    MDChars scheme = mdChars(std::string_view(lower).substr(0, colon));
    if (!mdIsLetter(scheme.front())) return false;
    for (char32_t c : scheme)
        if (!mdIsLetterOrNumber(c) && c != '+' && c != '-') return false;
    return true;
}

} // namespace

std::optional<std::string> mdSafeURL(const std::string& raw) {
    std::string text(platform::trimWhitespaceAndNewlines(raw));
    if (text.size() > 2 && text.front() == '<' && text.back() == '>') text = text.substr(1, text.size() - 2);
    // Drops a title after the address: 'a.com "Home"' leaves "a.com".
    if (std::size_t space = text.find(' '); space != std::string::npos) text.resize(space);
    // No text of at most 2047 bytes has more characters than that.
    if (text.empty() || (text.size() > 2047 && platform::graphemeCount(text) > 2047)) return std::nullopt;
    // Serves the scheme tests only; the URL returned keeps its case, which can matter in a path.
    std::string lower = platform::lowercased(text);
    if (lower.starts_with("http://") || lower.starts_with("https://")) {
        if (!parsesAsURL(text)) return std::nullopt;
        return text;
    }
    if (namesScheme(lower)) return std::nullopt;
    std::string host = text.substr(0, text.find_first_of("/?#"));
    // The search for a dot has to come first: it also turns away an empty host, as in "/a" or
    // "#top", on which front() and back() are undefined.
    if (host.find('.') == std::string::npos || host.front() == '.' || host.back() == '.') return std::nullopt;
    std::string url = "https://" + text;
    if (!parsesAsURL(url)) return std::nullopt;
    return url;
}

void mdLinkifyBare(platform::AttributedString& text, std::size_t from, const MDStyle& st, double size) {
    if (from >= text.length()) return;
    std::vector<platform::TextRange> ranges;
    std::vector<std::string> urls;
    for (auto& match : platform::detectLinks(std::string_view(text.string()).substr(text.byteOffset(from)))) {
        if (!detectedLinkAllowed(match.scheme)) continue;
        platform::TextRange range{from + match.range.location, match.range.length};
        // One code or linked run anywhere in a match drops the whole match, so a second pass over
        // the same text leaves the links of the first as they are.
        bool guarded = false;
        text.forEachRun(range, [&](const platform::AttributedString::Run& run) {
            if (run.attributes.has(mdCodeKey) || run.attributes.link) guarded = true;
        });
        if (guarded) continue;
        ranges.push_back(range);
        urls.push_back(std::move(match.url));
    }
    // Looked up only when there is a link: most blocks have none.
    if (ranges.empty()) return;
    const std::optional<platform::Font> body = st.attrs(size, false, false).font;
    // All links of the block in one pass: a long block has many.
    text.modifyAttributes(ranges, [&](platform::TextAttributes& a, std::size_t k) {
        // A link sheds the emphasis around it but keeps its colour, so one in a quote stays in the
        // quiet ink.
        a.font = body;
        a.strokeWidth.reset();
        a.strokeColor.reset();
        a.obliqueness.reset();
        a.link = urls[k];
    });
}

} // namespace notch
