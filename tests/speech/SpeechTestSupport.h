#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

// Helpers the speech tests share: generated test data, segment frames and the
// real models named by the environment.
namespace vesk::test::speech {

inline std::string testData(const std::string& name) { return std::string(SPEECH_TEST_DATA) + "/" + name; }

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A header line (with its line feed) announcing `samples` samples.
inline std::string segmentHeader(std::int64_t id, std::int64_t samples, std::optional<std::int64_t> rate = std::nullopt) {
    std::string line = "{\"t\":\"segment\",\"id\":" + std::to_string(id) + ",\"samples\":" + std::to_string(samples);
    if (rate) line += ",\"rate\":" + std::to_string(*rate);
    return line + "}\n";
}

// Little-endian 16-bit samples.
inline std::string pcm(const std::vector<std::int16_t>& samples) {
    std::string bytes;
    for (std::int16_t s : samples) {
        bytes += static_cast<char>(s & 0xff);
        bytes += static_cast<char>((s >> 8) & 0xff);
    }
    return bytes;
}

inline std::string silence(std::size_t samples) { return std::string(samples * 2, '\0'); }

// A whole segment: header and samples.
inline std::string segment(std::int64_t id, const std::string& pcmBytes) {
    return segmentHeader(id, static_cast<std::int64_t>(pcmBytes.size() / 2)) + pcmBytes;
}

// The samples of a 16 kHz mono 16-bit WAV file (its "data" chunk).
inline std::string wavSamples(const std::string& path) {
    std::string wav = readBytes(path);
    auto at = wav.find("data");
    if (at == std::string::npos || at + 8 > wav.size()) return {};
    return wav.substr(at + 8);
}

// The path in the environment variable, or none when it is unset or empty.
inline std::optional<std::string> modelFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

} // namespace vesk::test::speech
