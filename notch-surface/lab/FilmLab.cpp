#include "notch-surface/lab/FilmLab.h"

#include <utility>

namespace notch {

// This build records no films yet: no request is ever made.
std::optional<FilmLab::Request> FilmLab::request(const std::vector<std::string>&) { return std::nullopt; }

FilmLab::FilmLab(Surface& surface, std::string outDir, std::string label, std::function<std::int64_t()> nextSeq,
                 Composite composite)
    : surface_(surface), outDir_(std::move(outDir)), label_(std::move(label)), nextSeq_(std::move(nextSeq)),
      composite_(std::move(composite)) {}

std::vector<platform::Json> FilmLab::run(const Request&) { return {}; }

} // namespace notch
