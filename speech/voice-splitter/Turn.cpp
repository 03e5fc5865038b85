/*
 * Turns diarization pieces into the line sent back to the host. mergeTurns joins the pieces,
 * turnSamples finds the audio of each turn for its embedding, and speakersLine writes turns and
 * embeddings as JSON. Times stay float seconds until the last step.
 */
#include "speech/voice-splitter/Turn.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace speech {

namespace {
constexpr float joinGapSeconds = 0.5f;
// In double: the float nearest 3e38 lies above it.
constexpr double largestValue = 3e38;

// Seconds to whole milliseconds in 32-bit float arithmetic, cut towards zero;
// values beyond the integer range saturate.
std::int64_t toMs(float seconds) {
    float ms = seconds * 1000.0f;
    if (std::isnan(ms)) return 0;
    if (ms >= 9.2e18f) return INT64_MAX;
    if (ms <= -9.2e18f) return INT64_MIN;
    return static_cast<std::int64_t>(ms);
}

std::size_t toSample(float seconds, std::size_t limit) {
    float sample = std::trunc(seconds * 16000.0f);
    // Written as a negation so that NaN ends here as well as zero and negative times.
    if (!(sample > 0)) return 0;
    if (sample >= static_cast<float>(limit)) return limit;
    // A large limit may round up when made a float, so the exact comparison is still needed. 1.25
    // seconds give sample 20,000.
    return std::min(static_cast<std::size_t>(sample), limit);
}
} // namespace

std::vector<Turn> mergeTurns(std::span<const Turn> pieces) {
    std::vector<Turn> turns;
    for (const Turn& piece : pieces) {
        // A piece at 2.4 s joins a turn ending at 2.0 s; one at 2.6 s starts a new turn.
        // Overlapping pieces give a negative gap and join too.
        if (!turns.empty() && turns.back().speaker == piece.speaker && piece.start - turns.back().end <= joinGapSeconds) {
            turns.back().end = piece.end;
        } else {
            turns.push_back(piece);
        }
    }
    return turns;
}

SampleRange turnSamples(const Turn& turn, std::size_t sampleCount) {
    return {toSample(turn.start, sampleCount), toSample(turn.end, sampleCount)};
}

std::string formatEmbeddingValue(float value) {
    // JSON has no way to write NaN or infinity.
    if (std::isnan(value) || std::fabs(static_cast<double>(value)) > largestValue) return "0";
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", static_cast<double>(value));
    return text;
}

std::string speakersLine(std::int64_t id, std::span<const SpeakerTurn> turns, std::int64_t ms) {
    std::string line = "{\"t\":\"speakers\",\"id\":" + std::to_string(id) + ",\"turns\":[";
    for (std::size_t i = 0; i < turns.size(); ++i) {
        const SpeakerTurn& turn = turns[i];
        if (i > 0) line += ',';
        line += "{\"startMs\":" + std::to_string(toMs(turn.turn.start)) + ",\"endMs\":" + std::to_string(toMs(turn.turn.end)) +
                ",\"embedding\":[";
        // A turn without an embedding still gets its entry, with an empty array.
        for (std::size_t k = 0; k < turn.embedding.size(); ++k) {
            if (k > 0) line += ',';
            line += formatEmbeddingValue(turn.embedding[k]);
        }
        line += "]}";
    }
    return line + "],\"ms\":" + std::to_string(ms) + "}";
}

} // namespace speech
