#include "platform/gfx/SvgBounds.h"

#include "platform/core/Base64.h"
#include "platform/gfx/RasterHeader.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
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

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The bytes a data: address carries, base64 or percent-encoded.
std::optional<std::string> dataBytes(std::string_view address) {
    const auto comma = address.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const std::string_view header = address.substr(0, comma);
    const std::string_view payload = address.substr(comma + 1);
    if (header.ends_with(";base64")) {
        std::string compact;
        for (char c : payload)
            if (!isSpace(c)) compact += c;
        return base64Decode(compact);
    }
    std::string bytes;
    for (std::size_t i = 0; i < payload.size(); ++i) {
        if (payload[i] == '%' && i + 2 < payload.size() && hexValue(payload[i + 1]) >= 0 && hexValue(payload[i + 2]) >= 0) {
            bytes += static_cast<char>(hexValue(payload[i + 1]) * 16 + hexValue(payload[i + 2]));
            i += 2;
        } else {
            bytes += payload[i];
        }
    }
    return bytes;
}

// The numbers of an attribute, in order, whatever separates them ("1-2.5.5" is
// 1, -2.5, 0.5, as a path's data writes them); units and commands are skipped.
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

double largestMagnitude(std::string_view text) {
    double largest = 0;
    for (double n : numbersIn(text))
        largest = std::max(largest, std::isnan(n) ? std::numeric_limits<double>::infinity() : std::fabs(n));
    return largest;
}

// The length of one period of a dash pattern; 0 when the stroke is not dashed
// (none, all zero, or a negative length, which the renderer ignores).
double dashPeriod(std::string_view pattern) {
    double period = 0;
    for (double n : numbersIn(pattern)) {
        if (!(n >= 0)) return 0;
        period += n;
    }
    return std::isfinite(period) ? period : 0;
}

// The value of a property set in a style attribute ("a: b; c: d").
std::optional<std::string_view> styleProperty(std::string_view style, std::string_view name) {
    for (std::size_t at = style.find(name); at != std::string_view::npos; at = style.find(name, at + 1)) {
        if (at > 0 && style[at - 1] != ';' && !isSpace(style[at - 1])) continue;
        std::size_t colon = at + name.size();
        while (colon < style.size() && isSpace(style[colon])) ++colon;
        if (colon >= style.size() || style[colon] != ':') continue;
        const std::size_t end = style.find(';', colon);
        return style.substr(colon + 1, end == std::string_view::npos ? std::string_view::npos : end - colon - 1);
    }
    return std::nullopt;
}

std::int64_t saturatingSum(std::int64_t a, std::int64_t b) {
    return a > std::numeric_limits<std::int64_t>::max() - b ? std::numeric_limits<std::int64_t>::max() : a + b;
}

std::string whole(double bound) { return std::to_string(static_cast<long long>(bound)); }

// What drawing a part of the document costs: its elements, those of them drawn
// through a filter, and its characters of text.
struct Work {
    std::int64_t elements = 0;
    std::int64_t filtered = 0;
    std::int64_t characters = 0;

    void add(const Work& other) {
        elements = saturatingSum(elements, other.elements);
        filtered = saturatingSum(filtered, other.filtered);
        characters = saturatingSum(characters, other.characters);
    }
};

// One element with an id, or the document itself (node 0): what drawing it pulls in.
struct Node {
    std::vector<std::size_t> contains;   // elements with ids inside it
    std::vector<std::string> references; // ids it links to
    Work own;                            // of the elements whose nearest id is this one
};

class Scanner {
public:
    Scanner(std::string_view text, const SvgLimits& limits) : text_(text), limits_(limits), nodes_(1) {}

    std::optional<std::string> run() {
        styleSheets();
        while (!fault_ && at_ < text_.size()) {
            const std::size_t open = text_.find('<', at_);
            if (open == std::string_view::npos) {
                textRun(text_.substr(at_));
                break;
            }
            textRun(text_.substr(at_, open - at_));
            at_ = open;
            markup();
        }
        if (!fault_) chainFault();
        return fault_;
    }

private:
    struct Open {
        std::string name;
        std::size_t node;      // the nearest element with an id, itself included
        double dashPeriod = 0; // of the strokes inside, inherited
        bool inText = false;   // its character data is drawn as text
    };

    void refuse(std::string reason) {
        if (!fault_) fault_ = std::move(reason);
    }

    std::size_t skipPast(std::string_view end) {
        const std::size_t found = text_.find(end, at_);
        return found == std::string_view::npos ? text_.size() : found + end.size();
    }

    std::size_t currentNode() const { return open_.empty() ? 0 : open_.back().node; }

    // Style sheets link with url(#id) too; what they link from is not known here,
    // so the links count from the document.
    void textRun(std::string_view run) {
        if (open_.empty()) return;
        if (open_.back().name == "style") linksIn(run, 0);
        if (open_.back().inText) {
            std::int64_t characters = 0;
            for (char c : run)
                if (!isSpace(c) && (static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
            Work& own = nodes_[open_.back().node].own;
            own.characters = saturatingSum(own.characters, characters);
        }
    }

    // What style sheets set for every element they may match, wherever they stand
    // in the document: a filter makes each element a filtered one, and the
    // shortest dash pattern applies to every stroke.
    void styleSheets() {
        for (std::size_t at = text_.find("<style"); at != std::string_view::npos; at = text_.find("<style", at + 6)) {
            const std::size_t start = text_.find('>', at);
            if (start == std::string_view::npos) break;
            const std::size_t end = text_.find("</", start);
            const std::string_view sheet =
                text_.substr(start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1);
            if (sheet.find("filter") != std::string_view::npos) sheetFilters_ = true;
            for (std::size_t d = sheet.find("stroke-dasharray"); d != std::string_view::npos;
                 d = sheet.find("stroke-dasharray", d + 1)) {
                std::string_view value = sheet.substr(d + 16);
                value = value.substr(0, value.find_first_of(";}"));
                const double period = dashPeriod(value);
                if (period > 0) sheetDashPeriod_ = sheetDashPeriod_ > 0 ? std::min(sheetDashPeriod_, period) : period;
            }
        }
    }

    using Attributes = std::vector<std::pair<std::string, std::string>>;

    static std::optional<std::string_view> attribute(const Attributes& attributes, std::string_view name) {
        for (const auto& [key, value] : attributes)
            if (key == name) return value;
        return std::nullopt;
    }

    // A presentation property, from the style attribute before the attribute of its name.
    static std::optional<std::string_view> property(const Attributes& attributes, std::string_view name) {
        if (auto style = attribute(attributes, "style"))
            if (auto value = styleProperty(*style, name)) return value;
        return attribute(attributes, name);
    }

    // The values of one element that multiply the work of drawing it.
    void elementWork(const std::string& name, const Attributes& attributes, Open& open) {
        auto beyond = [&](const char* key, double bound) {
            auto value = attribute(attributes, key);
            return value && !(largestMagnitude(*value) <= bound);
        };
        if (name == "feConvolveMatrix" && beyond("order", limits_.maxConvolutionOrder))
            return refuse("asks for a convolution order beyond " + whole(limits_.maxConvolutionOrder));
        if (name == "feTurbulence" && beyond("numOctaves", limits_.maxTurbulenceOctaves))
            return refuse("asks for more than " + whole(limits_.maxTurbulenceOctaves) + " octaves of noise");
        if ((name == "feGaussianBlur" || name == "feDropShadow") && beyond("stdDeviation", limits_.maxBlurDeviation))
            return refuse("blurs by a deviation beyond " + whole(limits_.maxBlurDeviation));
        if (name == "feMorphology" && beyond("radius", limits_.maxMorphologyRadius))
            return refuse("asks for a morphology radius beyond " + whole(limits_.maxMorphologyRadius));

        Work& own = nodes_[open.node].own;
        own.elements = saturatingSum(own.elements, 1);
        auto filter = property(attributes, "filter");
        if (sheetFilters_ || (filter && filter->find("url(") != std::string_view::npos))
            own.filtered = saturatingSum(own.filtered, 1);

        if (auto dashes = property(attributes, "stroke-dasharray")) open.dashPeriod = dashPeriod(*dashes);
        double period = open.dashPeriod;
        if (sheetDashPeriod_ > 0) period = period > 0 ? std::min(period, sheetDashPeriod_) : sheetDashPeriod_;

        // The outline of a shape is at most this long: no segment is longer than
        // the sum of its numbers' sizes, nor an arc or circle than 2π its radius.
        double outline = 0;
        std::size_t numbers = 0;
        for (const char* key :
             {"d", "points", "x", "y", "x1", "y1", "x2", "y2", "width", "height", "r", "rx", "ry", "cx", "cy"}) {
            auto value = attribute(attributes, key);
            if (!value) continue;
            const auto values = numbersIn(*value);
            for (double n : values) outline += std::isnan(n) ? std::numeric_limits<double>::infinity() : std::fabs(n);
            if (std::string_view(key) == "d" || std::string_view(key) == "points") numbers += values.size();
        }
        if (static_cast<std::int64_t>((numbers + 1) / 2) > limits_.maxPathSegments)
            return refuse("holds a path of more than " + std::to_string(limits_.maxPathSegments) + " segments");
        const bool shape = name == "path" || name == "line" || name == "polyline" || name == "polygon" || name == "rect" ||
                           name == "circle" || name == "ellipse";
        if (shape && period > 0 && !(7 * outline / period <= limits_.maxDashes))
            return refuse("dashes a stroke into more than " + whole(limits_.maxDashes) + " pieces");
    }

    void markup() {
        const std::string_view rest = text_.substr(at_);
        if (rest.starts_with("<!--")) {
            at_ = skipPast("-->");
        } else if (rest.starts_with("<![CDATA[")) {
            const std::size_t end = skipPast("]]>");
            textRun(text_.substr(at_, end - at_));
            at_ = end;
        } else if (rest.starts_with("<?")) {
            at_ = skipPast("?>");
        } else if (rest.starts_with("<!")) {
            declaration();
        } else if (rest.starts_with("</")) {
            at_ = skipPast(">");
            if (!open_.empty()) open_.pop_back();
        } else {
            element();
        }
    }

    // A document type, with its internal subset. An entity that stands for markup
    // or for other entities can grow the document past every count made here, and
    // an external one reads another file: neither is allowed.
    void declaration() {
        std::size_t end = at_ + 2;
        int brackets = 0;
        for (; end < text_.size(); ++end) {
            const char c = text_[end];
            if (c == '[') ++brackets;
            if (c == ']') --brackets;
            if (c == '>' && brackets <= 0) break;
        }
        const std::string_view body = text_.substr(at_, end - at_);
        for (std::size_t entity = body.find("<!ENTITY"); entity != std::string_view::npos;
             entity = body.find("<!ENTITY", entity + 1)) {
            std::string_view declared = body.substr(entity + 8);
            declared = declared.substr(0, declared.find('>'));
            if (declared.find_first_of("&<%") != std::string_view::npos || declared.find("SYSTEM") != std::string_view::npos ||
                declared.find("PUBLIC") != std::string_view::npos)
                refuse("declares entities that expand to markup or other files");
        }
        at_ = std::min(end + 1, text_.size());
    }

    void element() {
        std::size_t i = at_ + 1;
        const std::size_t nameStart = i;
        while (i < text_.size() && !isSpace(text_[i]) && text_[i] != '>' && text_[i] != '/') ++i;
        std::string name(text_.substr(nameStart, i - nameStart));
        if (const auto colon = name.rfind(':'); colon != std::string::npos) name.erase(0, colon + 1);

        std::optional<std::string> id;
        Attributes attributes;
        bool selfClosing = false;
        while (i < text_.size()) {
            while (i < text_.size() && isSpace(text_[i])) ++i;
            if (i >= text_.size()) break;
            if (text_[i] == '>') {
                ++i;
                break;
            }
            if (text_[i] == '/') {
                selfClosing = true;
                ++i;
                continue;
            }
            const std::size_t keyStart = i;
            while (i < text_.size() && text_[i] != '=' && !isSpace(text_[i]) && text_[i] != '>' && text_[i] != '/') ++i;
            std::string key(text_.substr(keyStart, i - keyStart));
            while (i < text_.size() && isSpace(text_[i])) ++i;
            if (i >= text_.size() || text_[i] != '=') continue;
            ++i;
            while (i < text_.size() && isSpace(text_[i])) ++i;
            if (i >= text_.size() || (text_[i] != '"' && text_[i] != '\'')) continue;
            const char quote = text_[i++];
            const std::size_t valueStart = i;
            while (i < text_.size() && text_[i] != quote) ++i;
            std::string value(text_.substr(valueStart, i - valueStart));
            if (i < text_.size()) ++i;
            if (key == "id" || key == "xml:id") id = value;
            attributes.emplace_back(std::move(key), std::move(value));
        }
        at_ = i;

        if (++elements_ > limits_.maxElements)
            return refuse("holds more than " + std::to_string(limits_.maxElements) + " elements");
        if (static_cast<int>(open_.size()) + 1 > limits_.maxDepth)
            return refuse("nests elements deeper than " + std::to_string(limits_.maxDepth) + " levels");

        std::size_t node = currentNode();
        if (id) {
            nodes_.emplace_back();
            const std::size_t own = nodes_.size() - 1;
            nodes_[node].contains.push_back(own);
            ids_.emplace(*id, own); // of two elements with one id, links reach the first
            node = own;
        }
        for (const auto& [key, value] : attributes) {
            const bool link = key == "href" || key.ends_with(":href");
            if (link && value.starts_with("#")) nodes_[node].references.push_back(value.substr(1));
            if (link && value.starts_with("data:")) embedded(value);
            linksIn(value, node);
        }
        Open open{name, node};
        if (!open_.empty()) open.dashPeriod = open_.back().dashPeriod, open.inText = open_.back().inText;
        open.inText = open.inText || name == "text";
        elementWork(name, attributes, open);
        if (!selfClosing) open_.push_back(std::move(open));
    }

    // Every url(#id) in a value or a style sheet.
    void linksIn(std::string_view value, std::size_t node) {
        for (std::size_t at = value.find("url("); at != std::string_view::npos; at = value.find("url(", at + 4)) {
            std::size_t i = at + 4;
            while (i < value.size() && (isSpace(value[i]) || value[i] == '\'' || value[i] == '"')) ++i;
            if (i >= value.size() || value[i] != '#') continue;
            const std::size_t start = ++i;
            while (i < value.size() && value[i] != ')' && value[i] != '\'' && value[i] != '"' && !isSpace(value[i])) ++i;
            nodes_[node].references.emplace_back(value.substr(start, i - start));
        }
    }

    void embedded(std::string_view address) {
        auto bytes = dataBytes(address);
        auto extent = bytes ? rasterExtent(*bytes) : std::nullopt;
        if (!extent) return refuse("embeds a picture whose size cannot be read");
        embeddedPixels_ += extent->pixels();
        if (extent->pixels() > limits_.maxEmbeddedPixels || embeddedPixels_ > limits_.maxEmbeddedPixels)
            refuse("embeds pictures of more than " + std::to_string(limits_.maxEmbeddedPixels) + " pixels");
    }

    // The longest chain of links any drawing follows, links inside a linked
    // element included; a loop never ends.
    void chainFault() {
        constexpr int unseen = -1, inProgress = -2;
        std::vector<int> longest(nodes_.size(), unseen);
        // What drawing each node costs, the elements it contains and links to included.
        std::vector<Work> drawn(nodes_.size());
        struct Frame {
            std::size_t node;
            std::size_t next = 0; // index into containment, then links
        };
        for (std::size_t root = 0; root < nodes_.size() && !fault_; ++root) {
            if (longest[root] != unseen) continue;
            std::vector<Frame> stack{{root}};
            longest[root] = inProgress;
            while (!stack.empty() && !fault_) {
                Frame& frame = stack.back();
                const Node& node = nodes_[frame.node];
                const std::size_t edges = node.contains.size() + node.references.size();
                if (frame.next == edges) {
                    int best = 0;
                    Work work = node.own;
                    for (std::size_t child : node.contains) {
                        best = std::max(best, longest[child]);
                        work.add(drawn[child]);
                    }
                    for (const auto& id : node.references) {
                        auto target = ids_.find(id);
                        if (target == ids_.end()) continue;
                        best = std::max(best, longest[target->second] + 1);
                        work.add(drawn[target->second]);
                    }
                    longest[frame.node] = best;
                    drawn[frame.node] = work;
                    if (best > limits_.maxReferenceChain)
                        refuse("links more than " + std::to_string(limits_.maxReferenceChain) + " elements one inside another");
                    stack.pop_back();
                    continue;
                }
                const std::size_t e = frame.next++;
                std::size_t target = 0;
                if (e < node.contains.size()) {
                    target = node.contains[e];
                } else {
                    auto found = ids_.find(node.references[e - node.contains.size()]);
                    if (found == ids_.end()) continue;
                    target = found->second;
                }
                if (longest[target] == inProgress) return refuse("links an element into itself");
                if (longest[target] == unseen) {
                    longest[target] = inProgress;
                    stack.push_back({target});
                }
            }
        }
        if (fault_) return;
        const Work& all = drawn[0];
        if (all.elements > limits_.maxDrawnElements)
            return refuse("draws more than " + std::to_string(limits_.maxDrawnElements) + " elements, its uses included");
        if (all.filtered > limits_.maxFilteredElements)
            return refuse("draws more than " + std::to_string(limits_.maxFilteredElements) + " elements through filters");
        if (all.characters > limits_.maxTextCharacters)
            return refuse("holds more than " + std::to_string(limits_.maxTextCharacters) + " characters of text");
    }

    std::string_view text_;
    const SvgLimits& limits_;
    std::size_t at_ = 0;
    int elements_ = 0;
    std::int64_t embeddedPixels_ = 0;
    std::vector<Open> open_;
    std::vector<Node> nodes_;
    std::map<std::string, std::size_t, std::less<>> ids_;
    std::optional<std::string> fault_;
    bool sheetFilters_ = false;
    double sheetDashPeriod_ = 0;
};

} // namespace

SvgCheck checkSvg(std::string_view bytes, const SvgLimits& limits) {
    SvgCheck check;
    if (bytes.starts_with("\x1f\x8b")) {
        auto document = inflated(bytes, limits.maxDocumentBytes);
        if (!document) {
            check.fault = "does not inflate to a document of at most " + std::to_string(limits.maxDocumentBytes) + " bytes";
            return check;
        }
        check.document = std::move(*document);
    } else {
        if (bytes.size() > limits.maxDocumentBytes) {
            check.fault = "is larger than " + std::to_string(limits.maxDocumentBytes) + " bytes";
            return check;
        }
        check.document = std::string(bytes);
    }
    check.fault = Scanner(check.document, limits).run();
    if (check.fault) check.document.clear();
    return check;
}

} // namespace platform
