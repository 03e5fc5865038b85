/*
 * Answers whether a process belongs to the assistant, and supplies the refusals and the process
 * lookups that the guards use. veskOwnApp compares a process with the identity learnt at start-up,
 * by pid, then bundle identifier, then the folder of its executable. bundleIdentifierAt serves
 * that start-up step by reading an identifier straight from a bundle's property list.
 */
#include "hands-executor/ax/VeskIdentity.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace hands {

namespace {

// Identifiers below the own one count too: "a.b" covers "a.b.helper", while "a.bc" is a different
// application.
bool extendsOwnId(const std::string& bundleId, const std::string& own) {
    return bundleId == own || (bundleId.size() > own.size() && bundleId.starts_with(own) && bundleId[own.size()] == '.');
}

std::string unescapedXml(std::string_view text) {
    static const std::pair<std::string_view, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    // One pass from left to right, in which replaced text is not looked at again: "&amp;lt;"
    // becomes "&lt;" and not "<". An entity outside the table is copied as it stands.
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (auto [entity, c] : entities)
            if (text.substr(i, entity.size()) == entity) {
                out.push_back(c);
                i += entity.size();
                replaced = true;
                break;
            }
        if (!replaced) out.push_back(text[i++]);
    }
    return out;
}

} // namespace

bool veskOwnApp(const OwnWindowGuard& guard, std::int32_t pid, const std::optional<std::string>& bundleId) {
    const VeskIdentity& self = guard.identity;
    // The pids need no system call, so they come first; the executable's path is asked for last,
    // when neither pid nor identifier matched.
    if (pid == self.ownPid || pid == self.veskParentPid) return true;
    if (bundleId)
        for (const auto& own : self.veskOwnBundleIds)
            if (extendsOwnId(*bundleId, own)) return true;
    auto path = executablePath(guard, pid);
    if (!path) return false;
    // Each folder ends in a slash, so the prefix test cannot match a sibling whose name merely
    // begins the same way.
    for (const auto& folder : self.veskOwnFolders)
        if (path->starts_with(folder)) return true;
    return false;
}

Failure veskWindowFailure() {
    return Failure("vesk_window",
                   "That window is Vesk's own: the person taps it themselves (Vesk's hands never act on Vesk's own "
                   "windows, where the person approves what Vesk does); nothing was done");
}

Failure veskTabFailure() {
    // The code is the same as for an own window, so a caller that goes by the code treats both
    // alike; the message tells them apart.
    return Failure("vesk_window", "That is a tab of Vesk's web app: the person taps it themselves (Vesk's hands never act on "
                                  "Vesk's own windows, where the person approves what Vesk does and saves their logins); nothing "
                                  "was done");
}

std::optional<std::string> executablePath(const OwnWindowGuard& guard, std::int32_t pid) {
    auto path = guard.desktop.workspace().executablePath(pid);
    // An empty path is turned into none, so callers have one case to test.
    if (!path || path->empty()) return std::nullopt;
    return path;
}

std::optional<std::string> runningBundleId(const OwnWindowGuard& guard, std::int32_t pid) {
    auto app = guard.desktop.workspace().application(pid);
    if (!app) return std::nullopt;
    return app->bundleId;
}

std::optional<platform::desktop::RunningApp> frontmostApplication(OwnWindowGuard& guard) {
    auto& desktop = guard.desktop;
    // The question runs on the main loop while this thread waits for the result, which is why the
    // lambda can hold the desktop by reference.
    return guard.mainLoop.sync([&desktop] { return desktop.workspace().frontmostApplication(); });
}

std::optional<std::string> bundleIdentifierAt(const std::string& bundlePath) {
    std::ifstream in(bundlePath + "/Contents/Info.plist", std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    std::string plist = text.str();
    // Plain text is searched, so this works for a property list in XML form; in a binary one the
    // tag is not found and the result is none.
    constexpr std::string_view key = "<key>CFBundleIdentifier</key>";
    auto at = plist.find(key);
    if (at == std::string::npos) return std::nullopt;
    at += key.size();
    while (at < plist.size() && std::isspace(static_cast<unsigned char>(plist[at]))) ++at;
    constexpr std::string_view open = "<string>", close = "</string>";
    // The string must follow its key with nothing but white space between, so a value that belongs
    // to another key is not picked up.
    if (plist.compare(at, open.size(), open) != 0) return std::nullopt;
    at += open.size();
    auto end = plist.find(close, at);
    if (end == std::string::npos) return std::nullopt;
    std::string id = unescapedXml(std::string_view(plist).substr(at, end - at));
    if (id.empty()) return std::nullopt;
    return id;
}

} // namespace hands
