/*
 * Reads the metadata of an ONNX file straight from its protocol-buffer bytes and decides whether a
 * model can be handed to sherpa-onnx. readOnnxMetadata walks the top-level fields, keeps the
 * metadata entries and skips the rest, the graph included. The two isUsable functions then work on
 * the resulting map alone and never touch the file. Numbers stay text in the map until isCount
 * parses them.
 */
#include "speech/voice-splitter/OnnxModelFile.h"

#include <cstdint>
#include <fstream>
#include <sstream>

namespace speech {

namespace {

// Field numbers of the ONNX ModelProto and of its StringStringEntryProto.
constexpr std::uint64_t graphField = 7;
constexpr std::uint64_t metadataField = 14;
constexpr std::uint64_t entryKeyField = 1;
constexpr std::uint64_t entryValueField = 2;
// Upper bound for one metadata entry, 1,048,576 bytes, since an entry is held in memory as a
// whole.
constexpr std::uint64_t largestEntry = 1 << 20;

// The low three bits of a tag. The group types 3 and 4 are not listed, so skipValue refuses a file
// that uses them.
enum WireType : std::uint64_t { varint = 0, fixed64 = 1, lengthDelimited = 2, fixed32 = 5 };

// Protocol-buffer fields over a byte source that knows its own length.
class FieldReader {
public:
    // The size has to count from the stream's current position, which is the start for both
    // callers. The stream is borrowed and must outlive the reader.
    FieldReader(std::istream& in, std::uint64_t size) : in_(in), size_(size) {}
    std::uint64_t remaining() const { return size_ - offset_; }

    bool readVarint(std::uint64_t& value) {
        value = 0;
        // Seven bits per byte, lowest group first, and a set top bit means that more follow: the
        // bytes AC 02 give 0x2c + (2 << 7) = 300. A number that has not ended after ten bytes is
        // refused.
        for (int shift = 0; shift < 64; shift += 7) {
            char byte = 0;
            if (remaining() == 0 || !in_.get(byte)) return false;
            ++offset_;
            value |= std::uint64_t(static_cast<unsigned char>(byte) & 0x7f) << shift;
            if (!(static_cast<unsigned char>(byte) & 0x80)) return true;
        }
        return false;
    }
    bool readBytes(std::string& out, std::uint64_t count) {
        // Compared before the resize, so a false length cannot ask for more memory than the source
        // has bytes left.
        if (count > remaining()) return false;
        out.resize(count);
        if (count > 0 && !in_.read(out.data(), static_cast<std::streamsize>(count))) return false;
        offset_ += count;
        return true;
    }
    bool skip(std::uint64_t count) {
        if (count > remaining()) return false;
        offset_ += count;
        in_.seekg(static_cast<std::streamoff>(count), std::ios::cur);
        return static_cast<bool>(in_);
    }
    // Skips the value of a field of this wire type.
    bool skipValue(std::uint64_t wireType) {
        std::uint64_t value = 0;
        switch (wireType) {
        case varint: return readVarint(value);
        case fixed64: return skip(8);
        case fixed32: return skip(4);
        // The length prefix is read first and then that many bytes are passed over.
        case lengthDelimited: return readVarint(value) && skip(value);
        default: return false;
        }
    }

private:
    std::istream& in_;
    std::uint64_t size_;
    std::uint64_t offset_ = 0;
};

// Fields may come in either order, and unknown ones are skipped. A key or value that is absent
// stays empty; one that is repeated replaces the earlier one.
bool parseEntry(const std::string& bytes, std::string& key, std::string& value) {
    std::istringstream in(bytes);
    FieldReader fields(in, bytes.size());
    while (fields.remaining() > 0) {
        std::uint64_t tag = 0, length = 0;
        if (!fields.readVarint(tag)) return false;
        // A tag is the field number times 8 plus the wire type: 114 is field 14 with type 2, a
        // metadata entry.
        std::uint64_t field = tag >> 3, wireType = tag & 7;
        if ((field == entryKeyField || field == entryValueField) && wireType == lengthDelimited) {
            if (!fields.readVarint(length) || !fields.readBytes(field == entryKeyField ? key : value, length)) return false;
        } else if (!fields.skipValue(wireType)) {
            return false;
        }
    }
    return true;
}

bool isCount(const std::map<std::string, std::string>& metadata, const std::string& key, long long& out) {
    auto it = metadata.find(key);
    // Nine digits at most, so the largest result is 999,999,999 and the sum below cannot overflow.
    if (it == metadata.end() || it->second.empty() || it->second.size() > 9) return false;
    out = 0;
    for (char c : it->second) {
        // Signs, spaces and decimal points are refused too. After a refusal out may hold a partial
        // number, as 12 for "12a", so callers use it only on success.
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

// Asks only that each entry is a plain number; 0 passes.
bool hasCounts(const std::map<std::string, std::string>& metadata, std::initializer_list<const char*> keys) {
    long long ignored = 0;
    for (const char* key : keys) {
        if (!isCount(metadata, key, ignored)) return false;
    }
    return true;
}

bool hasText(const std::map<std::string, std::string>& metadata, const std::string& key) {
    auto it = metadata.find(key);
    return it != metadata.end() && !it->second.empty();
}

} // namespace

std::optional<std::map<std::string, std::string>> readOnnxMetadata(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    auto size = in.tellg();
    // Covers both an empty file and a failed tellg, which gives -1.
    if (size <= 0) return std::nullopt;
    in.seekg(0);
    FieldReader fields(in, static_cast<std::uint64_t>(size));
    std::map<std::string, std::string> metadata;
    bool hasGraph = false;
    while (fields.remaining() > 0) {
        std::uint64_t tag = 0, length = 0;
        // Protocol buffers have no field number 0, so such a tag shows that this is not a model.
        if (!fields.readVarint(tag) || (tag >> 3) == 0) return std::nullopt;
        std::uint64_t field = tag >> 3, wireType = tag & 7;
        if (field == metadataField && wireType == lengthDelimited) {
            std::string bytes, key, value;
            if (!fields.readVarint(length) || length > largestEntry || !fields.readBytes(bytes, length)) return std::nullopt;
            if (!parseEntry(bytes, key, value)) return std::nullopt;
            // When a key occurs twice, the later entry wins.
            metadata[key] = value;
        } else {
            // Only the graph's presence is noted; skipValue still has to find its full length in
            // the file.
            hasGraph = hasGraph || (field == graphField && wireType == lengthDelimited);
            if (!fields.skipValue(wireType)) return std::nullopt;
        }
    }
    if (!hasGraph) return std::nullopt;
    return metadata;
}

bool isUsableSegmentationModel(const std::map<std::string, std::string>& metadata) {
    long long windowSize = 0, shift = 0, speakers = 0, powerset = 0, classes = 0;
    if (!hasCounts(metadata, {"sample_rate", "receptive_field_size"})) return false;
    if (!isCount(metadata, "window_size", windowSize) || !isCount(metadata, "receptive_field_shift", shift) ||
        !isCount(metadata, "num_speakers", speakers) || !isCount(metadata, "powerset_max_classes", powerset) ||
        !isCount(metadata, "num_classes", classes)) {
        return false;
    }
    // A tenth of the window is the default shift, and below 10 it would come to less than one
    // sample. The powerset limit matches the formula below, which counts sets of at most two
    // speakers.
    if (windowSize < 10 || shift < 1 || speakers < 1 || speakers > 64 || powerset < 1 || powerset > 2) return false;
    // The library maps each class to a set of at most `powerset` speakers and
    // indexes that table without checking it against the model's class count.
    long long expected = 1 + speakers + (powerset == 2 ? speakers * (speakers - 1) / 2 : 0);
    // Three speakers with sets of up to two give 1 + 3 + 3 = 7 classes: silence, each one alone
    // and each pair. With a powerset of 1 it would be 4.
    return classes == expected;
}

bool isUsableEmbeddingModel(const std::map<std::string, std::string>& metadata) {
    long long dim = 0;
    if (!isCount(metadata, "output_dim", dim) || dim < 1 || !hasCounts(metadata, {"sample_rate"}) ||
        !hasText(metadata, "language")) {
        return false;
    }
    auto framework = metadata.find("framework");
    if (framework == metadata.end()) return false;
    // This framework needs its own three counts and skips the normalization checks that apply to
    // the other two.
    if (framework->second == "nemo") return hasCounts(metadata, {"feat_dim", "window_size_ms", "window_stride_ms"});
    if (framework->second != "wespeaker" && framework->second != "3d-speaker") return false;
    if (!hasCounts(metadata, {"normalize_samples"})) return false;
    auto normalize = metadata.find("feature_normalize_type");
    // The entry is optional: absent or empty is accepted, but any other method than "global-mean"
    // is refused.
    return normalize == metadata.end() || normalize->second.empty() || normalize->second == "global-mean";
}

} // namespace speech
