#include "platform/gfx/SvgBounds.h"

#include "platform/core/Base64.h"
#include "platform/gfx/DataAddress.h"
#include "platform/gfx/EmbeddedPicture.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <unordered_map>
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

std::string localName(std::string_view name) {
    const auto colon = name.rfind(':');
    return std::string(colon == std::string_view::npos ? name : name.substr(colon + 1));
}

// What an address embeds that is not a picture by its header: a document, or bytes
// that may hold addresses of their own.
struct Embedded {
    std::string bytes;
    bool document = false;
    // Told by the loaders once read (embeddedKindOnceRead).
    bool unread = false;
    // XML the document brings in as its own markup.
    bool included = false;
};

// What the renderer draws for an address a picture is drawn from: a picture of a
// known size, or what the document's `child`-th embedded bytes are drawn as; or
// the XML an inclusion brings in, as it is measured.
struct Target {
    std::optional<PictureExtent> picture;
    std::size_t child = 0;
    bool included = false;
};

// An empty document drawn at `extent`, or an address nothing is drawn from: what a
// picture is measured as in the document that draws it, so that measuring the
// document decodes no picture and reads no level inside it again.
std::string standIn(const std::optional<PictureExtent>& extent) {
    if (!extent) return "data:,";
    return "data:image/svg+xml;base64," +
           base64Encode(R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" + std::to_string(extent->width) + R"(" height=")" +
                        std::to_string(extent->height) + R"("/>)");
}

// The address of XML holding `bytes`, to stand in an attribute of a document
// whose own bytes are UTF-8 (`utf8`) or not: what the renderer reads as text is
// escaped, and a character past ASCII stands as it is only where it is read as
// the same bytes. Each level thus adds to the address about what it adds to the
// document, however deep the inclusions nest.
std::string inclusionAddress(std::string_view bytes, bool utf8) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string address = "data:,";
    address.reserve(address.size() + bytes.size() + bytes.size() / 8);
    const auto escape = [&](unsigned char c) { address += {'%', hex[c >> 4], hex[c & 15]}; };
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            const bool end = i == 0 || i + 1 == bytes.size();
            if (c < 0x20 || c == 0x7F || (c == ' ' && end) ||
                std::string_view("%#<&\"'").find(static_cast<char>(c)) != std::string_view::npos)
                escape(c);
            else
                address += static_cast<char>(c);
            ++i;
            continue;
        }
        // One character of UTF-8 that the document may hold: its length, or 0.
        const std::size_t length = c >= 0xF5 ? 0 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        std::uint32_t code = length ? c & (0x7F >> length) : 0;
        bool whole = utf8 && length && i + length <= bytes.size();
        for (std::size_t k = 1; whole && k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            whole = (next & 0xC0) == 0x80;
            code = code << 6 | (next & 0x3F);
        }
        const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        whole = whole && code >= least[length] && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF) && code != 0xFFFE &&
                code != 0xFFFF;
        if (whole) {
            address.append(bytes.substr(i, length));
            i += length;
        } else {
            escape(c);
            ++i;
        }
    }
    return address;
}

// One document, once read: what is measured of it (with the addresses its pictures
// are drawn from cut out), and the bytes it embeds, still to be read.
struct Level {
    // An embedded document, drawn at the size their SVG loader gives it.
    bool document = false;
    // Bytes that may be one, and are told by the loaders now they are read.
    std::optional<std::string> unread;
    // XML brought in by an inclusion, measured as part of the document above.
    bool included = false;
    // Whether its bytes are read as UTF-8.
    bool utf8 = true;
    // The text measured, around the cut addresses: one more than `cuts`.
    std::vector<std::string> pieces;
    std::vector<Target> cuts;
    std::vector<Embedded> children;
    // How each child is drawn, once it has been read.
    std::vector<std::optional<PictureExtent>> drawn;
    // What each child brought in by an inclusion is measured as.
    std::vector<std::string> inlined;
    std::size_t next = 0;
    // Its place among the children of the document above.
    std::size_t slot = 0;

    std::string measured() const {
        std::string text = pieces.empty() ? std::string() : pieces.front();
        for (std::size_t i = 0; i < cuts.size(); ++i) {
            const Target& cut = cuts[i];
            text +=
                cut.included ? inclusionAddress(inlined[cut.child], utf8) : standIn(cut.picture ? cut.picture : drawn[cut.child]);
            text += pieces[i + 1];
        }
        return text;
    }
};

// One document, read once from start to end. The bytes it embeds are kept to be
// read in turn, one after another.
class Scanner {
public:
    Scanner(std::string_view text, const SvgLimits& limits) : text_(text), limits_(limits) {}

    std::optional<SvgRefusal> run() {
        while (!refusal_ && at_ < text_.size()) {
            const std::size_t open = text_.find('<', at_);
            if (open == std::string_view::npos) break;
            at_ = open;
            markup();
        }
        return refusal_;
    }

    // What is measured of the document, once read, and what it embeds: with
    // `document`, its start up to the end of its root element's start tag, the root
    // closed there, where the renderer reads the size from that tag alone and nothing
    // could restyle it (a style sheet, a style attribute, an inclusion); else all of it.
    // Brought in by an inclusion (`included`), all of it is measured with the document
    // above.
    Level level(bool document, bool included) {
        Level level;
        level.document = document;
        level.included = included;
        level.utf8 = utf8_;
        level.children = std::move(children_);
        level.drawn.resize(level.children.size());
        level.inlined.resize(level.children.size());
        if (!document && !included) return level;
        std::size_t end = text_.size();
        bool closed = false;
        if (document && rootEnd_ && !restyled_ && text_.substr(0, *rootEnd_).ends_with('>')) {
            closed = text_.substr(0, *rootEnd_).ends_with("/>");
            std::string head(text_.substr(0, *rootEnd_));
            if (!closed) head.insert(head.size() - 1, "/");
            if (sizeFixedByRoot(head)) end = *rootEnd_;
        }
        std::size_t from = 0;
        for (const Cut& cut : cuts_) {
            if (cut.end > end) break;
            // An address of a default no element took, or that is no data address, is
            // left as it is.
            if (!targets_[cut.target]) continue;
            level.pieces.emplace_back(text_.substr(from, cut.begin - from));
            level.cuts.push_back(*targets_[cut.target]);
            from = cut.end;
        }
        level.pieces.emplace_back(text_.substr(from, end - from));
        if (end != text_.size() && !closed) level.pieces.back().insert(level.pieces.back().size() - 1, "/");
        return level;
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
            restyled_ = restyled_ || rest.starts_with("<?xml-stylesheet");
            const std::size_t start = at_;
            at_ = skipPast("?>");
            if ((start == 0 || (start == 3 && text_.starts_with("\xEF\xBB\xBF"))) && rest.starts_with("<?xml "))
                encodingDeclared(text_.substr(start, at_ - start));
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
                restyled_ = restyled_ || text_.substr(i).starts_with("<?xml-stylesheet");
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
            restyled_ = restyled_ || key == "style";
            parseDefaulted_ = parseDefaulted_ || (element == "include" && key == "parse");
            if (!isRead(element, key)) continue;
            // Of two declarations of one default, the first holds.
            if (!defaults_[element].emplace(key, Default{resolved(value), targets_.size()}).second || key != "href") continue;
            if (drawsPicture(element)) cutOut(value, targets_.size());
            targets_.emplace_back();
        }
    }

    // The attributes that can hold what no drawing survives.
    static bool isRead(std::string_view element, std::string_view key) {
        return key == "href" || (key == "order" && element == "feConvolveMatrix");
    }

    // The elements the renderer draws a picture for, from the address of their href.
    static bool drawsPicture(std::string_view element) { return element == "image" || element == "feImage"; }

    // `value`, a view of the text, is an address cut out of what is measured.
    void cutOut(std::string_view value, std::size_t target) {
        const auto begin = static_cast<std::size_t>(value.data() - text_.data());
        cuts_.push_back({begin, begin + value.size(), target});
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
        restyled_ = restyled_ || name == "style" || name == "include";

        std::vector<std::string> written;
        std::optional<std::string_view> included;
        bool asText = false;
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
            restyled_ = restyled_ || key == "style";
            if (name == "include" && writtenKey == "parse") asText = resolved(value) != "xml";
            if (!isRead(name, key)) continue;
            written.push_back(key);
            if (key != "href") {
                attribute(key, resolved(value));
            } else if (name == "include" && writtenKey == "href") {
                included = value;
            } else {
                address(name, value);
            }
        }
        if (included) {
            if (asText || parseDefaulted_ || !inclusion(*included)) address(name, *included);
        }
        at_ = i;
        if (root) rootEnd_ = i;
        // A default stands for the same at every element that takes it: read once.
        if (auto declared = defaults_.find(name); declared != defaults_.end())
            for (auto& [key, taken] : declared->second)
                if (!taken.read && std::find(written.begin(), written.end(), key) == written.end()) {
                    taken.read = true;
                    if (key == "href")
                        targets_[taken.target] = embedded(taken.value);
                    else
                        attribute(key, taken.value);
                }
    }

    void address(std::string_view element, std::string_view value) {
        // An address written again stands for what it stood for the first time.
        const auto [known, first] = addresses_.try_emplace(value, targets_.size());
        if (first) targets_.push_back(embedded(resolved(value)));
        if (drawsPicture(element)) cutOut(value, known->second);
    }

    // XML an inclusion brings in as markup of the document, which is read in turn
    // and measured with it, in place of its address: so measuring the document reads
    // no level inside it again. False where the renderer would not read it so (it
    // reads no compressed XML), and it is taken as any other address.
    bool inclusion(std::string_view value) {
        const auto [known, first] = inclusions_.try_emplace(value, targets_.size());
        if (first) {
            auto data = refusal_ ? std::nullopt : dataAddress(resolved(value));
            if (!data || data->bytes.starts_with("\x1f\x8b")) {
                inclusions_.erase(known);
                return false;
            }
            children_.push_back({std::move(data->bytes), false, false, true});
            targets_.push_back(Target{std::nullopt, children_.size() - 1, true});
        }
        cutOut(value, known->second);
        return true;
    }

    // The encoding the declaration at the start names: other than UTF-8, what is
    // measured of the document holds no character past ASCII it did not hold.
    void encodingDeclared(std::string_view declaration) {
        std::string lowered(declaration);
        std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        std::size_t at = lowered.find("encoding");
        if (at == std::string::npos) return;
        at = pastSpaces(lowered, at + 8);
        if (at >= lowered.size() || lowered[at] != '=') return;
        ++at;
        const std::string_view name = nextToken(lowered, at);
        utf8_ = name == "utf-8" || name == "utf8";
    }

    void attribute(std::string_view, const std::string& value) {
        if (refusal_) return;
        for (double side : numbersIn(value))
            if (!(side <= limits_.maxConvolutionOrder)) return refuse(SvgRefusal::convolutionOrder);
    }

    // A picture the renderer decodes whole, or bytes read in turn: a document it
    // reads as its own, or text that may hold addresses of its own. Nothing for an
    // address that is no data address.
    std::optional<Target> embedded(const std::string& address) {
        if (refusal_) return std::nullopt;
        auto data = dataAddress(address);
        if (!data) return std::nullopt;
        const EmbeddedKind kind = embeddedKind(data->bytes, data->mediaType);
        if (kind.picture) {
            if (kind.picture->pixels() > limits_.maxEmbeddedPixels) refuse(SvgRefusal::embeddedPixels);
            return Target{kind.picture};
        }
        children_.push_back({std::move(data->bytes), kind.document, kind.unread});
        return Target{std::nullopt, children_.size() - 1};
    }

    std::string_view text_;
    const SvgLimits& limits_;
    std::size_t at_ = 0;
    std::map<std::string, std::string, std::less<>> entities_;
    struct Default {
        std::string value;
        // An address's, in `targets_`.
        std::size_t target = 0;
        bool read = false;
    };
    std::map<std::string, std::map<std::string, Default>, std::less<>> defaults_;
    // Each address as written, and its place in `targets_`.
    std::unordered_map<std::string_view, std::size_t> addresses_;
    // Each address of XML brought in as markup, and its place in `targets_`.
    std::unordered_map<std::string_view, std::size_t> inclusions_;
    bool parseDefaulted_ = false;
    bool utf8_ = true;
    std::vector<std::optional<Target>> targets_;
    std::vector<Embedded> children_;
    // Where the addresses pictures are drawn from stand, in the order they stand.
    struct Cut {
        std::size_t begin = 0, end = 0;
        std::size_t target = 0;
    };
    std::vector<Cut> cuts_;
    std::optional<std::size_t> rootEnd_;
    bool restyled_ = false;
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
    // Read depth first: each document once, all it embeds read before it is
    // measured, so that its measure takes the size each of its pictures is drawn at
    // and draws none. Only the documents above the one read are held.
    std::vector<Level> above;
    {
        Scanner scanner(document, limits);
        if (auto refusal = scanner.run()) return refusal;
        above.push_back(scanner.level(false, false));
    }
    // An embedded document drawn past the cap is refused only when nothing else in
    // the document is, as it was before its size was read.
    bool drawnTooLarge = false;
    while (!above.empty()) {
        Level& level = above.back();
        if (level.next < level.children.size()) {
            const std::size_t slot = level.next++;
            Embedded next = std::move(level.children[slot]);
            std::string inflatedText;
            std::string_view text = next.bytes;
            if (text.starts_with("\x1f\x8b")) {
                auto inflatedDocument = inflated(text, limits.maxDocumentBytes);
                if (!inflatedDocument) return SvgRefusal::inflating;
                inflatedText = std::move(*inflatedDocument);
                text = inflatedText;
            }
            Scanner scanner(text, limits);
            if (auto refusal = scanner.run()) return refusal;
            Level inner = scanner.level(next.document || next.unread, next.included);
            if (next.unread) inner.unread = std::move(next.bytes);
            inner.slot = slot;
            above.push_back(std::move(inner));
            continue;
        }
        std::optional<PictureExtent> extent;
        if (level.unread) {
            const EmbeddedKind kind = embeddedKindOnceRead(*level.unread);
            level.document = kind.document;
            extent = kind.picture;
        }
        if (level.document && !drawnTooLarge) extent = embeddedDocumentExtent(level.measured());
        drawnTooLarge = drawnTooLarge || (extent && extent->pixels() > limits.maxEmbeddedPixels);
        const std::size_t slot = level.slot;
        std::string inlined = level.included ? level.measured() : std::string();
        above.pop_back();
        if (!above.empty()) {
            above.back().drawn[slot] = extent;
            above.back().inlined[slot] = std::move(inlined);
        }
    }
    if (drawnTooLarge) return SvgRefusal::embeddedPixels;
    return std::nullopt;
}

} // namespace platform
