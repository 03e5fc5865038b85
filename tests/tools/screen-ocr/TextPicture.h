#pragma once

#include <string>
#include <vector>

namespace vesk::test {

// Pictures of text drawn with cairo, for the recogniser's tests.
struct TextRun {
    std::string text;
    double x = 20;
    double baseline = 60;
    double size = 48;
};

struct TextPicture {
    int width = 800;
    int height = 200;
    std::vector<TextRun> runs;
    bool transparentBackground = false; // black text on nothing instead of on white
};

void writePng(const TextPicture& picture, const std::string& path);

// A JPEG whose pixels are stored turned a quarter anticlockwise, with the EXIF
// orientation tag (6) that turns them upright again.
void writeTurnedJpeg(const TextPicture& picture, const std::string& path);

// A WebP, lossy or lossless, of the picture.
void writeWebp(const TextPicture& picture, const std::string& path, bool lossless);
// A progressive JPEG of the picture, in the encoder's ten scans.
void writeProgressiveJpeg(const TextPicture& picture, const std::string& path);
// An HEIC of the picture; false, writing nothing, when this machine has no HEVC encoder.
bool writeHeic(const TextPicture& picture, const std::string& path);

// The picture the way a screen of windows might look: a side bar and a body of lines.
TextPicture screenshotOfText(int width, int height);

} // namespace vesk::test
