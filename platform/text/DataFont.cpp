/*
 * Turns the bytes of a font file into one FreeType face shared by a HarfBuzz font for shaping and
 * a cairo font face for drawing. fromFile and system only find the bytes; fromData checks them and
 * builds both. The face and its bytes sit in a holder that cairo's user data owns, while the State
 * shared by copies owns one reference to each of the two fonts.
 */
#include "platform/text/DataFont.h"

#include "platform/text/Font.h"
#include "platform/text/FreeTypeLibrary.h"

#include <cairo-ft.h>
#include <cmath>
#include <fstream>
#include <hb-ft.h>
#include <hb.h>
#include <iterator>
#include <sstream>

namespace platform {

namespace {

// The face and the bytes it reads from live as long as cairo keeps the font
// face, which may outlast every DataFont through cairo's caches.
struct FaceHolder {
    // FreeType reads a memory face straight from this buffer without copying it, so the string
    // must stay unchanged and in place until the face is done.
    std::string bytes;
    FT_Face face = nullptr;
};

// Cairo tells user data apart by the key's address, so its contents do not matter.
const cairo_user_data_key_t holderKey{};

void releaseHolder(void* data) {
    auto* holder = static_cast<FaceHolder*>(data);
    FreeTypeLibrary freeType;
    // The face goes before the bytes it reads from.
    FT_Done_Face(holder->face);
    delete holder;
}

} // namespace

struct DataFont::State {
    double size = 0;
    cairo_font_face_t* cairo = nullptr;
    hb_font_t* hb = nullptr;

    // The shaper's reference to the face must go first: dropping the last cairo reference runs
    // releaseHolder, which deletes the bytes.
    ~State() {
        if (hb) hb_font_destroy(hb);
        if (cairo) cairo_font_face_destroy(cairo);
    }
};

std::optional<DataFont> DataFont::fromData(std::string bytes, double size) {
    // Writing the test as !(size > 0) also turns NaN away, which size <= 0 would let through.
    if (!(size > 0) || !std::isfinite(size) || bytes.empty()) return std::nullopt;
    auto holder = std::make_unique<FaceHolder>();
    holder->bytes = std::move(bytes);
    auto state = std::make_shared<State>();
    state->size = size;
    {
        FreeTypeLibrary freeType;
        if (!freeType.handle()) return std::nullopt;
        const auto* data = reinterpret_cast<const FT_Byte*>(holder->bytes.data());
        if (FT_New_Memory_Face(freeType.handle(), data, FT_Long(holder->bytes.size()), 0, &holder->face) != 0) {
            return std::nullopt;
        }
        if (!FT_IS_SCALABLE(holder->face)) {
            FT_Done_Face(holder->face);
            return std::nullopt;
        }
        // One unit of the shaper's positions is 1/64 point.
        FT_Set_Char_Size(holder->face, 0, FT_F26Dot6(std::lround(size * 64)), 72, 72);
        // HarfBuzz takes its scale from the face's current size, so the size is set before this:
        // 12.5 points becomes 800 units. It also takes its own reference to the face.
        state->hb = hb_ft_font_create_referenced(holder->face);
    }
    FT_Face face = holder->face;
    state->cairo = cairo_ft_font_face_create_for_ft_face(face, 0);
    if (cairo_font_face_set_user_data(state->cairo, &holderKey, holder.get(), releaseHolder) != CAIRO_STATUS_SUCCESS) {
        // The state's release will not free the face then; keep the holder ours.
        hb_font_destroy(state->hb);
        // Cleared so that the state's destructor does not destroy it a second time.
        state->hb = nullptr;
        cairo_font_face_destroy(state->cairo);
        state->cairo = nullptr;
        FreeTypeLibrary freeType;
        FT_Done_Face(face);
        return std::nullopt;
    }
    // From here cairo frees the holder through releaseHolder.
    holder.release();
    return DataFont(std::move(state));
}

std::optional<DataFont> DataFont::fromFile(const std::string& path, double size) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    // An empty file leaves an empty string, which fromData refuses.
    bytes << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return fromData(std::move(bytes).str(), size);
}

// The temporary Font lives to the end of the full expression, so the file name stays valid through
// the call.
std::optional<DataFont> DataFont::system(double size) { return fromFile(Font::system(size).face().file, size); }

// The pointers handed out below carry no new reference; they hold only while some copy of this
// DataFont does.
double DataFont::pointSize() const { return state_->size; }
cairo_font_face_t* DataFont::cairoFace() const { return state_->cairo; }
hb_font_t* DataFont::shaper() const { return state_->hb; }

} // namespace platform
