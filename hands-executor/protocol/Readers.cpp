#include "hands-executor/protocol/Readers.h"
#include "hands-executor/protocol/PathText.h"
#include "platform/desktop/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <pwd.h>
#include <unistd.h>

namespace hands {

using platform::Json;

namespace {

std::string named(std::string_view name) { return "Invalid " + std::string(name); }

std::optional<std::string> homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home);
    struct passwd entry;
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/') {
        return std::string(found->pw_dir);
    }
    return std::nullopt;
}

// "~" and "~/rest" name the home folder; "~user" names another user's and is refused.
std::optional<std::string> expandTilde(const std::string& path) {
    if (path.size() > 1 && path[1] != '/') return std::nullopt;
    auto home = homeFolder();
    if (!home) return std::nullopt;
    while (home->size() > 1 && home->back() == '/') home->pop_back();
    std::string rest = path.substr(1);
    if (rest.empty()) return *home;
    if (*home == "/") return rest;
    return *home + rest;
}

} // namespace

const Json* member(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

Failure invalid(std::string message) { return Failure("invalid_request", std::move(message)); }

const Json& object(const Json* value) {
    if (!value || !value->is_object()) throw invalid("Expected object");
    return *value;
}

std::string string(const Json* value, std::string_view name, bool empty) {
    if (!value || !value->is_string()) throw invalid(named(name));
    const auto& text = value->get_ref<const std::string&>();
    if (text.empty() && !empty) throw invalid(named(name));
    return text;
}

void fields(const Json& object, const std::vector<std::string_view>& allowed) {
    bool typed = std::find(allowed.begin(), allowed.end(), "type") != allowed.end();
    for (const auto& item : object.items()) {
        const std::string& key = item.key();
        bool known = std::find(allowed.begin(), allowed.end(), key) != allowed.end() || (typed && key == "expectedObservationId");
        if (!known) throw invalid("Unknown field");
    }
}

double number(const Json* value, std::string_view name) {
    if (!value || !value->is_number()) throw invalid(named(name));
    double result = value->get<double>();
    if (!std::isfinite(result)) throw invalid(named(name));
    return result;
}

std::int64_t integer(const Json* value, std::string_view name, double min, double max) {
    double result = number(value, name);
    if (std::round(result) != result) throw invalid(named(name));
    if (result < min || result > max) throw invalid(named(name));
    // Outside these the conversion below would be undefined; no caller's bounds reach them.
    if (result < -9223372036854775808.0 || result >= 9223372036854775808.0) throw invalid(named(name));
    return static_cast<std::int64_t>(result); // -0.0 gives 0
}

bool boolean(const Json* value, std::string_view name, bool fallback) {
    if (!value) return fallback;
    if (!value->is_boolean()) throw invalid(named(name));
    return value->get<bool>();
}

Point point(const Json& object) {
    // Within the bounds the desktop keeps, so a point posted is a point stored as given.
    auto coordinate = [&](std::string_view key) {
        double value = number(member(object, key), key);
        if (std::fabs(value) > platform::desktop::maxCoordinate) throw invalid(named(key));
        return value;
    };
    double x = coordinate("x");
    double y = coordinate("y");
    return {x, y};
}

std::string absolutePath(const Json* value, std::string_view name) {
    std::string path = pathBytes(string(value, name, false));
    auto refuse = [&] { return invalid(std::string(name) + " must be an absolute path"); };
    if (path.find('\0') != std::string::npos) throw refuse();
    if (path[0] == '/') return path;
    if (path[0] != '~') throw refuse();
    auto expanded = expandTilde(path);
    if (!expanded) throw refuse();
    return *expanded;
}

Json rectangle(const Rect& rect) {
    // Width and height are the extent; the origin is written as stored.
    // Built member by member: a brace list makes and copies a pair array for each key,
    // which counts where an observation writes thousands of rectangles.
    Json out = Json::object();
    auto& members = out.get_ref<Json::object_t&>();
    members.reserve(4);
    members.emplace_back("x", rect.x);
    members.emplace_back("y", rect.y);
    members.emplace_back("width", std::fabs(rect.width));
    members.emplace_back("height", std::fabs(rect.height));
    return out;
}

} // namespace hands
