#include "platform/gfx/SvgBounds.h"

#include "platform/gfx/DataAddress.h"
#include "platform/gfx/EmbeddedPicture.h"
#include "platform/gfx/SvgStandIn.h"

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

// More attributes on one element than this and the renderer's parse of it takes time
// that grows faster than its text: a document holding one is not measured, and what
// it draws is left to the drawing's limits.
constexpr std::size_t maxMeasuredAttributes = 256;

// `point` in UTF-8, as the parser gives a character reference; nothing for one that is
// no character, which no parse takes.
void appendCharacter(std::string& out, unsigned long point) {
    if (point == 0 || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return;
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | point >> 6);
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | point >> 12);
        out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | point >> 18);
        out += static_cast<char>(0x80 | (point >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

// Whether an address names the data scheme, read as a URL is (spaces and controls
// before it dropped, tabs and line ends anywhere), whether or not its data decodes.
bool isDataAddress(std::string_view address) {
    std::string scheme;
    for (char c : address) {
        if (scheme.empty() && static_cast<unsigned char>(c) <= 0x20) continue;
        if (c == '\t' || c == '\n' || c == '\r') continue;
        scheme += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (scheme.size() == 5) break;
    }
    return scheme == "data:";
}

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

// How the renderer takes the bytes an address embeds, when they are not a picture
// by its header.
enum class Taken {
    // A document drawn as a picture, at the size their SVG loader gives it.
    document,
    // Bytes that may be one, told by the loaders once read (embeddedKindOnceRead).
    unread,
    // XML the document brings in as its own markup.
    included,
    // A document whose elements the document draws (a `use`, a paint server): parsed
    // whatever its type, and never drawn at a size of its own.
    referenced,
};

struct Embedded {
    std::string bytes;
    Taken taken = Taken::document;
};

// What the renderer draws for an address: a picture of a known size, or what the
// document's `child`-th embedded bytes are taken as (for a reference, the element
// its fragment names).
struct Target {
    std::optional<PictureExtent> picture;
    std::size_t child = 0;
    Taken taken = Taken::document;
    std::string fragment;
};

// The text a level stands as in the document above: whole, and without the
// documents it draws elements of.
struct Inlined {
    std::string whole, alone;
    bool refers = false;
};

// One document, once read: what is measured of it (with the addresses its pictures
// are drawn from, the XML it includes and the documents it refers to cut out), and
// the bytes it embeds, still to be read.
struct Level {
    Taken taken = Taken::referenced;
    // Drawn at the size their SVG loader gives it.
    bool document = false;
    // Bytes that may be one, and are told by the loaders now they are read.
    std::optional<std::string> unread;
    // Whether what is measured of it is kept: it is measured itself, or it stands in
    // the text of a document above that is.
    bool keepsText = false;
    // The renderer does not read it at all: an inclusion it cannot take ends it.
    bool fails = false;
    // It holds what the renderer's parse takes longer than its text to read (an
    // element of very many attributes): its size is left to the drawing's limits.
    bool unmeasured = false;
    // Its size is read from its root's start tag alone, so nothing it embeds stands
    // in what is measured of it.
    bool headOnly = false;
    // Its size does not depend on what it draws: the documents it draws elements of
    // are not measured with it.
    bool fixedAlone = false;
    // Whether its bytes are read as UTF-8.
    bool utf8 = true;
    // The text measured, around the cut addresses: one more than `cuts`.
    std::vector<std::string> pieces;
    std::vector<Target> cuts;
    std::vector<Embedded> children;
    // How each child is drawn, once it has been read.
    std::vector<std::optional<PictureExtent>> drawn;
    // What each child that stands in this text is measured as; nothing for one the
    // renderer does not read.
    std::vector<std::optional<Inlined>> inlined;
    std::size_t next = 0;
    // Its place among the children of the document above.
    std::size_t slot = 0;

    // What is measured of it: all of it, or (not `whole`) without the documents it
    // draws elements of, which can change its size only where it takes the size from
    // what it draws.
    std::string measured(bool whole) const {
        std::string text = pieces.empty() ? std::string() : pieces.front();
        for (std::size_t i = 0; i < cuts.size(); ++i) {
            const Target& cut = cuts[i];
            const Inlined* child = cut.picture || !inlined[cut.child] ? nullptr : &*inlined[cut.child];
            if (cut.picture || cut.taken == Taken::document || cut.taken == Taken::unread)
                text += standIn(cut.picture ? cut.picture : drawn[cut.child]);
            else if (!child || (cut.taken == Taken::referenced && !whole))
                text += "data:,";
            else if (cut.taken == Taken::included)
                text += inclusionAddress(whole ? child->whole : child->alone, utf8);
            else
                text += referenceAddress(child->whole, utf8, cut.fragment).value_or("data:,");
            text += pieces[i + 1];
        }
        return text;
    }

    // Whether what stands in its text of what it embeds is measured with it.
    bool measuresChildren() const { return keepsText && !headOnly && !fixedAlone && !unmeasured; }

    bool includes() const {
        return std::any_of(cuts.begin(), cuts.end(), [](const Target& cut) { return cut.taken == Taken::included; });
    }

    // Whether it draws an element of another document, itself or in XML it includes.
    bool refers() const {
        for (const Target& cut : cuts)
            if (cut.taken == Taken::referenced ||
                (cut.taken == Taken::included && inlined[cut.child] && inlined[cut.child]->refers))
                return true;
        return false;
    }
};

// One document, read once from start to end. The bytes it embeds are kept to be
// read in turn, one after another.
class Scanner {
public:
    Scanner(std::string_view text, const SvgLimits& limits) : text_(text), limits_(limits) {}

    // What no drawing survives in the document; nothing too for one the renderer
    // does not read at all.
    std::optional<SvgRefusal> run() {
        while (!fails_ && at_ < text_.size()) {
            const std::size_t open = text_.find('<', at_);
            if (open == std::string_view::npos) break;
            at_ = open;
            markup();
        }
        if (fails_) return std::nullopt;
        return refusal_;
    }

    // What is measured of the document, once read, and what it embeds. Its text is
    // kept (`keepsText`) where it is measured: for a document drawn as a picture, its
    // start up to the end of its root element's start tag, the root closed there,
    // where the renderer reads the size from that tag alone and nothing could restyle
    // it (a style sheet, a style attribute, an inclusion); else all of it.
    Level level(Taken taken, bool keepsText, std::size_t& bytesMeasured) {
        Level level;
        level.taken = taken;
        level.document = taken == Taken::document;
        level.keepsText = keepsText;
        level.fails = fails_;
        level.utf8 = utf8_;
        if (fails_) return level;
        level.children = std::move(children_);
        level.drawn.resize(level.children.size());
        level.inlined.resize(level.children.size());
        if (!keepsText) return level;
        const bool drawn = taken == Taken::document || taken == Taken::unread;
        std::size_t end = text_.size();
        bool closed = false;
        if (drawn && rootEnd_ && !restyled_ && !(crowdedAt_ && *crowdedAt_ < *rootEnd_) &&
            text_.substr(0, *rootEnd_).ends_with('>')) {
            closed = text_.substr(0, *rootEnd_).ends_with("/>");
            std::string head(text_.substr(0, *rootEnd_));
            if (!closed) head.insert(head.size() - 1, "/");
            bytesMeasured += head.size();
            if (sizeFixedByRoot(head)) end = *rootEnd_;
        }
        level.headOnly = end != text_.size();
        level.unmeasured = crowdedAt_ && *crowdedAt_ < end;
        if (level.unmeasured) return level;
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
            if (unusedDepth_) --unusedDepth_;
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
            std::string address = resolved(value);
            const bool cut = key == "href" && cutsOut(element, address);
            if (!defaults_[element].emplace(key, Default{std::move(address), targets_.size()}).second || key != "href") continue;
            if (cut) cutOut(value, targets_.size());
            targets_.emplace_back();
        }
    }

    // The attributes that can hold what no drawing survives: an address is read only
    // where the renderer loads it.
    static bool isRead(std::string_view element, std::string_view key) {
        if (key == "order") return element == "feConvolveMatrix";
        static const std::string_view loading[] = {"image",          "feImage",        "use",    "pattern",
                                                   "linearGradient", "radialGradient", "include"};
        return key == "href" && std::find(std::begin(loading), std::end(loading), element) != std::end(loading);
    }

    enum class Load { none, picture, reference };
    // What the renderer loads from the address of an element's href: a picture it
    // draws, a document it draws an element of (named by the address's fragment), or
    // nothing (a link, an element it draws from no address, a picture's address that
    // names a fragment).
    static Load loadOf(std::string_view element, std::string_view address) {
        const bool fragment = address.find('#') != std::string_view::npos;
        if (element == "image") return fragment ? Load::none : Load::picture;
        if (element == "feImage") return fragment ? Load::reference : Load::picture;
        if (element == "use" || element == "pattern" || element == "linearGradient" || element == "radialGradient")
            return fragment ? Load::reference : Load::none;
        return Load::none;
    }

    // Whether what the renderer loads from `address` stands in what is measured in
    // place of the address: a picture as its size, a document it draws an element of
    // as the text it is measured as, where its fragment can be written again as it is.
    static bool cutsOut(std::string_view element, std::string_view address) {
        switch (loadOf(element, address)) {
        case Load::picture: return true;
        case Load::reference: return referenceAddress("", true, address.substr(address.find('#') + 1)).has_value();
        case Load::none: return false;
        }
        return false;
    }

    // `value`, a view of the text, is an address cut out of what is measured.
    void cutOut(std::string_view value, std::size_t target) {
        const auto begin = static_cast<std::size_t>(value.data() - text_.data());
        cuts_.push_back({begin, begin + value.size(), target});
    }

    // A value as the renderer reads it: its character references and references to
    // the declared entities replaced, each character in UTF-8 as the parser gives it.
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
                appendCharacter(out, point);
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
        // In the content of an inclusion the renderer has taken, nothing is drawn.
        const bool unused = unusedDepth_ > 0;
        restyled_ = restyled_ || name == "style" || name == "include";

        std::vector<std::string> written;
        std::optional<std::string_view> included;
        std::optional<std::string> parse;
        bool selfClosed = false;
        std::size_t attributes = 0;
        while (i < text_.size()) {
            i = pastSpaces(text_, i);
            if (i >= text_.size()) break;
            if (text_[i] == '>') {
                selfClosed = text_[i - 1] == '/';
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
            ++attributes;
            restyled_ = restyled_ || key == "style";
            if (unused) continue;
            if (name == "include" && writtenKey == "parse") parse = resolved(value);
            if (!isRead(name, key)) continue;
            written.push_back(key);
            if (key != "href") {
                attribute(key, resolved(value));
            } else if (name == "include") {
                // Only its own href names what it includes.
                if (writtenKey == "href") included = value;
            } else {
                address(name, value);
            }
        }
        if (attributes > maxMeasuredAttributes && !crowdedAt_) crowdedAt_ = at_;
        at_ = i;
        if (root) rootEnd_ = i;
        if (unused) {
            if (!selfClosed) ++unusedDepth_;
            return;
        }
        // Without an address of its own, an inclusion includes nothing, fallback or not.
        const bool includes = name == "include" && (!included || inclusion(*included, parse));
        if (includes && !selfClosed) unusedDepth_ = 1;
        // A default stands for the same at every element that takes it: read once.
        if (auto declared = defaults_.find(name); declared != defaults_.end())
            for (auto& [key, taken] : declared->second)
                if (!taken.read && std::find(written.begin(), written.end(), key) == written.end()) {
                    taken.read = true;
                    if (key == "href")
                        targets_[taken.target] = loaded(name, taken.value);
                    else
                        attribute(key, taken.value);
                }
    }

    void address(std::string_view element, std::string_view value) {
        if (refusal_) return;
        // An address written again on the same kind of element stands for what it
        // stood for the first time.
        auto& known = addresses_[element == "image" ? 0 : element == "feImage" ? 1 : 2];
        const auto [at, first] = known.try_emplace(value, Known{targets_.size(), false});
        if (first) {
            const std::string address = resolved(value);
            at->second.cut = cutsOut(element, address);
            targets_.push_back(loaded(element, address));
        }
        if (at->second.cut) cutOut(value, at->second.target);
    }

    // What an inclusion brings in. XML is read in turn and measured with the
    // document, in place of its address, so measuring the document reads no level
    // inside it again; text is measured as it stands. Its other content is used only
    // where the renderer cannot load the address: true when it can. An address of
    // data the renderer's XML reader cannot read (one with a fragment) ends the whole
    // document. Compressed XML, or XML under a declared default of how it is parsed,
    // is read for what it embeds and left as it is.
    bool inclusion(std::string_view value, const std::optional<std::string>& parse) {
        auto [at, first] = inclusions_.try_emplace(value);
        Inclusion& known = at->second;
        std::optional<DataAddress> bytes;
        if (first) {
            const std::string address = resolved(value);
            known.data = isDataAddress(address);
            known.fragment = address.find('#') != std::string::npos;
            if (known.data) bytes = dataAddress(address);
            known.decodes = bytes.has_value();
        }
        if (parse && *parse == "text") return known.decodes && !known.fragment;
        if ((parse && *parse != "xml") || (known.data && (!known.decodes || known.fragment))) {
            fails_ = true;
            return false;
        }
        if (!known.decodes || refusal_) return false;
        if (!known.target) {
            if (!bytes) bytes = dataAddress(resolved(value));
            const bool asItIs = parseDefaulted_ || bytes->bytes.starts_with("\x1f\x8b");
            known.cut = !asItIs;
            children_.push_back({std::move(bytes->bytes), asItIs ? Taken::referenced : Taken::included});
            known.target = targets_.size();
            targets_.push_back(Target{std::nullopt, children_.size() - 1, children_.back().taken});
        }
        if (known.cut) cutOut(value, *known.target);
        return known.cut;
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

    // What the renderer loads from the address of an element's href, as read.
    std::optional<Target> loaded(std::string_view element, const std::string& address) {
        if (refusal_) return std::nullopt;
        // A declared default of an inclusion's address is read for what it embeds.
        if (element == "include") return referenced(address);
        switch (loadOf(element, address)) {
        case Load::picture: return embedded(address);
        case Load::reference: return referenced(address);
        case Load::none: return std::nullopt;
        }
        return std::nullopt;
    }

    // A picture the renderer decodes whole, or a document read in turn: one it draws
    // as a picture, or bytes that may be one. Nothing for an address that is no data
    // address, or bytes no loader takes, which are drawn as nothing.
    std::optional<Target> embedded(const std::string& address) {
        auto data = dataAddress(address);
        if (!data) return std::nullopt;
        const EmbeddedKind kind = embeddedKind(data->bytes, data->mediaType);
        if (kind.picture) {
            if (kind.picture->pixels() > limits_.maxEmbeddedPixels) refuse(SvgRefusal::embeddedPixels);
            return Target{kind.picture};
        }
        if (!kind.document && !kind.unread) return std::nullopt;
        const Taken taken = kind.document ? Taken::document : Taken::unread;
        children_.push_back({std::move(data->bytes), taken});
        return Target{std::nullopt, children_.size() - 1, taken};
    }

    // A document the renderer parses, whatever its type, to draw the element the
    // address's fragment names.
    std::optional<Target> referenced(const std::string& address) {
        auto data = dataAddress(address);
        if (!data) return std::nullopt;
        children_.push_back({std::move(data->bytes), Taken::referenced});
        const std::size_t hash = address.find('#');
        return Target{std::nullopt, children_.size() - 1, Taken::referenced,
                      hash == std::string::npos ? std::string() : address.substr(hash + 1)};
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
    // Each address as written, by the kind of element it stands on (an image, a
    // filter's image, one drawn from a document's element): its place in `targets_`,
    // and whether it is cut out of what is measured.
    struct Known {
        std::size_t target = 0;
        bool cut = false;
    };
    std::unordered_map<std::string_view, Known> addresses_[3];
    // Each address an inclusion names, as the renderer reads it, and where it was
    // brought in as XML its place in `targets_`.
    struct Inclusion {
        bool data = false, decodes = false, fragment = false;
        std::optional<std::size_t> target;
        bool cut = false;
    };
    std::unordered_map<std::string_view, Inclusion> inclusions_;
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
    // Where the first element of more attributes than are measured starts.
    std::optional<std::size_t> crowdedAt_;
    // How deep in an inclusion's content the reading is, where the renderer took
    // what it includes and draws none of that content.
    std::size_t unusedDepth_ = 0;
    // An inclusion the renderer cannot take ends the document.
    bool fails_ = false;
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

namespace {

// The size a document level is drawn at. What it draws from other documents is
// measured with it only where its size is taken from what it draws: elsewhere the
// renderer's parse reads none of those documents again.
std::optional<PictureExtent> extentOf(const Level& level, SvgReadingCost& spent) {
    std::string measured = level.measured(false);
    spent.bytesMeasured += measured.size();
    if (!level.fixedAlone && level.refers()) {
        spent.bytesMeasured += measured.size();
        if (!sizeFixedByRoot(measured)) {
            measured = level.measured(true);
            spent.bytesMeasured += measured.size();
        }
    }
    return embeddedDocumentExtent(measured);
}

} // namespace

std::optional<SvgRefusal> svgRefusal(std::string_view document, const SvgLimits& limits, SvgReadingCost* cost) {
    SvgReadingCost counted;
    SvgReadingCost& spent = cost ? *cost : counted;
    // Read depth first: each document once, all it embeds read before it is
    // measured, so that its measure takes the size each of its pictures is drawn at
    // and draws none. Only the documents above the one read are held, each without
    // the levels inside it.
    std::vector<Level> above;
    {
        Scanner scanner(document, limits);
        spent.bytesRead += document.size();
        if (auto refusal = scanner.run()) return refusal;
        above.push_back(scanner.level(Taken::referenced, false, spent.bytesMeasured));
    }
    // An embedded document drawn past the cap is refused only when nothing else in
    // the document is, as it was before its size was read.
    bool drawnTooLarge = false;
    while (!above.empty()) {
        Level& level = above.back();
        if (!level.fails && level.next < level.children.size()) {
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
            spent.bytesRead += text.size();
            if (auto refusal = scanner.run()) return refusal;
            // Drawn as a picture, it is measured; else its text stands in that of the
            // document above, where that is.
            const bool drawn = next.taken == Taken::document || next.taken == Taken::unread;
            Level inner = scanner.level(next.taken, drawn || level.measuresChildren(), spent.bytesMeasured);
            // Whether its size depends on what it draws from other documents is told by
            // its own text, where it includes nothing that could restyle it.
            if (drawn && inner.keepsText && !inner.headOnly && !inner.unmeasured && !inner.fails && inner.refers() &&
                !inner.includes()) {
                const std::string alone = inner.measured(false);
                spent.bytesMeasured += alone.size();
                inner.fixedAlone = sizeFixedByRoot(alone);
            }
            if (next.taken == Taken::unread) inner.unread = std::move(next.bytes);
            inner.slot = slot;
            above.push_back(std::move(inner));
            continue;
        }
        std::optional<PictureExtent> extent;
        if (level.unread && !level.fails) {
            const EmbeddedKind kind = embeddedKindOnceRead(*level.unread);
            level.document = kind.document;
            extent = kind.picture;
        }
        if (level.document && !level.fails && !level.unmeasured && !drawnTooLarge) extent = extentOf(level, spent);
        drawnTooLarge = drawnTooLarge || (extent && extent->pixels() > limits.maxEmbeddedPixels);
        const bool standsInText = level.taken == Taken::included || level.taken == Taken::referenced;
        std::optional<Inlined> inlined;
        if (standsInText && level.keepsText && !level.fails && !level.unmeasured && above.size() > 1 &&
            above[above.size() - 2].measuresChildren())
            inlined = Inlined{level.measured(true), level.taken == Taken::included ? level.measured(false) : std::string(),
                              level.refers()};
        const Level done = std::move(level);
        above.pop_back();
        if (above.empty()) break;
        Level& up = above.back();
        up.drawn[done.slot] = extent;
        up.inlined[done.slot] = std::move(inlined);
        // XML the renderer cannot include ends the document that includes it; what
        // the measure cannot read in time leaves the document it stands in unmeasured.
        if (done.taken == Taken::included && done.fails) up.fails = true;
        if (standsInText && done.keepsText && done.unmeasured) up.unmeasured = true;
    }
    if (drawnTooLarge) return SvgRefusal::embeddedPixels;
    return std::nullopt;
}

} // namespace platform
