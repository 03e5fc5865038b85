#include "hands-executor/protocol/Startup.h"

#include "platform/core/Process.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace hands {

namespace {

std::string realPathOr(const std::string& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved)) return resolved;
    return path;
}

std::string parentFolder(std::string_view path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string_view::npos) return ".";
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

std::string withTrailingSlash(std::string path) {
    if (path.empty() || path.back() != '/') path.push_back('/');
    return path;
}

std::string helperExecutable(const std::vector<std::string>& arguments) {
    std::string own = platform::ownExecutablePath();
    if (!own.empty()) return own;
    return arguments.empty() ? std::string() : realPathOr(arguments.front());
}

} // namespace

std::optional<std::string> shippedAppOf(std::string_view executable) {
    std::string current(executable);
    while (current.size() > 1 && current.back() == '/') current.pop_back();
    // Counted as the system counts path components: the root "/" is one of them.
    auto components = [](const std::string& path) {
        std::size_t count = path.starts_with("/") ? 1 : 0;
        for (std::size_t i = 0; i < path.size(); ++i) {
            if (path[i] != '/' && (i == 0 || path[i - 1] == '/')) ++count;
        }
        return count;
    };
    while (components(current) >= 2) {
        current = parentFolder(current);
        auto name = current.substr(current.find_last_of('/') + 1);
        if (name.size() > 4 && name.ends_with(".app")) return current;
    }
    return std::nullopt;
}

Startup readStartup(const std::vector<std::string>& arguments, const std::function<void(const std::string&)>& diagnostic) {
    Startup startup;
    startup.veskParentPid = platform::parentPid();
    startup.veskHelperExecutable = helperExecutable(arguments);
    startup.veskShippedApp = shippedAppOf(startup.veskHelperExecutable);
    if (!startup.veskHelperExecutable.empty()) {
        startup.veskOwnFolders.push_back(withTrailingSlash(realPathOr(parentFolder(startup.veskHelperExecutable))));
    }
    if (startup.veskShippedApp) startup.veskOwnFolders.push_back(withTrailingSlash(realPathOr(*startup.veskShippedApp)));
    startup.veskOrigins = veskOriginsFromArguments(arguments, diagnostic);
    startup.cursorOn = std::find(arguments.begin(), arguments.end(), "--cursor=on") != arguments.end();
    return startup;
}

} // namespace hands
