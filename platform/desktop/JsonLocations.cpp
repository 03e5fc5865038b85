/*
 * Walks the text once in the constructor, recording the line where each value begins under its
 * path; later queries only search that map. The walk is a recursive descent over one shared
 * cursor: each step leaves it just past what it consumed. Only the whitespace skipper counts
 * newlines, which is enough because valid JSON has no raw newline inside a token.
 */
#include "platform/desktop/JsonLocations.h"

#include <algorithm>

namespace platform::desktop {

JsonLocations::JsonLocations(std::string_view text) : text_(text) {
    skipSpace();
    if (at_ < text_.size()) value("");
}

int JsonLocations::line(const std::string& path) const {
    std::string at = path;
    while (true) {
        auto found = lines_.find(at);
        if (found != lines_.end()) return found->second;
        if (at.empty()) return 1;
        // Drops the last path step: "apps[0].bounds" is tried next as "apps[0]", then "apps", then
        // the empty path, which is the root value.
        auto cut = at.find_last_of(".[");
        at = cut == std::string::npos ? "" : at.substr(0, cut);
    }
}

int JsonLocations::lineOfOffset(std::string_view text, std::size_t offset) {
    // An offset past the end gives the last line.
    offset = std::min(offset, text.size());
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

void JsonLocations::skipSpace() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
        if (text_[at_] == '\n') ++line_;
        ++at_;
    }
}

// Reads a string token and gives its raw contents; escapes are kept as written, which
// is enough for keys that the loader compares.
std::string JsonLocations::stringToken() {
    std::string out;
    ++at_; // opening quote
    while (at_ < text_.size() && text_[at_] != '"') {
        // Copies the backslash here and the escaped character below, so an escaped quote does not
        // end the token.
        if (text_[at_] == '\\' && at_ + 1 < text_.size()) out.push_back(text_[at_++]);
        out.push_back(text_[at_++]);
    }
    ++at_; // closing quote
    return out;
}

void JsonLocations::value(const std::string& path) {
    // The first entry for a path stays, so a duplicate key keeps the line of its first occurrence.
    lines_.emplace(path, line_);
    if (at_ >= text_.size()) return;
    char c = text_[at_];
    if (c == '{') {
        ++at_;
        skipSpace();
        while (at_ < text_.size() && text_[at_] != '}') {
            std::string key = stringToken();
            skipSpace();
            ++at_; // colon
            skipSpace();
            value(path.empty() ? key : path + "." + key);
            skipSpace();
            if (at_ < text_.size() && text_[at_] == ',') ++at_;
            skipSpace();
        }
        ++at_;
    } else if (c == '[') {
        ++at_;
        skipSpace();
        for (int index = 0; at_ < text_.size() && text_[at_] != ']'; ++index) {
            value(path + "[" + std::to_string(index) + "]");
            skipSpace();
            if (at_ < text_.size() && text_[at_] == ',') ++at_;
            skipSpace();
        }
        ++at_;
    } else if (c == '"') {
        stringToken();
    } else {
        // A number, true, false or null runs up to a delimiter, which is left for the caller to
        // consume.
        while (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '}' && text_[at_] != ']' && text_[at_] != ' ' &&
               text_[at_] != '\n' && text_[at_] != '\r' && text_[at_] != '\t')
            ++at_;
    }
}

} // namespace platform::desktop
