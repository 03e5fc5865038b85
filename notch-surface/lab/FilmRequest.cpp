/*
 * Turns the command line's film options into a list of scripts, the designs to record them in and
 * a label. The selection is a path ending in .json, the word all or companion, or built-in names
 * split by commas, and each form fills the same script list. Problems travel back as text in
 * FilmAsk, so readFilmRequest can be called without ending the run; only FilmLab::request hands
 * that text to fail.
 */
#include "notch-surface/lab/FilmRequest.h"

#include "notch-surface/wire/LabKeys.h"
#include "platform/fs/FileDescriptor.h"
#include "platform/fs/FileStatus.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace notch {

namespace {

// An option that stands last, or is followed by another option, counts as having no value: in
// "--film --film-label x" the film value is absent, and the caller falls back to "all".
std::optional<std::string> value(const std::vector<std::string>& args, std::string_view name) {
    auto found = std::find(args.begin(), args.end(), name);
    if (found == args.end() || std::next(found) == args.end()) return std::nullopt;
    if (std::next(found)->starts_with("--")) return std::nullopt;
    return *std::next(found);
}

// Empty pieces are dropped, so "a,,b," gives a and b, and "," gives no names at all. Clamping a
// failed find to the length lets the last piece be taken and then ends the loop.
std::vector<std::string> commaPieces(const std::string& selection) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= selection.size()) {
        std::size_t comma = std::min(selection.find(',', start), selection.size());
        if (comma > start) names.push_back(selection.substr(start, comma - start));
        start = comma + 1;
    }
    return names;
}

const platform::Json* namedFilm(const std::string& name) {
    for (const auto* table : {&FilmLab::builtins(), &FilmLab::companionFilms()}) {
        for (const auto& script : *table) {
            auto film = labKey(script, "_film");
            if (film && film->is_string() && film->get_ref<const std::string&>() == name) return &script;
        }
    }
    return nullptr;
}

// The companion design has to be asked for by name; an absent or unknown design gives the other
// two.
std::vector<std::string> designsFor(const std::optional<std::string>& design) {
    if (design == "classic" || design == "neo" || design == "companion") return {*design};
    return {"classic", "neo"};
}

// At most `limit` bytes and one more, so an over-long file shows as one.
std::optional<std::string> readCapped(int descriptor, std::size_t limit) {
    std::string bytes;
    char buffer[64 * 1024];
    // The size is tested before each read, so the last append can pass the limit by up to one
    // buffer. The caller only needs to see that the size is above it.
    while (bytes.size() <= limit) {
        ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) return bytes;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

} // namespace

std::optional<std::vector<platform::Json>> readFilmScripts(const std::string& path) {
    // Non-blocking, so a pipe or a device named here is refused, never waited on.
    auto file = platform::openFile(path, O_RDONLY | O_NONBLOCK);
    if (!file.ok()) return std::nullopt;
    // The status comes from the open descriptor, so it describes the very file that is read even
    // if the path is replaced meanwhile.
    auto status = platform::statusOf(file->get());
    if (!status.ok() || !status->isRegular() || status->size > static_cast<std::int64_t>(maxFilmScriptBytes)) {
        return std::nullopt;
    }
    auto text = readCapped(file->get(), maxFilmScriptBytes);
    // Checked again because the file may have grown since its status was taken.
    if (!text || text->size() > maxFilmScriptBytes) return std::nullopt;
    auto parsed = platform::parseJsonLine(*text);
    if (!parsed) return std::nullopt;
    if (parsed->is_object()) return std::vector<platform::Json>{std::move(*parsed)};
    // One element that is not an object empties the whole list. That is still a result, not a
    // failure, so the caller does not report an unreadable script.
    if (!std::all_of(parsed->begin(), parsed->end(), [](const platform::Json& v) { return v.is_object(); })) {
        return std::vector<platform::Json>{};
    }
    return std::vector<platform::Json>(parsed->begin(), parsed->end());
}

FilmAsk readFilmRequest(const std::vector<std::string>& args) {
    if (std::find(args.begin(), args.end(), "--film") == args.end()) return {};
    const std::string selection = value(args, "--film").value_or("all");

    FilmLab::Request request;
    if (selection.ends_with(".json")) {
        auto scripts = readFilmScripts(selection);
        if (!scripts) return {std::nullopt, "cannot read script " + selection};
        request.scripts = std::move(*scripts);
    } else if (selection == "all" || selection == "companion") {
        if (selection == "all") request.scripts = FilmLab::builtins();
        const auto& companion = FilmLab::companionFilms();
        request.scripts.insert(request.scripts.end(), companion.begin(), companion.end());
    } else {
        // The first unknown name fails the whole request; a name given twice is recorded twice.
        for (const auto& name : commaPieces(selection)) {
            const platform::Json* script = namedFilm(name);
            if (!script) return {std::nullopt, "no built-in film named " + name};
            request.scripts.push_back(*script);
        }
    }
    request.designs = designsFor(value(args, "--film-design"));
    request.label = value(args, "--film-label").value_or("");
    return {std::move(request), std::nullopt};
}

std::optional<FilmLab::Request> FilmLab::request(const std::vector<std::string>& args) {
    FilmAsk ask = readFilmRequest(args);
    if (ask.failure) fail(*ask.failure);
    return std::move(ask.request);
}

} // namespace notch
