#pragma once

#include "notch-surface/lab/FilmLab.h"
#include "platform/core/Json.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace notch {

// One timeline event as the summary lists it: its frame and its "t".
struct FilmEventMark {
    std::int64_t frame = 0;
    std::string t;
};

// What a film knows of itself besides its frames when it is summed up.
struct FilmAbout {
    std::string stem;
    std::string name;
    std::string design;
    std::string label;
    std::size_t cells = 0;
    std::vector<FilmEventMark> events;
    std::int64_t lastEventFrame = 0;
    bool wantsRow = false;
    std::size_t rowsSeen = 0;
    std::int64_t refocusClicks = 0;
    std::int64_t panelRebuilds = 0;
    double backingScale = 1;
};

// The milliseconds frame `k` starts at, to three decimals; JSON null without a frame.
platform::Json msAt(std::optional<std::int64_t> k);
// The value under `key` as a number: a Double, an integer, else 0.
double num(const platform::Json& record, const char* key);

// The film's summary: counts, extremes and durations over its frame records
// (the settled start first) and facts records, its jumps, and the verdicts of
// its motion laws under "law", judged on unrounded values. A film whose frames
// show the companion's face gains its face keys and laws.
platform::Json filmSummary(const FilmAbout& about, const std::vector<FilmLab::Frame>& frames,
                           const std::vector<platform::Json>& records, const FilmLab::Jumps& jumps);

} // namespace notch
