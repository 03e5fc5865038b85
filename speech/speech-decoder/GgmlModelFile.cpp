/*
 * Walks a ggml model file from start to end without loading it. One Reader passes through the
 * header, the mel filters, the vocabulary and the tensors in the order they lie in the file, so
 * each step has to leave it exactly at the start of the next part. Lengths taken from the file are
 * checked before they move the position, and the first failed check ends the walk. Payloads are
 * seeked over, so their contents are not judged.
 */
#include "speech/speech-decoder/GgmlModelFile.h"

#include <ggml.h>

#include <cstdint>
#include <cstring>
#include <fstream>

namespace speech {

namespace {

constexpr std::uint32_t ggmlMagic = 0x67676d6c;
constexpr std::int32_t sizeLimit = 1 << 24;
// whisper.cpp logs a tensor name it does not know into a line of 1,024 bytes and
// fails on a longer one; its own names are below 50 bytes.
constexpr std::int32_t maxTensorName = 256;

// Keeps its own count of the bytes passed. Both ways forward compare with remaining() first, so
// offset_ never exceeds size_ and the unsigned subtraction cannot wrap.
class Reader {
public:
    explicit Reader(const std::string& path) : file_(path, std::ios::binary) {
        if (!file_) return;
        file_.seekg(0, std::ios::end);
        size_ = static_cast<std::uint64_t>(file_.tellg());
        file_.seekg(0);
    }
    bool opened() const { return static_cast<bool>(file_); }
    std::uint64_t remaining() const { return size_ - offset_; }

    bool int32(std::int32_t& value) {
        if (remaining() < 4 || !file_.read(reinterpret_cast<char*>(&value), 4)) return false;
        offset_ += 4;
        return true;
    }
    bool skip(std::uint64_t bytes) {
        // Seeking a file stream beyond its end does not fail by itself, so this comparison is what
        // detects a payload that was cut short.
        if (remaining() < bytes) return false;
        offset_ += bytes;
        file_.seekg(static_cast<std::streamoff>(offset_));
        return static_cast<bool>(file_);
    }

private:
    std::ifstream file_;
    std::uint64_t size_ = 0;
    std::uint64_t offset_ = 0;
};

bool inRange(std::int32_t value, std::int32_t low, std::int32_t high) { return value >= low && value <= high; }

bool readHeader(Reader& in) {
    std::int32_t magic = 0;
    if (!in.int32(magic) || static_cast<std::uint32_t>(magic) != ggmlMagic) return false;
    std::int32_t value = 0;
    for (int i = 0; i < 10; ++i) { // vocabulary, audio and text sizes, mel count
        if (!in.int32(value) || !inRange(value, 1, sizeLimit)) return false;
    }
    // Unlike the ten sizes before it, this value may be 0.
    return in.int32(value) && value >= 0; // ftype
}

bool readMelFilters(Reader& in) {
    std::int32_t mels = 0, ffts = 0;
    if (!in.int32(mels) || !in.int32(ffts) || !inRange(mels, 1, 4096) || !inRange(ffts, 1, 65536)) return false;
    // With 80 mels and 201 ffts this passes over 80 * 201 * 4 = 64,320 bytes.
    return in.skip(std::uint64_t(mels) * std::uint64_t(ffts) * sizeof(float));
}

bool readVocabulary(Reader& in) {
    std::int32_t count = 0;
    if (!in.int32(count) || !inRange(count, 0, sizeLimit)) return false;
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t length = 0;
        // A length of 0 is accepted. A negative one has to be refused before the cast, which would
        // turn it into a huge unsigned number.
        if (!in.int32(length) || length < 0 || !in.skip(std::uint64_t(length))) return false;
    }
    return true;
}

bool readTensor(Reader& in) {
    std::int32_t dims = 0, nameLength = 0, type = 0;
    if (!in.int32(dims) || !in.int32(nameLength) || !in.int32(type)) return false;
    // The type has to be within ggml's enumeration before it is handed to the library's size
    // functions below.
    if (!inRange(dims, 1, 4) || !inRange(nameLength, 1, maxTensorName) || !inRange(type, 0, GGML_TYPE_COUNT - 1)) return false;
    std::uint64_t elements = 1;
    for (std::int32_t i = 0; i < dims; ++i) {
        std::int32_t extent = 0;
        if (!in.int32(extent) || extent < 1) return false;
        elements *= std::uint64_t(extent);
        // Checked after every factor: both factors are then below 2^31, so the 64-bit product
        // cannot overflow.
        if (elements > std::uint64_t(INT32_MAX)) return false;
    }
    auto ggmlType = static_cast<ggml_type>(type);
    std::uint64_t blockSize = static_cast<std::uint64_t>(ggml_blck_size(ggmlType));
    std::uint64_t typeSize = ggml_type_size(ggmlType);
    if (blockSize == 0 || typeSize == 0 || elements % blockSize != 0) return false;
    // Data is stored in whole blocks: with 32 elements to a block of 18 bytes, 320 elements take
    // 10 blocks, or 180 bytes.
    return in.skip(std::uint64_t(nameLength)) && in.skip(elements / blockSize * typeSize);
}

} // namespace

bool isCompleteGgmlModel(const std::string& path) {
    Reader in(path);
    if (!in.opened() || !readHeader(in) || !readMelFilters(in) || !readVocabulary(in)) return false;
    while (in.remaining() > 0) {
        if (!readTensor(in)) return false;
    }
    return true;
}

} // namespace speech
