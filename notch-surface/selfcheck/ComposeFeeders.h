#pragma once

#include "notch-surface/selfcheck/RideSurface.h"
#include "platform/core/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Button;
class View;
} // namespace platform

namespace notch {
class Surface;
}

// What the compose, key and durable-draft sections send their surfaces, and
// the probes they read the compose row with. Each section owns its surface and
// its sequence cell and passes them in; nothing here records a check.
namespace notch::selfcheck {

// Where the compose section's and the key section's cells start: their first
// messages carry 101 and 1.
inline constexpr int composeSeqStart = 100;
inline constexpr int keySeqStart = 0;

// {"t":"composeDraftRestore"} of a session's text under an epoch.
void dsRestore(Surface& surface, const std::string& sessionId, const std::string& text, std::int64_t epoch);
// A reply with the compose row on turn "durable-<epoch>", numbered by the caller.
void dsView(Surface& surface, std::int64_t epoch, std::int64_t seq, const std::string& state);

// The compose hold's clock would arm: the row last said it holds, and it is
// either unfocused or focused for the user and not yet touched.
bool ksClockArms(const Surface& surface);

namespace csSendDisc {
// The first button, depth first from `view` itself, whose title reads exactly "↑".
platform::Button* walk(platform::View& view);
} // namespace csSendDisc

// Types `text` at the end of the compose row's words, through the path typed
// keys take; a surface without a compose row is left as it is.
void typeInto(Surface& surface, const std::string& text);

// What `look` gathers over a section's stepping loop.
struct ScrollTrack {
    // The largest scroll of the field's clip view seen.
    double largestScroll = 0;
    // Where the field's first line was drawn in the content, one entry a look.
    std::vector<double> firstLineY;
};
// One look at the compose row's scroll view; nothing when the row has none.
void look(const Surface& surface, ScrollTrack& track);

// The row's ride ("typeField") stands where `before` found it (both absent counts as standing).
bool rideUnchanged(const Surface& surface, const std::optional<RideMark>& before);

// Some local answer is a queued typed submit of `text`.
bool queuedAnswerHeld(const Surface& surface, const std::string& text);

// A view on the same turn "tw" in the reply state, "seq" the raised cell.
platform::Json sameTurnView(int& seq, const platform::Json& payload);
// An 82-character sentence streamed onto turn "tw", "seq" the raised cell.
platform::Json streamedSentence(int& seq);

// `count` file URLs, "/tmp/f0" onwards.
std::vector<std::string> numberedDropUrls(int count);

} // namespace notch::selfcheck
