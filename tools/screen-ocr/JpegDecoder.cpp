#include "tools/screen-ocr/JpegDecoder.h"

#include "tools/screen-ocr/BoxDownscaler.h"
#include "tools/screen-ocr/ImageOrientation.h"

// jpeglib.h needs the standard C declarations first.
#include <cstddef>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <string_view>
#include <vector>

namespace tools {

namespace {

struct JpegErrors {
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
    bool fileEnded = false;   // the file ended before its end-of-image marker
    bool dataMissing = false; // a scan needed data it did not have
};

// Everything a decode touches lives here, outside the frames the error jump
// leaves, so that nothing is skipped when it is taken.
struct JpegJob;

// The library's progress hook and the job it watches.
struct JpegProgress {
    jpeg_progress_mgr manager{};
    JpegJob* job = nullptr;
};

struct JpegJob {
    JpegProgress progress;
    OutOfTime outOfTime;
    std::FILE* file = nullptr;
    int maxEdge = 0;
    std::int64_t maxPixels = 0;
    jpeg_decompress_struct info{};
    JpegErrors errors;
    bool refused = false;
    int orientation = 1;
    std::vector<JSAMPLE> row;
    std::vector<std::uint8_t> rgb;
    std::optional<BoxDownscaler> scaler;
};

extern "C" void stopJpegOnError(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }

// Called while scans are read and rows decoded: a file of too many scans, or a
// budget spent, ends the decode through the error jump.
extern "C" void watchJpegProgress(j_common_ptr info) {
    JpegJob* job = reinterpret_cast<JpegProgress*>(info->progress)->job;
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > MAX_JPEG_SCANS || spent(job->outOfTime)) std::longjmp(job->errors.jump, 1);
}

// The library fills in what a file that ends early lacks with grey, and only
// warns; the warnings tell a cut-off picture from one that lacks no more than its
// closing marker.
extern "C" void noteJpegMessage(j_common_ptr info, int level) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    if (level >= 0) return;
    if (errors->manager.msg_code == JWRN_JPEG_EOF) errors->fileEnded = true;
    if (errors->manager.msg_code == JWRN_HIT_MARKER) errors->dataMissing = true;
}

// Whether the picture is not all the file's own: it ended while a scan still
// needed data, or, spread over several scans, it ended early at all (whole later
// scans may be missing).
bool cutOff(JpegJob& job) { return job.errors.fileEnded && (job.errors.dataMissing || jpeg_has_multiple_scans(&job.info)); }

int orientationOf(const jpeg_decompress_struct& info) {
    constexpr std::string_view exifHeader("Exif\0\0", 6);
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
        std::string_view data(reinterpret_cast<const char*>(marker->data), marker->data_length);
        if (marker->marker == JPEG_APP0 + 1 && data.starts_with(exifHeader))
            return exifOrientation(data.substr(exifHeader.size()));
    }
    return 1;
}

// The largest reduction the decoder offers (1/8 at most) that still gives at
// least `target` pixels each way.
int reductionFor(const jpeg_decompress_struct& info, PixelSize target) {
    for (int denominator : {8, 4, 2}) {
        auto scaled = [&](JDIMENSION edge) { return static_cast<int>((edge + denominator - 1) / denominator); };
        if (scaled(info.image_width) >= target.width && scaled(info.image_height) >= target.height) return denominator;
    }
    return 1;
}

// One decoded row as red, green and blue, whatever the file's colours.
const std::uint8_t* rgbRow(JpegJob& job) {
    const auto width = static_cast<std::size_t>(job.info.output_width);
    if (job.info.out_color_space == JCS_RGB) return job.row.data();
    for (std::size_t x = 0; x < width; ++x) {
        std::uint8_t* out = &job.rgb[x * 3];
        if (job.info.out_color_space == JCS_GRAYSCALE) {
            out[0] = out[1] = out[2] = job.row[x];
            continue;
        }
        // Four-colour files; those written with the Adobe marker store their inks inverted.
        const JSAMPLE* ink = &job.row[x * 4];
        for (int c = 0; c < 3; ++c) {
            unsigned value = job.info.saw_Adobe_marker ? ink[c] * ink[3] : (255u - ink[c]) * (255u - ink[3]);
            out[c] = static_cast<std::uint8_t>(value / 255);
        }
    }
    return job.rgb.data();
}

// Reads the picture into `job.scaler`; the library's errors jump out of it.
void readPicture(JpegJob& job) {
    jpeg_decompress_struct& info = job.info;
    jpeg_stdio_src(&info, job.file);
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    if (info.image_width == 0 || info.image_height == 0 ||
        static_cast<std::int64_t>(info.image_width) * info.image_height > job.maxPixels) {
        job.refused = true;
        return;
    }
    job.orientation = orientationOf(info);
    auto width = static_cast<int>(info.image_width);
    auto height = static_cast<int>(info.image_height);
    PixelSize target = boundedSize(width, height, job.maxEdge);

    switch (info.jpeg_color_space) {
    case JCS_GRAYSCALE: info.out_color_space = JCS_GRAYSCALE; break;
    case JCS_CMYK:
    case JCS_YCCK: info.out_color_space = JCS_CMYK; break;
    default: info.out_color_space = JCS_RGB; break;
    }
    info.scale_num = 1;
    info.scale_denom = static_cast<unsigned>(reductionFor(info, target));
    jpeg_start_decompress(&info);

    auto decodedWidth = static_cast<int>(info.output_width);
    auto decodedHeight = static_cast<int>(info.output_height);
    job.row.resize(static_cast<std::size_t>(info.output_width) * static_cast<std::size_t>(info.output_components));
    job.rgb.resize(static_cast<std::size_t>(info.output_width) * 3);
    job.scaler.emplace(PixelSize{decodedWidth, decodedHeight}, target);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {job.row.data()};
        if (jpeg_read_scanlines(&info, rows, 1) != 1 || cutOff(job)) {
            job.refused = true;
            return;
        }
        job.scaler->addRow(rgbRow(job), 3);
    }
}

bool readGuarded(JpegJob& job) {
    if (setjmp(job.errors.jump)) return false;
    readPicture(job);
    return true;
}

} // namespace

std::optional<DecodedImage> decodeJpeg(std::FILE* file, int maxEdge, std::int64_t maxPixels, const OutOfTime& outOfTime) {
    JpegJob job;
    job.outOfTime = outOfTime;
    job.file = file;
    job.maxEdge = maxEdge;
    job.maxPixels = maxPixels;
    job.info.err = jpeg_std_error(&job.errors.manager);
    job.errors.manager.error_exit = stopJpegOnError;
    job.errors.manager.emit_message = noteJpegMessage;
    jpeg_create_decompress(&job.info);
    // After the creation, which clears every field but the error handler.
    job.progress.manager.progress_monitor = watchJpegProgress;
    job.progress.job = &job;
    job.info.progress = &job.progress.manager;
    bool read = readGuarded(job);
    jpeg_destroy_decompress(&job.info);
    if (!read || job.refused || !job.scaler) return std::nullopt;
    return oriented(job.scaler->take(), job.orientation);
}

} // namespace tools
