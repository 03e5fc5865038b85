#pragma once

#include "notch-surface/wire/Geometry.h"
#include "notch-surface/wire/RenderGate.h"
#include "notch-surface/wire/SurfaceState.h"
#include "notch-surface/wire/Tokens.h"
#include "platform/core/Json.h"
#include "platform/gfx/Color.h"

#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace notch::selfcheck {

// What the replay of host messages has made so far: it runs the messages through
// the program's own readers, render gate and layout engine and writes what each
// produced. Only the tokens outlive the replay.
struct Replay {
    explicit Replay(std::shared_ptr<Tokens> tokens);

    Geometry geometry;
    std::shared_ptr<Tokens> tokens;
    RenderGate gate;
    SurfaceState state = SurfaceState::dormant;
    platform::Json payload = platform::Json::object();
    std::string replyText;
    bool turnChanged = false;
    bool editing = false;
    bool replayedAnything = false;

    // One message: updates the values and writes at most one line.
    void process(const platform::Json& message);
    // One input line: blank, malformed and non-object lines are skipped without a word.
    void processLine(std::string_view line);
    // Every line of `input`; the built-in script when none of them held an object.
    void run(std::istream& input);
    // The layout of the replay's current values as one line labelled `label`.
    void printLayout(const std::string& label) const;

private:
    void view(const platform::Json& message);
    void delta(const platform::Json& message);
    void wave(const platform::Json& message);
};

// The replay's script for a run that brings no message of its own.
const std::vector<std::string>& builtInReplayScript();

// "#rrggbb" of a colour's sRGB components; alpha is not written.
std::string hex(const platform::Color& color);

} // namespace notch::selfcheck
