#pragma once

#include <string>

// The bytes the paste checks put on their pasteboard, encoded here by the
// platform's own writers.
namespace notch::selfcheck {

struct PasteSamples {
    // A 1 by 1 red picture.
    std::string redTiff;
    std::string redPng;
    // A 400 by 400 teal picture in each format; `heic` is empty where this
    // machine cannot encode HEIC.
    std::string tealTiff;
    std::string jpeg;
    std::string gif;
    std::string bmp;
    std::string heic;
    // The smallest lossless WebP: one transparent pixel, 28 bytes.
    std::string webp;
    // A PDF header of 13 bytes, and the same with a line end.
    std::string pdf;
    std::string pdfLine;
    std::string postScript;
    // One byte past the spool's size guard.
    std::string oversize;
};

PasteSamples makePasteSamples();

} // namespace notch::selfcheck
