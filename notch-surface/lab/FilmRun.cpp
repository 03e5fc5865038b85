// A film request run into the film folder, with the run's index.
#include "notch-surface/lab/FilmLab.h"

#include "notch-surface/lab/LabFile.h"
#include "platform/fs/FileOperations.h"

namespace notch {

namespace {

// The script's own design when it names one, else the designs asked for.
std::vector<std::string> designsOf(const platform::Json& script, const std::vector<std::string>& asked) {
    auto own = script.is_object() ? script.find("design") : script.end();
    if (own != script.end() && own->is_string()) return {own->get<std::string>()};
    return asked;
}

} // namespace

std::vector<platform::Json> FilmLab::run(const Request& request) {
    // Every script is checked before anything is made for any of them.
    for (const auto& script : request.scripts) {
        if (auto why = refusal(script)) fail(*why);
        for (const auto& design : designsOf(script, request.designs)) {
            if (auto why = nameRefusal(script, design)) fail(*why);
        }
    }
    const std::string dir = platform::joinPath(outDir_, "film");
    if (auto error = makeLabFolder(dir); !error.empty()) fail("cannot create " + dir + ": " + error);

    std::vector<platform::Json> films;
    for (const auto& script : request.scripts) {
        for (const auto& design : designsOf(script, request.designs)) {
            if (auto summary = film(script, design, dir)) films.push_back(std::move(*summary));
        }
    }
    platform::Json index = {{"label", label_}, {"films", platform::Json::array()}};
    for (const auto& summary : films) index["films"].push_back(summary);
    write(index, platform::joinPath(dir, "_index.json"));
    return films;
}

} // namespace notch
