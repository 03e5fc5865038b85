#include "platform/gfx/SvgBounds.h"

#include "platform/gfx/DataAddress.h"
#include "platform/gfx/EmbeddedPicture.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <unordered_set>
#include <vector>

namespace platform {
namespace {

// The document a gzip stream holds, inflated up to `cap` bytes; nothing when the
// stream is broken or holds more.
std::optional<std::string> inflated(std::string_view bytes, std::size_t cap) {
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(std::min<std::size_t>(bytes.size(), UINT32_MAX));
    std::string out;
    char buffer[64 * 1024];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - stream.avail_out);
        if (out.size() > cap) status = Z_BUF_ERROR;
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) return std::nullopt;
    return out;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The numbers of an attribute, in order, whatever separates them; anything else is skipped.
std::vector<double> numbersIn(std::string_view text) {
    std::vector<double> numbers;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        const bool starts = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+';
        if (!starts) {
            ++i;
            continue;
        }
        if (c == '+') ++i;
        double value = 0;
        auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), value);
        if (error == std::errc() || error == std::errc::result_out_of_range) {
            numbers.push_back(error == std::errc() ? value : std::numeric_limits<double>::infinity());
            i = static_cast<std::size_t>(end - text.data());
        } else {
            ++i;
        }
    }
    return numbers;
}

// The end of the quoted string that opens at `at`, or of the text.
std::size_t pastQuoted(std::string_view text, std::size_t at) {
    const std::size_t end = text.find(text[at], at + 1);
    return end == std::string_view::npos ? text.size() : end + 1;
}

std::size_t pastSpaces(std::string_view text, std::size_t at) {
    while (at < text.size() && isSpace(text[at])) ++at;
    return at;
}

// A name, a word or a quoted value's inside, from `at`, moving `at` past it.
std::string_view nextToken(std::string_view text, std::size_t& at) {
    at = pastSpaces(text, at);
    if (at >= text.size()) return {};
    if (text[at] == '"' || text[at] == '\'') {
        const std::size_t start = at + 1;
        at = pastQuoted(text, at);
        return text.substr(start, std::max(start, at - 1) - start);
    }
    const std::size_t start = at;
    while (at < text.size() && !isSpace(text[at]) && text[at] != '>' && text[at] != '"' && text[at] != '\'') ++at;
    return text.substr(start, at - start);
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// The number `text` starts with, moving past it; nothing when it starts with none.
std::optional<double> leadingNumber(std::string_view& text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

// A length that stands on its own: a number, and a unit that is not a share of
// another size.
bool isOwnLength(std::string_view text) {
    text = trimmed(text);
    if (!leadingNumber(text)) return false;
    static const std::string_view units[] = {"", "px", "in", "cm", "mm", "pt", "pc", "em", "ex"};
    return std::find(std::begin(units), std::end(units), text) != std::end(units);
}

// Four numbers, apart by spaces or a comma, the last two above zero.
bool isViewBox(std::string_view text) {
    double numbers[4] = {};
    text = trimmed(text);
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            text = trimmed(text);
            if (text.starts_with(',')) text = trimmed(text.substr(1));
        }
        auto number = leadingNumber(text);
        if (!number) return false;
        numbers[i] = *number;
    }
    return text.empty() && numbers[2] > 0 && numbers[3] > 0;
}

std::string localName(std::string_view name) {
    const auto colon = name.rfind(':');
    return std::string(colon == std::string_view::npos ? name : name.substr(colon + 1));
}

// What an address embeds that is not a picture by its header: a document, or bytes
// that may be one.
struct Embedded {
    std::string bytes;
    std::optional<std::string> mediaType;
};

// One document, read once from start to end. The documents it embeds are handed
// to `pending` to be read in turn, so that no document is held while the ones
// inside it are read.
class Scanner {
public:
    Scanner(std::string_view text, const SvgLimits& limits, std::vector<Embedded>& pending)
        : text_(text), limits_(limits), pending_(pending) {}

    std::optional<SvgRefusal> run() {
        while (!refusal_ && at_ < text_.size()) {
            const std::size_t open = text_.find('<', at_);
            if (open == std::string_view::npos) break;
            at_ = open;
            markup();
        }
        return refusal_;
    }

    // The document's start up to the end of its root element's start tag, the root
    // closed there, when that fixes the size the document is drawn at: a view box, or
    // a width and a height that are not shares of another size, and no style sheet
    // that could change them. Empty otherwise, and before the document is read.
    std::string sizedHead() const {
        if (!rootEnd_ || styled_ || !(rootHas_.viewBox || (rootHas_.width && rootHas_.height))) return {};
        std::string head(text_.substr(0, *rootEnd_));
        if (!head.ends_with('>')) return {};
        if (!head.ends_with("/>")) head.insert(head.size() - 1, "/");
        return head;
    }

private:
    void refuse(SvgRefusal refusal) {
        if (!refusal_) refusal_ = refusal;
    }

    std::size_t skipPast(std::string_view end) {
        const std::size_t found = text_.find(end, at_);
        return found == std::string_view::npos ? text_.size() : found + end.size();
    }

    void markup() {
        const std::string_view rest = text_.substr(at_);
        if (rest.starts_with("<!--")) {
            at_ = skipPast("-->");
        } else if (rest.starts_with("<![CDATA[")) {
            at_ = skipPast("]]>");
        } else if (rest.starts_with("<?")) {
            styled_ = styled_ || rest.starts_with("<?xml-stylesheet");
            at_ = skipPast("?>");
        } else if (rest.starts_with("<!")) {
            documentType();
        } else if (rest.starts_with("</")) {
            at_ = skipPast(">");
        } else {
            element();
        }
    }

    // A document type and the declarations of its internal subset, read past
    // their quoted values, comments and instructions, which may hold brackets and
    // quotes of their own.
    void documentType() {
        std::size_t i = at_ + 2;
        bool inSubset = false;
        while (i < text_.size()) {
            const char c = text_[i];
            if (c == '"' || c == '\'') {
                i = pastQuoted(text_, i);
            } else if (text_.substr(i).starts_with("<!--") || text_.substr(i).starts_with("<?")) {
                const std::string_view close = text_[i + 1] == '!' ? "-->" : "?>";
                const std::size_t end = text_.find(close, i + 2);
                i = end == std::string_view::npos ? text_.size() : end + close.size();
            } else if (inSubset && text_.substr(i).starts_with("<!")) {
                i = declaration(i);
            } else {
                ++i;
                if (c == '[') inSubset = true;
                if (c == ']') inSubset = false;
                if (c == '>' && !inSubset) break;
            }
        }
        at_ = i;
    }

    // One declaration of the subset, from its "<!" to past its ">"; where it ends.
    std::size_t declaration(std::size_t start) {
        std::size_t end = start + 2;
        while (end < text_.size() && text_[end] != '>')
            end = text_[end] == '"' || text_[end] == '\'' ? pastQuoted(text_, end) : end + 1;
        const std::string_view body = text_.substr(start + 2, end - start - 2);
        if (body.starts_with("ENTITY")) entity(body.substr(6));
        if (body.starts_with("ATTLIST")) attributeDefaults(body.substr(7));
        return std::min(end + 1, text_.size());
    }

    // An entity that stands for markup or for other entities can grow the document
    // past what is read here, and an external one reads another file: neither is
    // allowed. The text of the others is what their references in values stand for.
    void entity(std::string_view declared) {
        if (declared.find_first_of("&<%") != std::string_view::npos || declared.find("SYSTEM") != std::string_view::npos ||
            declared.find("PUBLIC") != std::string_view::npos)
            return refuse(SvgRefusal::entities);
        std::size_t at = 0;
        const std::string name(nextToken(declared, at));
        // Of two declarations of one entity, the first holds.
        entities_.emplace(name, std::string(nextToken(declared, at)));
    }

    // The values an element takes for the attributes it does not write; only the
    // ones read here are kept.
    void attributeDefaults(std::string_view declared) {
        std::size_t at = 0;
        const std::string element = localName(nextToken(declared, at));
        for (;;) {
            const std::string_view attribute = nextToken(declared, at);
            if (attribute.empty()) return;
            at = pastSpaces(declared, at);
            if (at < declared.size() && declared[at] == '(') {
                at = declared.find(')', at);
                if (at == std::string_view::npos) return;
                ++at;
            } else if (nextToken(declared, at) == "NOTATION") {
                at = declared.find(')', at);
                if (at == std::string_view::npos) return;
                ++at;
            }
            at = pastSpaces(declared, at);
            if (at >= declared.size()) return;
            if (declared[at] == '#') {
                if (nextToken(declared, at) != "#FIXED") continue;
                at = pastSpaces(declared, at);
            }
            if (at >= declared.size() || (declared[at] != '"' && declared[at] != '\'')) return;
            const std::string_view value = nextToken(declared, at);
            const std::string key = localName(attribute);
            if (isRead(element, key)) defaults_[element].emplace(key, Default{resolved(value)});
        }
    }

    // The attributes that can hold what no drawing survives.
    static bool isRead(std::string_view element, std::string_view key) {
        return key == "href" || (key == "order" && element == "feConvolveMatrix");
    }

    // A value as the renderer reads it: its character references and references to
    // the declared entities replaced. A character past ASCII stands as a letter, as
    // it does for every number and address read here.
    std::string resolved(std::string_view value) const {
        std::string out;
        out.reserve(value.size());
        // Where the reference that starts at an ampersand ends, found once for all the
        // ampersands before it.
        std::size_t semicolon = 0;
        for (std::size_t i = 0; i < value.size(); ++i) {
            const std::size_t ampersand = std::min(value.find('&', i), value.size());
            out.append(value.substr(i, ampersand - i));
            i = ampersand;
            if (i == value.size()) break;
            if (semicolon != std::string_view::npos && semicolon <= i) semicolon = value.find(';', i);
            if (semicolon == std::string_view::npos) {
                out.append(value.substr(i));
                break;
            }
            const std::string_view name = value.substr(i + 1, semicolon - i - 1);
            if (name.starts_with('#')) {
                const bool hex = name.starts_with("#x");
                unsigned long point = 0;
                const char* first = name.data() + (hex ? 2 : 1);
                std::from_chars(first, name.data() + name.size(), point, hex ? 16 : 10);
                out += point > 0 && point < 0x80 ? static_cast<char>(point) : 'x';
            } else if (auto text = entities_.find(name); text != entities_.end()) {
                out += text->second;
            } else {
                static const std::map<std::string_view, char> predefined = {
                    {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
                auto c = predefined.find(name);
                if (c == predefined.end()) {
                    out += value[i];
                    continue;
                }
                out += c->second;
            }
            i = semicolon;
        }
        return out;
    }

    void element() {
        std::size_t i = at_ + 1;
        const std::size_t nameStart = i;
        while (i < text_.size() && !isSpace(text_[i]) && text_[i] != '>' && text_[i] != '/') ++i;
        const std::string name = localName(text_.substr(nameStart, i - nameStart));
        const bool root = !rootEnd_;
        styled_ = styled_ || name == "style";

        std::vector<std::string> written;
        while (i < text_.size()) {
            i = pastSpaces(text_, i);
            if (i >= text_.size()) break;
            if (text_[i] == '>') {
                ++i;
                break;
            }
            if (text_[i] == '/') {
                ++i;
                continue;
            }
            const std::size_t keyStart = i;
            while (i < text_.size() && text_[i] != '=' && !isSpace(text_[i]) && text_[i] != '>' && text_[i] != '/') ++i;
            const std::string_view writtenKey = text_.substr(keyStart, i - keyStart);
            const std::string key = localName(writtenKey);
            i = pastSpaces(text_, i);
            if (i >= text_.size() || text_[i] != '=') continue;
            i = pastSpaces(text_, i + 1);
            if (i >= text_.size() || (text_[i] != '"' && text_[i] != '\'')) continue;
            const std::size_t valueStart = i + 1;
            i = pastQuoted(text_, i);
            const std::string_view value = text_.substr(valueStart, std::max(valueStart, i - 1) - valueStart);
            if (root) rootAttribute(writtenKey, value);
            if (!isRead(name, key)) continue;
            written.push_back(key);
            // An address written again stands for what it stood for the first time.
            if (key == "href" && !addresses_.insert(value).second) continue;
            attribute(key, resolved(value));
        }
        at_ = i;
        if (root) rootEnd_ = i;
        // A default stands for the same at every element that takes it: read once.
        if (auto declared = defaults_.find(name); declared != defaults_.end())
            for (auto& [key, taken] : declared->second)
                if (!taken.read && std::find(written.begin(), written.end(), key) == written.end()) {
                    taken.read = true;
                    attribute(key, taken.value);
                }
    }

    // An attribute of the root element, written as it stands there: a prefixed one is
    // another than the size. One the renderer would not read as it is written leaves
    // the size to the rest of the document.
    void rootAttribute(std::string_view key, std::string_view value) {
        if (key == "viewBox") rootHas_.viewBox = isViewBox(resolved(value));
        if (key == "width") rootHas_.width = isOwnLength(resolved(value));
        if (key == "height") rootHas_.height = isOwnLength(resolved(value));
    }

    void attribute(std::string_view key, const std::string& value) {
        if (refusal_) return;
        if (key == "href") return embedded(value);
        for (double side : numbersIn(value))
            if (!(side <= limits_.maxConvolutionOrder)) return refuse(SvgRefusal::convolutionOrder);
    }

    // A picture the renderer decodes whole, or a document it reads as its own.
    void embedded(const std::string& address) {
        auto data = dataAddress(address);
        if (!data) return;
        if (auto extent = embeddedPictureExtent(data->bytes, data->mediaType)) {
            if (extent->pixels() > limits_.maxEmbeddedPixels) refuse(SvgRefusal::embeddedPixels);
            return;
        }
        pending_.push_back({std::move(data->bytes), std::move(data->mediaType)});
    }

    std::string_view text_;
    const SvgLimits& limits_;
    std::vector<Embedded>& pending_;
    std::size_t at_ = 0;
    std::map<std::string, std::string, std::less<>> entities_;
    struct Default {
        std::string value;
        bool read = false;
    };
    std::map<std::string, std::map<std::string, Default>, std::less<>> defaults_;
    std::unordered_set<std::string_view> addresses_;
    std::optional<std::size_t> rootEnd_;
    bool styled_ = false;
    struct {
        bool viewBox = false, width = false, height = false;
    } rootHas_;
    std::optional<SvgRefusal> refusal_;
};

} // namespace

SvgText svgText(std::string_view bytes, std::size_t maxDocumentBytes) {
    SvgText text;
    if (bytes.starts_with("\x1f\x8b")) {
        auto document = inflated(bytes, maxDocumentBytes);
        if (!document)
            text.fault = "does not inflate to a document of at most " + std::to_string(maxDocumentBytes) + " bytes";
        else
            text.document = std::move(*document);
    } else if (bytes.size() > maxDocumentBytes) {
        text.fault = "is larger than " + std::to_string(maxDocumentBytes) + " bytes";
    } else {
        text.document = std::string(bytes);
    }
    return text;
}

std::string reasonFor(SvgRefusal refusal, const SvgLimits& limits) {
    switch (refusal) {
    case SvgRefusal::convolutionOrder: return "asks for a convolution order beyond " + std::to_string(limits.maxConvolutionOrder);
    case SvgRefusal::embeddedPixels:
        return "embeds pictures of more than " + std::to_string(limits.maxEmbeddedPixels) + " pixels";
    case SvgRefusal::entities: return "declares entities that expand to markup or other files";
    case SvgRefusal::inflating:
        return "does not inflate to a document of at most " + std::to_string(limits.maxDocumentBytes) + " bytes";
    }
    return "";
}

std::optional<SvgRefusal> svgRefusal(std::string_view document, const SvgLimits& limits) {
    std::vector<Embedded> pending;
    std::optional<SvgRefusal> refusal = Scanner(document, limits, pending).run();
    // An embedded document drawn past the cap is refused only when nothing else in
    // the document is, as it was before its size was read.
    bool drawnTooLarge = false;
    while (!refusal && !pending.empty()) {
        const Embedded next = std::move(pending.back());
        pending.pop_back();
        std::string inflatedText;
        std::string_view text = next.bytes;
        if (text.starts_with("\x1f\x8b")) {
            auto document = inflated(text, limits.maxDocumentBytes);
            if (!document) return SvgRefusal::inflating;
            inflatedText = std::move(*document);
            text = inflatedText;
        }
        Scanner scanner(text, limits, pending);
        refusal = scanner.run();
        // Its size is read by parsing it, once it is known to hold nothing the parse
        // must not meet.
        if (!refusal && !drawnTooLarge) {
            const auto extent = embeddedDrawnExtent(next.bytes, next.mediaType, scanner.sizedHead());
            drawnTooLarge = extent && extent->pixels() > limits.maxEmbeddedPixels;
        }
    }
    if (!refusal && drawnTooLarge) refusal = SvgRefusal::embeddedPixels;
    return refusal;
}

} // namespace platform
