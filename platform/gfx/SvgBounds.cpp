#include "platform/gfx/SvgBounds.h"

#include "platform/core/Base64.h"
#include "platform/gfx/RasterHeader.h"

#include <zlib.h>

#include <algorithm>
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

// One element with an id, or the document itself (node 0): what drawing it pulls in.
struct Node {
    std::vector<std::size_t> contains;   // elements with ids inside it
    std::vector<std::string> references; // ids it links to
};

class Scanner {
public:
    Scanner(std::string_view text, const SvgLimits& limits) : text_(text), limits_(limits), nodes_(1) {}

    std::optional<std::string> run() {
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
        std::size_t node; // the nearest element with an id, itself included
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
        if (!open_.empty() && open_.back().name == "style") linksIn(run, 0);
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
        std::vector<std::pair<std::string, std::string>> attributes;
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
        if (!selfClosing) open_.push_back({name, node});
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
                    for (std::size_t child : node.contains) best = std::max(best, longest[child]);
                    for (const auto& id : node.references) {
                        auto target = ids_.find(id);
                        if (target != ids_.end()) best = std::max(best, longest[target->second] + 1);
                    }
                    longest[frame.node] = best;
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
