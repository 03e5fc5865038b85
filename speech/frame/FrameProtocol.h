#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The framing both speech servers share: a short header line that looks like a
// JSON object, found by substring search rather than parsed, and one reply line
// for each segment.
namespace speech {

constexpr std::size_t maxHeaderBytes = 4096;
constexpr std::int64_t maxSegmentSamples = 4'800'000; // 300 s at 16 kHz
constexpr std::int64_t sampleRate = 16000;

// True when the line holds "t":"name" exactly, anywhere.
bool frameIs(std::string_view line, std::string_view name);

// The integer after the first "key": in the line, or `fallback` when there is
// none, it is not a number, or it grows beyond 2^40.
std::int64_t jsonInt(std::string_view line, std::string_view key, std::int64_t fallback);

// jsonInt, but only for a value written as an integer: digits followed by
// nothing, white space, "," or "}". A sample count read any looser would put
// the stream out of step.
std::int64_t jsonWholeInt(std::string_view line, std::string_view key, std::int64_t fallback);

// The text made safe inside a JSON string: control bytes, quotes and backslashes
// escaped, everything else unchanged, except that invalid UTF-8 is replaced
// first (U+FFFD) so that every line the servers write is valid UTF-8.
std::string jsonEscape(std::string_view text);

// jsonEscape's result in double quotes.
std::string jsonString(std::string_view text);

// {"t":"error","id":ID,"msg":"CODE"}
std::string errorLine(std::int64_t id, std::string_view code);

} // namespace speech
