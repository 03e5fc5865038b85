#pragma once

#include <memory>
#include <optional>
#include <string>

typedef struct _cairo_font_face cairo_font_face_t;
typedef struct hb_font_t hb_font_t;

namespace platform {

// A font made from the bytes of a font file at a point size, outside the
// installed and registered fonts: nothing of it reaches the font lookup of the
// rest of the process. A value; copies share the face.
class DataFont {
public:
    // nullopt when the bytes are not a font, or the size is not a positive number.
    static std::optional<DataFont> fromData(std::string bytes, double size);
    // Reads the file afresh; nullopt when it cannot be read or is not a font.
    static std::optional<DataFont> fromFile(const std::string& path, double size);
    // The system interface font's file at that size.
    static std::optional<DataFont> system(double size);

    double pointSize() const;

    // For the text module's drawing.
    cairo_font_face_t* cairoFace() const;
    hb_font_t* shaper() const;

private:
    struct State;
    explicit DataFont(std::shared_ptr<const State> state) : state_(std::move(state)) {}
    std::shared_ptr<const State> state_;
};

} // namespace platform
