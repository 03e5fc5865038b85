/*
 * Turns font names into shared FontFace records, asking fontconfig which file fits and FreeType
 * for the design metrics. A public lookup takes the registry lock, tries the memo of earlier
 * requests, then queries fontconfig and passes the resulting pattern to faceOf, which builds one
 * record per file and index. Registering a file empties the memo but keeps the records, so later
 * lookups still share faces already handed out.
 */
#include "platform/text/FontRegistry.h"

#include "platform/core/Text.h"
#include "platform/text/FreeTypeLibrary.h"
#include "platform/text/PangoShared.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_MULTIPLE_MASTERS_H
#include FT_TRUETYPE_TABLES_H

#include <map>
#include <mutex>
#include <tuple>

namespace platform {
namespace {

// Guards faceCache and lookupMemo. The public functions lock it and the helpers here expect it
// held; it is not recursive, so a helper that called findFace would deadlock.
std::mutex registryMutex;

// Reads what fontconfig does not carry: axes and the design metrics.
void readFreeTypeDetails(FontFace& face) {
    // Holds the FreeType lock until the function returns, so the face is both opened and closed
    // under it. registryMutex is already held here; taking the two in the opposite order elsewhere
    // could deadlock.
    FreeTypeLibrary freeType;
    FT_Face ft = nullptr;
    // The low 16 bits number the face within its file and the higher ones pick a named instance,
    // so index 0x20001 opens face 1. If opening fails, the defaults stay: 1000 units per em and
    // zero heights.
    if (FT_New_Face(freeType.handle(), face.file.c_str(), face.index & 0xffff, &ft) != 0) return;
    face.unitsPerEm = ft->units_per_EM > 0 ? ft->units_per_EM : 1000;
    face.bboxHeightUnits = double(ft->bbox.yMax) - double(ft->bbox.yMin);
    // These two heights exist from version 2 of the OS/2 table on; with an older table they stay
    // 0.
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2)); os2 && os2->version >= 2) {
        face.xHeightUnits = os2->sxHeight;
        face.capHeightUnits = os2->sCapHeight;
    }
    FT_MM_Var* mm = nullptr;
    if (FT_HAS_MULTIPLE_MASTERS(ft) && FT_Get_MM_Var(ft, &mm) == 0) {
        for (FT_UInt i = 0; i < mm->num_axis; ++i) face.axes.push_back(static_cast<std::uint32_t>(mm->axis[i].tag));
        FT_Done_MM_Var(freeType.handle(), mm);
    }
    FT_Done_Face(ft);
}

// Copies the value out, since the pattern owns the string. An empty result stands for no value,
// which is how the loops over `n` find their end.
std::string stringOf(FcPattern* p, const char* object, int n = 0) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(p, object, n, &value) != FcResultMatch || !value) return {};
    return reinterpret_cast<const char*>(value);
}

std::map<std::tuple<std::string, int>, std::shared_ptr<const FontFace>>& faceCache() {
    static std::map<std::tuple<std::string, int>, std::shared_ptr<const FontFace>> cache;
    return cache;
}

// A pattern without a file gives nullptr. What is kept is copied, so the caller may destroy the
// pattern afterwards.
std::shared_ptr<const FontFace> faceOf(FcPattern* p) {
    std::string file = stringOf(p, FC_FILE);
    if (file.empty()) return nullptr;
    int index = 0;
    FcPatternGetInteger(p, FC_INDEX, 0, &index);
    auto key = std::make_tuple(file, index);
    if (auto it = faceCache().find(key); it != faceCache().end()) return it->second;

    auto face = std::make_shared<FontFace>();
    face->file = file;
    face->index = index;
    face->family = stringOf(p, FC_FAMILY);
    face->postscriptName = stringOf(p, FC_POSTSCRIPT_NAME);
    double weight = FC_WEIGHT_REGULAR;
    if (FcPatternGetDouble(p, FC_WEIGHT, 0, &weight) != FcResultMatch) {
        int w = FC_WEIGHT_REGULAR;
        if (FcPatternGetInteger(p, FC_WEIGHT, 0, &w) == FcResultMatch) weight = w;
    }
    // Fontconfig has its own weight scale: its 80 is 400 here and its 200 is 700. Adding 0.5 makes
    // the cast round to the nearest whole number.
    face->weight = static_cast<int>(FcWeightToOpenTypeDouble(weight) + 0.5);
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(p, FC_SLANT, 0, &slant);
    // Oblique counts as italic too.
    face->italic = slant != FC_SLANT_ROMAN;
    int width = FC_WIDTH_NORMAL;
    FcPatternGetInteger(p, FC_WIDTH, 0, &width);
    face->width = width;
    readFreeTypeDetails(*face);
    faceCache()[key] = face;
    return face;
}

// FcFontMatch answers with the nearest font even when the family is absent, so callers check its
// result here. A font can carry several family names, and a match on one is enough.
bool familyMatches(FcPattern* p, std::string_view family) {
    std::string wanted = lowercased(family);
    for (int n = 0;; ++n) {
        std::string value = stringOf(p, FC_FAMILY, n);
        if (value.empty()) return false;
        if (lowercased(value) == wanted) return true;
    }
}

// FcFontMatch expects both substitutions to have been applied first. The caller destroys the
// result and still owns `pattern`, which is modified here.
FcPattern* matchPattern(FcPattern* pattern) {
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    return FcFontMatch(nullptr, pattern, &result);
}

FcPattern* familyPattern(std::string_view family, int weight, bool italic) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(std::string(family).c_str()));
    FcPatternAddDouble(pattern, FC_WEIGHT, FcWeightFromOpenTypeDouble(weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
    return pattern;
}

// The first listed face whose `object` (PostScript or full name) equals `name`.
std::shared_ptr<const FontFace> listedFace(const char* object, std::string_view name) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, object, reinterpret_cast<const FcChar8*>(std::string(name).c_str()));
    // faceOf reads the listed patterns, so a property it uses has to be named here or it would
    // fall back to its default.
    FcObjectSet* objects =
        FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_POSTSCRIPT_NAME, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_FULLNAME, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    std::shared_ptr<const FontFace> face;
    std::string wanted = lowercased(name);
    for (int i = 0; set && i < set->nfont && !face; ++i) {
        for (int n = 0;; ++n) {
            std::string value = stringOf(set->fonts[i], object, n);
            if (value.empty()) break;
            if (lowercased(value) == wanted) {
                face = faceOf(set->fonts[i]);
                break;
            }
        }
    }
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return face;
}

using LookupKey = std::tuple<std::string, int, int, bool>;
// Answers by request, nullptr included, so a missing font is searched for once. The first int
// keeps the kinds of request apart: 0 for a bare name, 1 for a family that must match, 2 for a
// substitute.
std::map<LookupKey, std::shared_ptr<const FontFace>>& lookupMemo() {
    static std::map<LookupKey, std::shared_ptr<const FontFace>> memo;
    return memo;
}

} // namespace

bool registerFontFile(const std::string& path) {
    std::lock_guard lock(registryMutex);
    if (!FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(path.c_str()))) return false;
    // A name that was missing before may be found now.
    lookupMemo().clear();
    fontSetChanged();
    return true;
}

std::shared_ptr<const FontFace> findFace(std::string_view name) {
    std::lock_guard lock(registryMutex);
    LookupKey key{std::string(name), 0, 0, false};
    if (auto it = lookupMemo().find(key); it != lookupMemo().end()) return it->second;
    std::shared_ptr<const FontFace> face;
    if (!name.empty()) {
        // Regular upright is requested, so a family name yields its face nearest to that.
        // PostScript and full names are tried only when this finds nothing.
        FcPattern* pattern = familyPattern(name, 400, false);
        FcPattern* match = matchPattern(pattern);
        if (match && familyMatches(match, name)) face = faceOf(match);
        if (match) FcPatternDestroy(match);
        FcPatternDestroy(pattern);
        if (!face) face = listedFace(FC_POSTSCRIPT_NAME, name);
        if (!face) face = listedFace(FC_FULLNAME, name);
    }
    lookupMemo()[key] = face;
    return face;
}

// The face fontconfig matches for a family, weight and slant, remembered per
// request; with `sameFamily`, nullptr when the match is another family.
static std::shared_ptr<const FontFace> matchedFace(std::string_view family, int weight, bool italic, bool sameFamily) {
    std::lock_guard lock(registryMutex);
    LookupKey key{std::string(family), sameFamily ? 1 : 2, weight, italic};
    if (auto it = lookupMemo().find(key); it != lookupMemo().end()) return it->second;
    FcPattern* pattern = familyPattern(family, weight, italic);
    FcPattern* match = matchPattern(pattern);
    std::shared_ptr<const FontFace> face;
    if (match && (!sameFamily || familyMatches(match, family))) face = faceOf(match);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    if (!face && !sameFamily) {
        // No font at all: a face without a file still lays out (Pango draws boxes).
        auto empty = std::make_shared<FontFace>();
        empty->family = std::string(family);
        face = empty;
    }
    lookupMemo()[key] = face;
    return face;
}

std::shared_ptr<const FontFace> findFace(std::string_view family, int weight, bool italic) {
    return matchedFace(family, weight, italic, true);
}

std::shared_ptr<const FontFace> substituteFace(std::string_view generic, int weight, bool italic) {
    return matchedFace(generic, weight, italic, false);
}

} // namespace platform
