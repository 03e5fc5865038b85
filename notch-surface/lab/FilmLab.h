#pragma once

#include "notch-surface/surface/Surface.h"
#include "platform/core/Json.h"
#include "platform/gfx/Bitmap.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace notch {

// Scripted films of the real surface, recorded frame by frame into the "film"
// folder of a snapshot run's output folder.
class FilmLab {
public:
    // The films asked for on the command line, in the designs asked for.
    struct Request {
        std::vector<platform::Json> scripts;
        std::vector<std::string> designs;
        std::string label;
    };
    // Draws the run's surface over the scene backdrop: (canvas height, label).
    using Composite = std::function<std::optional<platform::Bitmap>(double, const std::string&)>;

    // The request of "--film", "--film-design" and "--film-label"; none without "--film".
    static std::optional<Request> request(const std::vector<std::string>& args);

    FilmLab(Surface& surface, std::string outDir, std::string label, std::function<std::int64_t()> nextSeq,
            Composite composite);

    // Records every requested script in every requested design; the films rendered.
    std::vector<platform::Json> run(const Request& request);

private:
    Surface& surface_;
    std::string outDir_;
    std::string label_;
    std::function<std::int64_t()> nextSeq_;
    Composite composite_;
};

} // namespace notch
