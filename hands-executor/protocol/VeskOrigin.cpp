#include "hands-executor/protocol/VeskOrigin.h"

#include "platform/core/Json.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <cctype>

namespace hands {

namespace {

constexpr std::string_view originsPrefix = "--vesk-origins=";

// Bytes no URL may hold unescaped; such a string is not a URL at all.
bool forbiddenInUrl(unsigned char c) {
    return c <= 0x20 || c >= 0x7F || std::string_view("\"<>\\^`{|}").find(static_cast<char>(c)) != std::string_view::npos;
}

bool validScheme(std::string_view scheme) {
    if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme[0]))) return false;
    for (unsigned char c : scheme) {
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> percentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        int high = hexValue(text[i + 1]);
        int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return out;
}

struct HostAndPort {
    std::string_view host;
    std::optional<std::int64_t> port;
};

// Splits "host", "host:port" or "[v6]:port"; nullopt for a port that is not a number.
std::optional<HostAndPort> splitHostAndPort(std::string_view hostPort) {
    std::size_t hostEnd;
    if (!hostPort.empty() && hostPort[0] == '[') {
        auto close = hostPort.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        hostEnd = close + 1;
        if (hostEnd < hostPort.size() && hostPort[hostEnd] != ':') return std::nullopt;
    } else {
        hostEnd = std::min(hostPort.find(':'), hostPort.size());
    }
    HostAndPort result{hostPort.substr(0, hostEnd), std::nullopt};
    if (hostEnd == hostPort.size()) return result;
    std::string_view digits = hostPort.substr(hostEnd + 1);
    if (digits.empty()) return result; // "host:" names no port
    std::int64_t port = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        port = port * 10 + (c - '0');
        if (port > 65535) return std::nullopt;
    }
    result.port = port;
    return result;
}

} // namespace

std::optional<VeskOrigin> VeskOrigin::from(std::string_view url) {
    for (unsigned char c : url) {
        if (forbiddenInUrl(c)) return std::nullopt;
    }
    auto colon = url.find(':');
    if (colon == std::string_view::npos || !validScheme(url.substr(0, colon))) return std::nullopt;
    std::string scheme = platform::lowercased(url.substr(0, colon));
    if (scheme != "https" && scheme != "http") return std::nullopt;

    std::string_view rest = url.substr(colon + 1);
    if (rest.substr(0, 2) != "//") return std::nullopt; // no authority, so no host
    rest.remove_prefix(2);
    std::string_view authority = rest.substr(0, std::min(rest.find_first_of("/?#"), rest.size()));
    auto at = authority.rfind('@');
    if (at != std::string_view::npos) authority.remove_prefix(at + 1);

    auto parts = splitHostAndPort(authority);
    if (!parts) return std::nullopt;
    auto decoded = percentDecoded(parts->host);
    if (!decoded || !platform::isValidUtf8(*decoded)) return std::nullopt;
    std::string host = platform::lowercased(*decoded);
    if (host.empty()) return std::nullopt;
    if (host.back() == '.') host.pop_back();

    std::int64_t port = parts->port.value_or(scheme == "https" ? 443 : 80);
    return VeskOrigin{scheme, host, port};
}

std::vector<VeskOrigin> veskOriginsFromArguments(const std::vector<std::string>& arguments,
                                                 const std::function<void(const std::string&)>& diagnostic) {
    for (const auto& argument : arguments) {
        if (argument.rfind(originsPrefix, 0) != 0) continue;
        std::string_view text = std::string_view(argument).substr(originsPrefix.size());
        auto value = platform::Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
        bool usable = value.is_array() &&
                      std::all_of(value.begin(), value.end(), [](const platform::Json& element) { return element.is_string(); });
        if (!usable) {
            diagnostic("hands-executor: --vesk-origins= is not a JSON array of strings; no web-app origins are known");
            return {};
        }
        std::vector<VeskOrigin> origins;
        for (const auto& element : value) {
            if (auto origin = VeskOrigin::from(element.get_ref<const std::string&>())) origins.push_back(*origin);
        }
        return origins;
    }
    return {};
}

} // namespace hands
