#pragma once

namespace tools {

// The JavaScript for Automation script the now-playing reader runs in the script
// runner, with two arguments: the mode ("read", "until-paused", "until-playing") and a
// time-out in milliseconds. It prints one JSON object.
extern const char* const nowPlayingScript;

} // namespace tools
