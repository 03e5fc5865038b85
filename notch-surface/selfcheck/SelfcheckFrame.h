#pragma once

#include "notch-surface/wire/Geometry.h"
#include "notch-surface/wire/Tokens.h"
#include "platform/core/Json.h"

#include <memory>
#include <string>
#include <string_view>

namespace notch::selfcheck {

struct LiveFixtures;

// The values the whole self-check run shares: the geometry every layout probe
// uses, the run's tokens (a replayed "config" changes them for every later
// check), the neo copy of them and the two counters every check line counts in.
struct Frame {
    Geometry fixtureGeometry = fixture();
    std::shared_ptr<Tokens> tokens = std::make_shared<Tokens>();
    Tokens neoTokens;
    std::shared_ptr<int> passed = std::make_shared<int>(0);
    std::shared_ptr<int> failed = std::make_shared<int>(0);
    // The live surfaces later sections reuse, made on first use.
    std::shared_ptr<LiveFixtures> live;

    // Display 0, a 200-point notch at x 656, 32 high, on a 1512 by 982 screen.
    static Geometry fixture();

    // The one writer of check lines: counts the verdict and writes it. Never stops the run.
    void check(std::string_view name, bool verdict) const;
    // A measurement line {"t":"selftest","note":label, ...fields}; it decides nothing.
    void note(std::string_view label, const platform::Json& fields = platform::Json::object()) const;
    // Makes the neo tokens from the tokens as they stand once the replay is over.
    void deriveNeoTokens();
};

// A number rounded to `places` decimal places, halves away from zero.
double rounded(double value, int places);
// A number rounded to a tenth and written as the notes write numbers.
std::string tenths(double value);
// `piece` written `times` times in a row.
std::string repeated(const std::string& piece, int times);

} // namespace notch::selfcheck
