/*
 * Loads an animated body from the files of one folder and draws it at a given time. load finds the
 * folder and its cached asset, or calls read, which accepts the set only when the scores agree and
 * all four pictures are there; the expression score is optional. For each draw, spinAt chooses
 * between a turn frame and the still body, bodyTransform moves the whole, and contour supplies the
 * eye outlines. The outlines are cached for one time value, and loaded assets are shared between
 * callers.
 */
#include "notch-surface/companion/VeskMotionAsset.h"

#include "notch-surface/companion/AssetImage.h"
#include "notch-surface/companion/AssetRefusal.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace notch {
namespace {

namespace fs = std::filesystem;

// What reading one file of the folder gave: its text, or nothing (a missing
// file, said nothing about; a refused one, already reported).
std::optional<std::string> readText(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    if (!S_ISREG(info.st_mode)) {
        reportAssetRefusal(path, "is not a file");
        return std::nullopt;
    }
    // The size is checked before reading, so an oversized file is never brought into memory.
    if (static_cast<std::uintmax_t>(info.st_size) > AssetJson::maxFileBytes) {
        reportAssetRefusal(path, "is larger than 4 MiB");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that exists but could not be opened has its fail bit set and ends here, instead of
    // passing as empty text.
    if (!in.good() && !in.eof()) {
        reportAssetRefusal(path, "cannot be read");
        return std::nullopt;
    }
    return text;
}

// Decodes one score file. The caller gets no value for a missing file and for a refused one alike;
// a Fault from decode goes no further than this function and becomes a report.
template <typename Score>
std::optional<Score> decodeFile(const std::string& path) {
    auto text = readText(path);
    if (!text) return std::nullopt;
    try {
        return Score::decode(*text);
    } catch (const AssetJson::Fault& fault) {
        reportAssetRefusal(path, fault.reason);
        return std::nullopt;
    }
}

// The rules the atlas must keep with itself and with the motion score.
std::optional<std::string> atlasFault(const VeskPirouetteAtlas& atlas, const VeskMotionScore& score) {
    if (atlas.version != 1) return "\"version\" is not 1";
    if (atlas.fps != 60) return "\"fps\" is not 60";
    if (static_cast<std::int64_t>(atlas.frames.size()) != atlas.frameCount)
        return "\"frames\" does not hold \"frameCount\" frames";
    // Together with the frame count above, this gives each frame a cell in the sheet, which
    // tileRect relies on.
    if (atlas.columns * atlas.rows < atlas.frameCount) return "\"frameCount\" is more than \"columns\" times \"rows\"";
    // Compared exactly, so both files must hold the same number; a nearly equal duration is
    // refused.
    if (atlas.duration != score.pirouette.duration) return "\"duration\" differs from the motion score's pirouette duration";
    if (atlas.worldToView != score.worldToView) return "\"worldToView\" differs from the motion score's";
    return std::nullopt;
}

std::optional<std::string> expressionFault(const VeskExpressionScore& expression, const VeskMotionScore& score) {
    if (expression.version != 2) return "\"version\" is not 2";
    if (expression.legacyDuration != score.duration) return "\"legacyDuration\" differs from the motion score's duration";
    // Written as a negation so that NaN is refused as well as zero and negative values.
    if (!(expression.duration > 0)) return "\"duration\" is not above 0";
    return std::nullopt;
}

std::map<std::string, std::shared_ptr<const VeskMotionAsset>>& assets() {
    static std::map<std::string, std::shared_ptr<const VeskMotionAsset>> loaded;
    return loaded;
}

// Only the loader makes assets.
struct LoadedAsset : VeskMotionAsset {};

} // namespace

// Gives the folder that serves as cache key. With "/u" as working folder, "art/corvane.svg" gives
// "/u/art". Parts such as ".." are kept, so two spellings of one folder get separate entries.
std::string VeskMotionAsset::folderOf(const std::string& path) {
    fs::path p(path);
    if (p.is_relative()) {
        std::error_code error;
        fs::path base = fs::current_path(error);
        p = base / p;
    }
    std::string text = p.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    auto slash = text.rfind('/');
    if (slash == std::string::npos || slash == 0) return "/";
    return text.substr(0, slash);
}

// Takes the path of any file in the folder; that file need not exist. Only successes are cached: a
// failed folder is read again on the next call, while a loaded one is kept for the life of the
// process and later changes to its files go unnoticed.
std::shared_ptr<const VeskMotionAsset> VeskMotionAsset::load(const std::string& besidePath) {
    std::string folder = folderOf(besidePath);
    auto cached = assets().find(folder);
    if (cached != assets().end()) return cached->second;
    auto asset = read(folder);
    if (asset) assets()[folder] = asset;
    return asset;
}

std::shared_ptr<const VeskMotionAsset> VeskMotionAsset::read(const std::string& folder) {
    auto file = [&](const char* name) {
        std::string path = folder;
        if (path.empty() || path.back() != '/') path += '/';
        path += name;
        return path;
    };
    auto score = decodeFile<VeskMotionScore>(file(motionFile));
    if (!score) return nullptr;
    if (score->version != 2) {
        reportAssetRefusal(file(motionFile), "\"version\" is not 2");
        return nullptr;
    }
    auto atlas = decodeFile<VeskPirouetteAtlas>(file(atlasFile));
    if (!atlas) return nullptr;
    if (auto fault = atlasFault(*atlas, *score)) {
        reportAssetRefusal(file(atlasFile), *fault);
        return nullptr;
    }
    auto asset = std::make_shared<LoadedAsset>();
    struct Slot {
        const char* name;
        platform::Image* image;
    };
    // All four pictures are required. The asset is still local here, so giving up on one discards
    // the others and no half-filled asset reaches the cache.
    for (Slot slot : {Slot{bodyFile, &asset->body}, Slot{charcoalBodyFile, &asset->charcoalBody},
                      Slot{pearlAtlasFile, &asset->pearlAtlas}, Slot{charcoalAtlasFile, &asset->charcoalAtlas}}) {
        auto image = readAssetImage(file(slot.name));
        if (!image) return nullptr;
        *slot.image = std::move(*image);
    }
    // A missing or refused expression score does not fail the load; the asset then plays the
    // motion score alone.
    if (auto expression = decodeFile<VeskExpressionScore>(file(expressionFile))) {
        if (auto fault = expressionFault(*expression, *score))
            reportAssetRefusal(file(expressionFile), *fault);
        else
            asset->expression = std::move(*expression);
    }
    // The sheets are measured in atlas units whatever their pixel size: 10 columns and 6 rows of
    // tile size 256 give 2560 by 1536. The tile rectangles used in draw are in the same units.
    platform::Size sheet{static_cast<double>(atlas->columns * atlas->tileSize),
                         static_cast<double>(atlas->rows * atlas->tileSize)};
    asset->pearlAtlas.setSize(sheet);
    asset->charcoalAtlas.setSize(sheet);
    // The scores are moved in last because the expression check reads the motion score and the
    // sheet size reads the atlas.
    asset->score = std::move(*score);
    asset->atlas = std::move(*atlas);
    return asset;
}

double VeskMotionAsset::duration() const {
    return expression ? expression->duration + expression->legacyDuration : score.duration;
}

std::optional<double> VeskMotionAsset::expressionTime(double t) const {
    if (!expression) return std::nullopt;
    if (!std::isfinite(t) || t < 0) t = 0;
    double r = std::fmod(t, expression->duration + expression->legacyDuration);
    if (r < expression->duration) return r;
    return std::nullopt;
}

std::optional<VeskMotionAsset::BodyTransform> VeskMotionAsset::bodyTransform(double t,
                                                                             const VeskPirouetteAtlas::Frame* spin) const {
    auto r = expressionTime(t);
    if (!r) return std::nullopt;
    // The expression fades out as the turn takes over. With faceBlend 0.25 the weight is 0.75, so
    // a scale of 1.2 becomes 0.2 * 0.75 + 1 = 1.15; at faceBlend 1 nothing is moved or scaled.
    double d = spin ? 1 - spin->faceBlend : 1;
    return BodyTransform{expression->value("x", *r, 0) * d, expression->value("y", *r, 0) * d,
                         (expression->value("scaleX", *r, 1) - 1) * d + 1, (expression->value("scaleY", *r, 1) - 1) * d + 1};
}

std::vector<platform::Point> VeskMotionAsset::contour(bool left, double t, const VeskPirouetteAtlas::Frame* spin) const {
    if (auto r = expressionTime(t)) {
        auto pose = expression->pose(left, *r, score.neutral(left));
        double roundness = expression->value("roundness", *r, 0) * (spin ? 1 - spin->faceBlend : 1);
        // While the expression plays, the motion score is held at time 0 and the pose supplies the
        // movement.
        return score.contour(left, 0, spin, &pose, roundness);
    }
    double motionTime = t;
    if (expression) {
        if (!std::isfinite(motionTime) || motionTime < 0) motionTime = 0;
        // Shifts the time so that the motion score starts at 0 when the expression part ends: with
        // parts of 4 and 10, t = 20 wraps to 6 and becomes 2.
        motionTime = std::fmod(motionTime, expression->duration + expression->legacyDuration) - expression->duration;
    }
    return score.contour(left, motionTime, spin, nullptr, 0);
}

// Gives the tile with y counted from the bottom row. With 5 columns, 4 rows and tile size 100,
// frame 7 is in column 2 of the second row and gives x = 200, y = 200; draw turns that y into 100
// from the top.
platform::Rect VeskMotionAsset::tileRect(std::int64_t f) const {
    double tile = static_cast<double>(atlas.tileSize);
    return {static_cast<double>(f % atlas.columns) * tile, static_cast<double>(atlas.rows - 1 - f / atlas.columns) * tile, tile,
            tile};
}

const VeskPirouetteAtlas::Frame* VeskMotionAsset::spinAt(double t) const {
    auto f = atlas.frameIndex(t, score.pirouette.interval);
    // An atlas without frames has nothing to show during a turn: the still body stands in.
    if (!f || *f < 0 || *f >= static_cast<std::int64_t>(atlas.frames.size())) return nullptr;
    return &atlas.frames[static_cast<std::size_t>(*f)];
}

void VeskMotionAsset::draw(platform::GraphicsContext& context, const platform::Rect& rect, double alpha,
                           std::optional<double> time, bool lightSurface) const {
    double t = time.value_or(0);
    // These tests come before the state is saved, so an early return leaves the context balanced.
    // The negated comparison also stops a NaN alpha.
    if (!rect.isFinite() || !(alpha > 0) || !std::isfinite(alpha)) return;
    double side = std::min(rect.width, rect.height);
    if (!(side > 0)) return;
    platform::Rect square{rect.midX() - side / 2, rect.midY() - side / 2, side, side};
    auto f = atlas.frameIndex(t, score.pirouette.interval);
    const VeskPirouetteAtlas::Frame* spin = spinAt(t);

    context.save();
    if (auto b = bodyTransform(t, spin)) {
        context.translate(square.midX(), square.midY());
        context.scaleBy(b->scaleX, b->scaleY);
        // Moving to the centre and back makes the scaling work about the middle of the square. The
        // offset below is in thousandths of the side: 50 on a side of 200 moves by 10, before
        // scaling.
        context.translate(-square.midX(), -square.midY());
        context.translate(b->x * side / 1000, b->y * side / 1000);
    }
    if (spin) {
        const platform::Image& sheet = lightSurface ? charcoalAtlas : pearlAtlas;
        // f is dereferenced only when spin is set, which means spinAt found this index within the
        // frames.
        platform::Rect tile = tileRect(*f);
        // The sheet is drawn with y down: its rows count from the top.
        tile.y = sheet.size().height - tile.y - tile.height;
        context.drawImage(sheet, square, tile, alpha);
    } else {
        context.drawImage(lightSurface ? charcoalBody : body, square, alpha);
    }
    // A frame with eyesBaked set gets no outlines on top.
    if (!spin || !spin->eyesBaked) {
        // The outlines depend on the time alone and are kept in a 1000-unit square, so a redraw at
        // the same time reuses them for another size or surface. Anything else that comes to
        // affect their shape must be part of this test.
        if (frameTime != t) {
            frameTime = t;
            framePaths.clear();
            for (bool left : {true, false}) {
                platform::Path path;
                auto points = contour(left, t, spin);
                // An outline out of range draws nothing rather than a broken path.
                bool finite = std::all_of(points.begin(), points.end(),
                                          [](const platform::Point& p) { return std::isfinite(p.x) && std::isfinite(p.y); });
                if (!finite) points.clear();
                for (std::size_t i = 0; i < points.size(); ++i) i == 0 ? path.moveTo(points[i]) : path.lineTo(points[i]);
                if (!points.empty()) path.close();
                framePaths.push_back(std::move(path));
            }
        }
        // Applied on top of the body transform, so the eyes move and stretch with the body.
        context.translate(square.minX(), square.minY());
        context.scaleBy(side / 1000, side / 1000);
        platform::Color ink = lightSurface ? platform::Color::rgb(242 / 255.0, 242 / 255.0, 233 / 255.0)
                                           : platform::Color::rgb(21 / 255.0, 27 / 255.0, 22 / 255.0);
        // Alpha may exceed 1 on entry, so it is capped for the ink.
        for (const platform::Path& path : framePaths) context.fill(path, ink.withAlpha(std::min(alpha, 1.0)));
    }
    context.restore();
}

} // namespace notch
