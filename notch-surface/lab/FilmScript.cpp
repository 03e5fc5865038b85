// The timing keys of a film script, and the checks a script passes before any
// folder is made for it.
#include "notch-surface/lab/FilmLab.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string_view>

namespace notch {

namespace {

constexpr double defaultLengthMs = 600;

double msToFrame(double ms) { return std::round(ms / 1000 * FilmLab::fps); }

// A name that would put a film's files outside the film folder, or hide them.
bool unsafeName(std::string_view name) {
    return name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos || name.starts_with(".");
}

bool beyondAMinute(double frame) { return !std::isfinite(frame) || frame > FilmLab::maxFrame; }

const std::string* stringAt(const platform::Json& script, const char* key) {
    auto found = script.find(key);
    return found != script.end() && found->is_string() ? &found->get_ref<const std::string&>() : nullptr;
}

} // namespace

double FilmLab::frameOf(const platform::Json& event) {
    double frame = 0;
    if (event.is_object()) {
        auto byFrame = event.find("frame");
        auto byMs = event.find("ms");
        if (byFrame != event.end() && byFrame->is_number()) {
            frame = std::trunc(byFrame->get<double>());
        } else if (byMs != event.end() && byMs->is_number()) {
            frame = msToFrame(byMs->get<double>());
        }
    }
    return frame < 1 ? 0 : frame;
}

double FilmLab::lengthFrame(const platform::Json& script) {
    auto ms = script.is_object() ? script.find("ms") : script.end();
    return msToFrame(ms != script.end() && ms->is_number() ? ms->get<double>() : defaultLengthMs);
}

std::optional<std::string> FilmLab::refusal(const platform::Json& script) {
    if (!script.is_object()) return std::nullopt;
    const std::string* name = stringAt(script, "_film");
    for (const std::string* value : {name, stringAt(script, "design")}) {
        if (value && unsafeName(*value)) return "unsafe film name " + *value;
    }
    // A script without a name is skipped unplayed: its times never count.
    if (!name || name->empty()) return std::nullopt;
    bool tooLong = beyondAMinute(lengthFrame(script));
    auto at = script.find("at");
    if (at != script.end() && at->is_array()) {
        for (const auto& event : *at) tooLong = tooLong || beyondAMinute(frameOf(event));
    }
    if (tooLong) return *name + ": longer than 60 s";
    return std::nullopt;
}

namespace {

// The most sheets a film of this script can need: a cell is at most one a frame
// and the settled start, and a sheet of four columns holds at least one row.
std::int64_t mostSheets(const platform::Json& script) {
    double lastFrame = FilmLab::lengthFrame(script);
    auto at = script.find("at");
    if (at != script.end() && at->is_array()) {
        for (const auto& event : *at) lastFrame = std::max(lastFrame, FilmLab::frameOf(event) + 1);
    }
    const auto cells = static_cast<std::int64_t>(lastFrame) + 2;
    return cells <= FilmLab::sheetColumns ? 1 : (cells + FilmLab::sheetColumns - 1) / FilmLab::sheetColumns;
}

} // namespace

std::optional<std::string> FilmLab::nameRefusal(const platform::Json& script, const std::string& design) {
    const std::string* name = script.is_object() ? stringAt(script, "_film") : nullptr;
    if (!name || name->empty() || refusal(script)) return std::nullopt;
    const std::string stem = *name + "-" + design;
    // The record's ".json" is one longer than a lone sheet's ".png".
    const std::int64_t sheets = mostSheets(script);
    const std::string longest = sheets > 1 ? stem + "." + std::to_string(sheets) + ".png" : stem + ".json";
    if (longest.size() <= NAME_MAX) return std::nullopt;
    return stem + ": too long a name: its files' names could reach " + std::to_string(longest.size()) + " bytes, more than " +
           std::to_string(NAME_MAX);
}

} // namespace notch
