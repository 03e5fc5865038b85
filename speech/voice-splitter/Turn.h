#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace speech {

// A piece of speech as the diarization reports it, and a speaker turn: pieces of
// one speaker joined across short pauses.
struct Turn {
    float start = 0; // seconds
    float end = 0;   // seconds
    std::int32_t speaker = 0;

    bool operator==(const Turn&) const = default;
};

// Joins each piece to the turn before it when both have the same speaker and the
// piece starts no more than half a second after that turn ends. Pieces come in
// order of start time.
std::vector<Turn> mergeTurns(std::span<const Turn> pieces);

// The samples a turn covers at 16 kHz, clamped to the segment: [from, to).
struct SampleRange {
    std::size_t from = 0;
    std::size_t to = 0;
    std::size_t size() const { return to > from ? to - from : 0; }
};
SampleRange turnSamples(const Turn& turn, std::size_t sampleCount);

// Turns shorter than half a second carry no embedding.
constexpr std::size_t minimumEmbeddingSamples = 8000;

// A turn with its embedding (empty when none was computed).
struct SpeakerTurn {
    Turn turn;
    std::vector<float> embedding;
};

// One embedding value: %.6g, or 0 for a value that is not a number or lies
// beyond +-3e38.
std::string formatEmbeddingValue(float value);

// {"t":"speakers","id":ID,"turns":[{"startMs":..,"endMs":..,"embedding":[..]},..],"ms":MS}
std::string speakersLine(std::int64_t id, std::span<const SpeakerTurn> turns, std::int64_t ms);

} // namespace speech
