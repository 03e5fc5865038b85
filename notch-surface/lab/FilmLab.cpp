/*
 * Sets up the lab around a borrowed surface, which must outlive it, and gives its film code one
 * way to write JSON files and one way to end the program on failure.
 */
#include "notch-surface/lab/FilmLab.h"

#include "notch-surface/lab/LabFile.h"
#include "notch-surface/lab/LabJson.h"
#include "notch-surface/wire/Emit.h"

#include <utility>

namespace notch {

FilmLab::FilmLab(Surface& surface, std::string outDir, std::string label, NextSeq nextSeq, Composite composite)
    : surface_(surface), outDir_(std::move(outDir)), label_(std::move(label)), nextSeq_(std::move(nextSeq)),
      composite_(std::move(composite)) {}

void FilmLab::fail(const std::string& message) {
    labErrorLine("film: " + message);
    // The lines of the films already recorded are theirs to keep.
    flushAndExit(1);
}

void FilmLab::write(const platform::Json& value, const std::string& path) {
    auto text = labJsonFile(value);
    // An empty error means success, so a value that cannot be serialized gets a message of its
    // own.
    std::string error = text ? writeLabFile(path, *text) : "the value cannot be written as JSON";
    if (!error.empty()) fail("cannot write " + path + ": " + error);
}

} // namespace notch
