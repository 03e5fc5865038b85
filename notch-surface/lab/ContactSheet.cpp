// The film's contact sheet: a header of its measures and laws over a grid of
// its pictured frames, each with its caption, its events and snaps, the top
// band of the surface's own capture and marks over the compose row.
#include "notch-surface/lab/ContactSheet.h"

#include "notch-surface/lab/FilmLab.h"
#include "notch-surface/lab/LabFile.h"
#include "platform/fs/FileOperations.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Path.h"
#include "platform/text/Font.h"
#include "platform/text/TextLayout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace notch {

namespace {

// Pixels per point. Bitmap sides, the size limits and the number of decoded picture rows are all
// derived from it, so a 400 pt wide sheet becomes 800 px wide.
constexpr double scale = 2;
constexpr double margin = 16;
// Points between neighbouring columns and rows. The row step in drawSheetPart is written as 40,
// which is the 30 pt caption band plus this gap, so changing one calls for changing the other.
constexpr double gap = 10;
constexpr int maxColumns = FilmLab::sheetColumns;

const platform::Color ground{0.09, 0.09, 0.10, 1};
const platform::Color grey{0.86, 0.86, 0.88, 1};
const platform::Color alarm{1.0, 0.36, 0.32, 1};
const platform::Color yellow{1.0, 0.82, 0.29, 1};
const platform::Color cyan{0.13, 0.83, 0.93, 0.8};
const platform::Color amber{0.96, 0.65, 0.14, 0.8};

constexpr const char* overlaysLine =
    "overlays: cyan = compose text box, amber = send disc, red line = the content mask's edge (drawn only on a frame "
    "where it crops the row). The pixels are the helper's own composite; only these marks are added.";

// A value's plain text: integers as digits, doubles in their shortest form.
std::string plain(const platform::Json& value) {
    if (value.is_number_integer() || value.is_number_unsigned()) return value.dump();
    if (value.is_number_float()) {
        char text[64];
        // to_chars writes no terminating zero, so the string is built from the start and the
        // returned end. The shortest form keeps 33.3 as "33.3" instead of padding it with digits.
        auto [end, error] = std::to_chars(text, text + sizeof text, value.get<double>());
        return error == std::errc() ? std::string(text, end) : std::string();
    }
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return {};
    return value.dump();
}

// A missing key and a null value both give empty text, so a header line still prints with a blank
// where the number would stand.
std::string v(const platform::Json& summary, const char* key) {
    auto found = summary.find(key);
    return found == summary.end() ? std::string() : plain(*found);
}

// The format must consume exactly one double. Text longer than 63 characters is cut by snprintf.
std::string printf1(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A missing key and a value that is not a number look the same to the caller, which picks its own
// default or skips the item.
std::optional<double> numberAt(const platform::Json& record, const char* key) {
    auto found = record.find(key);
    if (found == record.end() || !found->is_number()) return std::nullopt;
    return found->get<double>();
}

// All four numbers must be present: a rectangle lacking one of them gives nothing, so no mark is
// drawn from a half-filled record.
std::optional<platform::Rect> rectAt(const platform::Json& facts, const char* key) {
    auto found = facts.find(key);
    if (found == facts.end() || !found->is_object()) return std::nullopt;
    auto x = numberAt(*found, "x"), y = numberAt(*found, "y"), w = numberAt(*found, "w"), h = numberAt(*found, "h");
    if (!x || !y || !w || !h) return std::nullopt;
    return platform::Rect{*x, *y, *w, *h};
}

void text(platform::GraphicsContext& context, const std::string& line, const platform::Font& font, const platform::Color& color,
          platform::Point at) {
    platform::TextAttributes attributes;
    attributes.font = font;
    attributes.foreground = color;
    platform::TextLayout(platform::AttributedString(line, attributes), 0).draw(context, at);
}

// Alpha and crop are passed in, not read again, so the caption shows the very numbers that
// drawCell used to choose its colour. A cell with negative k is captioned "before" in place of a
// time; a full line reads like "t  133.3ms  α 1.00  crop 0.0  h 212.0  rows 1". Without a bar
// object the height prints as 0.0, and without composeRows the row count prints as 1.
std::string caption(const FilmLab::Cell& cell, double alpha, double crop) {
    const platform::Json& facts = cell.facts;
    std::string line = cell.k < 0 ? "before" : printf1("t %6.1fms", numberAt(facts, "tMs").value_or(0));
    line += "  α " + printf1("%.2f", alpha);
    line += "  crop " + printf1("%.1f", crop);
    double barH = 0;
    if (auto bar = facts.find("bar"); bar != facts.end() && bar->is_object()) barH = numberAt(*bar, "h").value_or(0);
    line += "  h " + printf1("%.1f", barH);
    auto rows = facts.find("composeRows");
    line += "  rows " + (rows == facts.end() ? std::string("1") : plain(*rows));
    // The reader's position is added only for a frame that recorded a numeric scroll offset:
    // offset 40 of a travel of 120 reads "y 40/120".
    if (auto y = numberAt(facts, "replyScrollY")) {
        char reader[96];
        std::snprintf(reader, sizeof reader, "  y %.0f/%.0f", *y, numberAt(facts, "replyTravel").value_or(0));
        line += reader;
    }
    return line;
}

struct EventLine {
    std::string text;
    bool snapped = false;
};

// Builds the second line of a cell: the event captions first, then the snaps, either part left out
// when it has nothing to show. Events that are not strings are skipped.
EventLine eventLine(const platform::Json& facts) {
    std::vector<std::string> parts;
    auto events = facts.find("events");
    if (events != facts.end() && events->is_array() && !events->empty()) {
        std::string joined;
        for (const auto& event : *events) {
            if (!event.is_string()) continue;
            joined += (joined.empty() ? "" : " · ") + event.get<std::string>();
        }
        parts.push_back("▸ " + joined);
    }
    std::string snaps;
    for (const auto& [word, key] : std::initializer_list<std::pair<const char*, const char*>>{{"bar", "barJumpPt"},
                                                                                              {"row", "rowJumpPt"},
                                                                                              {"disc", "discJumpPt"},
                                                                                              {"text", "textJumpPt"},
                                                                                              {"reader", "readerJumpPt"}}) {
        auto value = numberAt(facts, key);
        // Jumps of 0.01 pt or less count as standing still. The negated comparison also drops a
        // NaN, which a plain "<= 0.01" test would let through.
        if (!value || !(*value > 0.01)) continue;
        snaps += (snaps.empty() ? "" : ", ") + std::string(word) + " " + printf1("%.1f", *value) + "pt";
    }
    if (!snaps.empty()) parts.push_back("SNAP " + snaps);
    // Only a snap sets the flag, so a frame that merely has events keeps its yellow line while one
    // with a jump turns red.
    EventLine line{{}, !snaps.empty()};
    for (const auto& part : parts) line.text += (line.text.empty() ? "" : "  ·  ") + part;
    return line;
}

// Mark rectangles are in the capture's coordinates: cropX shifts them into the cell and 30 skips
// the two text lines. The half-point inset keeps a 1 pt stroke inside the rectangle. With the cell
// at x 16, cropX 10 and a mark at 40 that is 100 wide, the path runs from 46.5 to 145.5 and the
// stroke covers 46 to 146.
void strokeMark(platform::GraphicsContext& context, const platform::Rect& mark, double x, double y, double cropX,
                const platform::Color& color) {
    platform::Path path;
    path.addRect({x + mark.x - cropX + 0.5, y + 30 + mark.y + 0.5, mark.width - 1, mark.height - 1});
    context.stroke(path, color, 1);
}

// Lays a cell out downwards from `at`: the caption at +2, events and snaps at +15, the picture at
// +30. sheetHeight and strokeMark rely on the same 30 pt offset.
void drawCell(platform::GraphicsContext& context, const FilmLab::Cell& cell, const platform::Rect& crop, platform::Point at) {
    const platform::Json& facts = cell.facts;
    const double x = at.x, y = at.y;
    // A frame that recorded no alpha or crop counts as fully opaque and uncropped, so missing
    // facts alone do not turn its caption red.
    const double alpha = numberAt(facts, "alpha").value_or(1);
    const double depth = numberAt(facts, "crop").value_or(0);
    // The tolerances keep rounding noise from raising the alarm: alpha 0.9995 stays grey, 0.99
    // turns red. For rowMissing the key's presence is enough, whatever its value.
    const bool faded = alpha < 0.999 || depth > 0.01 || facts.contains("rowMissing");
    text(context, caption(cell, alpha, depth), platform::Font::monospacedSystem(10), faded ? alarm : grey, {x, y + 2});

    const EventLine events = eventLine(facts);
    if (!events.text.empty()) {
        text(context, events.text, platform::Font::monospacedSystem(9.5), events.snapped ? alarm : yellow, {x, y + 15});
    }

    // Only the band from the window's top is shown, so only its rows are decoded.
    if (auto image = platform::Image::decodePngTop(cell.png, static_cast<int>(std::ceil(scale * crop.height)))) {
        // The capture keeps its own size, whatever the window measured at the film's end.
        image->setSize({image->pixelWidth() / scale, image->pixelHeight() / scale});
        // Source and destination have the same size in points, so the picture is not stretched;
        // the source begins at crop.x and at the capture's top edge. For a crop 200 pt high, 400
        // pixel rows were asked for above. If decoding gives no image, the cell keeps its caption
        // and marks without a picture.
        context.drawImage(*image, {x, y + 30, crop.width, crop.height}, {crop.x, 0, crop.width, crop.height});
    }

    // Marks are stroked after the picture, otherwise it would cover them. A frame without the
    // matching rectangle gets no mark.
    if (auto box = rectAt(facts, "composeBox")) strokeMark(context, *box, x, y, crop.x, cyan);
    if (auto disc = rectAt(facts, "sendDisc")) strokeMark(context, *disc, x, y, crop.x, amber);
    auto clipH = numberAt(facts, "clipH");
    // The edge is drawn across the full cell width, and needs both a crop above the caption's own
    // threshold and a recorded clipH.
    if (depth > 0.01 && clipH) {
        platform::Path edge;
        edge.moveTo({x, y + 30 + *clipH});
        edge.lineTo({x + crop.width, y + 30 + *clipH});
        context.stroke(edge, alarm, 1);
    }
}

} // namespace

bool sheetLawsHold(const platform::Json& summary) {
    auto law = summary.find("law");
    if (law == summary.end() || !law->is_object() || law->empty()) return false;
    for (const auto& [name, verdict] : law->items()) {
        // A verdict that is not a boolean counts as failed, so a law recorded as 1 or "yes" does
        // not pass.
        if (!verdict.is_boolean() || !verdict.get<bool>()) return false;
    }
    return true;
}

// Lists the laws recorded as false. Verdicts of another type are left out here although
// sheetLawsHold rejects them, and a missing law object gives an empty list too, so an empty result
// does not prove that the laws hold.
std::vector<std::string> sheetBrokenLaws(const platform::Json& summary) {
    std::vector<std::string> broken;
    auto law = summary.find("law");
    if (law == summary.end() || !law->is_object()) return broken;
    for (const auto& [name, verdict] : law->items()) {
        if (verdict.is_boolean() && !verdict.get<bool>()) broken.push_back(name);
    }
    // Sorted by name so that the printed verdict does not depend on the order in which the laws
    // were stored.
    std::sort(broken.begin(), broken.end());
    return broken;
}

// Numbers are printed as the summary holds them, without rounding here, so their precision is
// decided where the summary is made.
std::string sheetMeasuresLine(const platform::Json& s) {
    return "dt 1/120s  ·  cells: settled start, every event frame, every 33.3ms of motion, last frame  ·  min α " +
           v(s, "minAlpha") + " (content " + v(s, "minContentAlpha") + ", inline " + v(s, "minInlineAlpha") + ", view " +
           v(s, "minViewAlpha") + ")  ·  blank " + v(s, "blankMs") + "ms  ·  max crop " + v(s, "maxCrop") + "pt for " +
           v(s, "cropMs") + "ms (" + v(s, "maxVisibleCrop") + "pt for " + v(s, "visibleCropMs") +
           "ms while visible)  ·  max bar step " + v(s, "maxBarStepPt") + "pt/frame";
}

std::string sheetSnapsLine(const platform::Json& s) {
    auto lost = s.find("focusLostMs");
    // Focus reads as kept only when focusLostMs is present and null; any number is printed as the
    // moment it was lost.
    const std::string focus = lost != s.end() && lost->is_null() ? "focus kept" : "focus lost at " + v(s, "focusLostMs") + "ms";
    std::string verdict = "HOLDS";
    if (!sheetLawsHold(s)) {
        verdict = "BROKEN (";
        const auto broken = sheetBrokenLaws(s);
        for (std::size_t i = 0; i < broken.size(); ++i) verdict += (i ? ", " : "") + broken[i];
        verdict += ")";
    }
    return "snaps: bar " + v(s, "barJumps") + " (max " + v(s, "maxBarJumpPt") + "pt), row " + v(s, "rowJumps") + " (max " +
           v(s, "maxRowJumpPt") + "pt), disc " + v(s, "discJumps") + " (max " + v(s, "maxDiscJumpPt") + "pt), text " +
           v(s, "textJumps") + " (max " + v(s, "maxTextJumpPt") + "pt), reader " + v(s, "readerJumps") + " (max " +
           v(s, "maxReaderJumpPt") + "pt)  ·  row missing on " + v(s, "rowMissingFrames") + " frames  ·  editor: rebuilt " +
           v(s, "rowRebuilds") + "×, " + focus + ", clicked back in " + v(s, "refocusClicks") + "×  ·  law " + verdict;
}

namespace {

// The largest bitmap a sheet is drawn into: the side the pictures of this
// system are read back at, and a pixel budget. A film with more rows than fit
// is split into numbered sheets.
constexpr double maxSidePx = platform::Image::maxSide;
// The budget is 67,108,864 pixels, so it can bind before the side limit does: a sheet 4000 px wide
// may be at most 16,777 px high.
constexpr double maxSheetPixels = 64.0 * 1024 * 1024;

// The 118 is the 102 pt above the grid plus 16 below it. Gaps lie between rows, hence one fewer
// than rows: three rows of 200 pt cells need 118 + 690 + 20 = 828 pt.
double sheetHeight(int rows, double cellH) { return 118 + rows * (cellH + 30) + (rows - 1) * gap; }

// Rounds exactly as drawSheetPart does when it makes the bitmap, so the size tested is the size
// allocated. A NaN side fails the first comparisons and does not fit.
bool fits(double sheetW, double sheetH) {
    const double pxW = std::round(scale * sheetW), pxH = std::round(scale * sheetH);
    return pxW >= 1 && pxH >= 1 && pxW <= maxSidePx && pxH <= maxSidePx && pxW * pxH <= maxSheetPixels;
}

// Sheet `index` (from 0) of a film's sheets: the first keeps the film's name,
// the later ones take their number before the extension ("name.2.png").
std::string sheetPath(const std::string& path, int index) {
    if (index == 0) return path;
    const std::string number = "." + std::to_string(index + 1);
    const auto dot = path.rfind('.');
    const auto slash = path.rfind('/');
    // A dot before the last slash belongs to a folder, not to an extension: the second sheet of
    // "a.b/film" is "a.b/film.2", not "a.2.b/film".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + number;
    return path.substr(0, dot) + number + path.substr(dot);
}

// One sheet's share of the film: `first` and `count` select a run of cells. `film` is the plain
// name used in failure messages, while `title` is the heading and may carry the sheet's number.
struct SheetPart {
    std::string film;
    std::string title;
    int first = 0;
    int count = 0;
    int cols = 1;
};

// Draws one run of cells under the full header and returns the encoded PNG. Each stage that can
// fail reports under the film's name: size, bitmap, context, encoding.
std::string drawSheetPart(const std::vector<FilmLab::Cell>& cells, const SheetPart& part, const platform::Rect& crop,
                          const platform::Json& summary) {
    // Division rounded up, so a partly filled last row still gets its height: 10 cells in 4
    // columns make 3 rows.
    const int rows = (part.count + part.cols - 1) / part.cols;
    const double cellW = crop.width, cellH = crop.height;
    const double sheetW = 2 * margin + part.cols * cellW + (part.cols - 1) * gap;
    const double sheetH = sheetHeight(rows, cellH);
    if (!fits(sheetW, sheetH)) FilmLab::fail(part.film + ": the contact sheet's bitmap could not be allocated");
    platform::Bitmap sheet(static_cast<int>(std::round(scale * sheetW)), static_cast<int>(std::round(scale * sheetH)));
    if (!sheet.isUsable()) FilmLab::fail(part.film + ": the contact sheet's bitmap could not be allocated");
    {
        // The context has a block of its own, so it is destroyed before the bitmap is encoded
        // below.
        platform::GraphicsContext context(sheet, scale);
        if (!context.isUsable()) FilmLab::fail(part.film + ": the contact sheet's context could not be made");
        context.save();
        context.fillRect({0, 0, sheetW, sheetH}, ground);

        std::string head = part.title;
        auto label = summary.find("label");
        if (label != summary.end() && label->is_string() && !label->get<std::string>().empty()) {
            head += "  ·  " + label->get<std::string>();
        }
        // The film's verdict colours both measure lines; the heading stays grey either way.
        const platform::Color verdict = sheetLawsHold(summary) ? grey : alarm;
        text(context, head, platform::Font::monospacedSystem(15, platform::FontWeight::semibold), grey, {margin, 16});
        text(context, sheetMeasuresLine(summary), platform::Font::monospacedSystem(10.5), verdict, {margin, 38});
        text(context, sheetSnapsLine(summary), platform::Font::monospacedSystem(10.5), verdict, {margin, 53});
        text(context, overlaysLine, platform::Font::monospacedSystem(10), grey.withAlpha(0.6), {margin, 71});

        for (int i = 0; i < part.count; ++i) {
            // Cells fill row by row, counted from the sheet's own start: with 4 columns, i = 5
            // lands in column 1 of row 1, while `part.first` picks the matching cell of the film.
            const int col = i % part.cols, row = i / part.cols;
            drawCell(context, cells[static_cast<std::size_t>(part.first + i)], crop,
                     {margin + col * (cellW + gap), 102 + row * (cellH + 40)});
        }
        context.restore();
    }
    auto png = sheet.pngData();
    if (!png) FilmLab::fail(part.film + ": the contact sheet could not be encoded");
    return std::move(*png);
}

} // namespace

void FilmLab::writeSheet(const std::vector<Cell>& cells, const platform::Rect& crop, double winW, double winH,
                         const std::string& title, const platform::Json& summary, const std::string& path) {
    const auto sheets = sheetFiles(cells, crop, winW, winH, title, summary, path);
    writeFilmFiles(sheets, path, sheets.size());
}

// `sheets` is passed apart from the files because it is the count that sheetsBeyond measures the
// folder against; it need not equal files.size().
void FilmLab::writeFilmFiles(const std::vector<LabFileBytes>& files, const std::string& sheetPath, std::size_t sheets) {
    if (auto failure = writeLabFiles(files, sheetsBeyond(sheetPath, sheets))) {
        fail("cannot write " + failure->path + ": " + failure->error);
    }
}

// Finds files in the sheet's folder that are named like this film's sheets but numbered past the
// current count. With "film.png" and 2 sheets, "film.3.png" is listed while "film.2.png" and
// "film.02.png" are not. With 0 sheets the unnumbered first one is listed as well.
std::vector<std::string> FilmLab::sheetsBeyond(const std::string& sheetPath, std::size_t sheets) {
    const std::string folder = platform::parentPath(sheetPath);
    const std::string first = platform::lastComponent(sheetPath);
    // The dot is searched in the last path component only, so dots in folder names cannot split
    // the name in the wrong place.
    const auto dot = first.rfind('.');
    const std::string stem = dot == std::string::npos ? first : first.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : first.substr(dot);
    std::vector<std::string> beyond;
    auto names = platform::folderEntries(folder);
    // A folder that cannot be listed yields an empty result, not a failure.
    if (!names.ok()) return beyond;
    for (const auto& name : names.value()) {
        if (name == first) {
            if (sheets == 0) beyond.push_back(sheetPath);
            continue;
        }
        // "<stem>.<number>.<extension>", the number as `sheetPath` writes it: 2 or more, no leading zero.
        if (name.size() <= stem.size() + 1 + extension.size() || !name.starts_with(stem + ".") || !name.ends_with(extension)) {
            continue;
        }
        // The length test above leaves at least one character between stem and extension, so the
        // view is not empty and `front()` below has something to read.
        const std::string_view digits =
            std::string_view(name).substr(stem.size() + 1, name.size() - stem.size() - 1 - extension.size());
        std::size_t number = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        // The whole middle part must be a number: "2a" stops early, "02" has a leading zero, 1 is
        // never written as a suffix, and a value too large for size_t comes back as an error.
        if (error != std::errc() || end != digits.data() + digits.size() || digits.front() == '0' || number < 2) continue;
        if (number > sheets) beyond.push_back(platform::joinPath(folder, name));
    }
    return beyond;
}

// Splits a film into as many sheets as its size needs: it fixes the columns, finds how many rows
// one bitmap holds, then draws consecutive runs of cells. The first path is `path` itself and the
// later ones are numbered.
std::vector<LabFileBytes> FilmLab::sheetFiles(const std::vector<Cell>& cells, const platform::Rect& crop, double, double,
                                              const std::string& title, const platform::Json& summary, const std::string& path) {
    if (cells.empty()) fail(title + ": not one frame could be captured");
    const int n = static_cast<int>(cells.size());
    // A film with fewer cells than the column limit gets a narrower sheet instead of empty
    // columns.
    const int cols = std::min(n, maxColumns);
    const int rows = (n + cols - 1) / cols;
    const double sheetW = 2 * margin + cols * crop.width + (cols - 1) * gap;
    // As many rows a sheet as its bitmap holds; a row that fits nowhere cannot be drawn.
    int rowsPerSheet = rows;
    if (!fits(sheetW, sheetHeight(rows, crop.height))) {
        const double pxW = std::max(std::round(scale * sheetW), 1.0);
        // The height left for this width, in points: the smaller of the side limit and what the
        // pixel budget allows, divided by the scale.
        const double tallest = std::min(maxSidePx, maxSheetPixels / pxW) / scale;
        const double perRow = crop.height + 30 + gap;
        // Solves sheetHeight for the row count; the added gap makes up for the last row having
        // none after it. With 2000 pt available and 200 pt cells, (2000 - 118 + 10) / 240 gives 7
        // rows, 1788 pt high, while 8 would need 2028. The loop after it removes rows if pixel
        // rounding still overshoots. At least one row is kept, and drawSheetPart fails if even
        // that does not fit.
        rowsPerSheet = static_cast<int>(std::clamp(std::floor((tallest - 118 + gap) / perRow), 1.0, double(rows)));
        while (rowsPerSheet > 1 && !fits(sheetW, sheetHeight(rowsPerSheet, crop.height))) --rowsPerSheet;
    }
    const int perSheet = rowsPerSheet * cols;
    // Rounded up again: 50 cells at 28 a sheet make 2 sheets, the second holding the remaining 22.
    const int sheets = (n + perSheet - 1) / perSheet;
    std::vector<LabFileBytes> files;
    for (int s = 0; s < sheets; ++s) {
        SheetPart part;
        part.film = title;
        part.title = sheets == 1 ? title : title + "  ·  sheet " + std::to_string(s + 1) + " of " + std::to_string(sheets);
        part.first = s * perSheet;
        part.count = std::min(perSheet, n - part.first);
        part.cols = cols;
        files.push_back({sheetPath(path, s), drawSheetPart(cells, part, crop, summary)});
    }
    return files;
}

} // namespace notch
