#pragma once

#include "platform/core/Json.h"

#include <optional>
#include <string>

namespace notch {

class SnapshotRun;

// The reply scenes of the default run: each builds its payload from the shared
// fixtures and the scene's own keys, sends it as one "reply" view and takes the
// picture. The payload functions are the builders' first step, on their own.
namespace scenes {

using platform::Json;
using Text = std::optional<std::string>;

// The default ask and the reply (else the default digest); the two-row history
// when asked; then `extra`.
Json labReplyPayload(const Json& extra, bool history, const Text& reply);
// As `labReplyPayload`, then the picked typography with `extra` over it, so
// `extra` can replace even the ask.
Json r3Payload(const Json& extra, bool history, const Text& reply);
// The ask and the reply (else the defaults); the picked typography; the given
// history rows; then `extra`.
Json r4Payload(const Json& extra, const std::optional<Json>& history, const Text& reply, const Text& ask);
// The default ask and digest; the picked typography; then the bright row picks
// with `extra` over them.
Json r5Payload(const Json& extra);
// The ask and the reply (else the defaults), then `extra`.
Json prodPayload(const Json& extra, const Text& reply, const Text& ask);

// One member of a numbered family of pictures: the varied value and the file.
struct Numbered {
    int n;
    const char* file;
};

// A turn id of a numbered family: the prefix followed by the number's digits.
std::string numberedTurn(const std::string& prefix, int n);

// One view message in `state` for `turn`, then the picture `name`.
void viewScene(SnapshotRun& run, const std::string& name, const std::string& turn, const std::string& state, Json payload);

void labReplyScene(SnapshotRun& run, const std::string& name, const Json& extra, bool history, const Text& reply,
                   const std::string& turn);
void r3Scene(SnapshotRun& run, const std::string& name, const Json& extra, bool history, const Text& reply,
             const std::string& turn);
void r4Scene(SnapshotRun& run, const std::string& name, const Json& extra, const std::optional<Json>& history, const Text& reply,
             const Text& ask, const std::string& turn);
void r5Scene(SnapshotRun& run, const std::string& name, const Json& extra, const std::string& turn);
void prodScene(SnapshotRun& run, const std::string& name, const Json& extra, const Text& reply, const Text& ask,
               const std::string& turn);

// The notch view's animation mode that runs the working glyph on its own clock.
inline constexpr int glyphClockMode = 5;

// `frames` pictures "anim-<name>-NN.png" of the working glyph's clock stepped
// by hand, `step` seconds a frame; the view's animation fields are 0 again after.
void animFrames(SnapshotRun& run, const std::string& name, int frames = 48, double step = 1.0 / 30);

// An error card in `state` "error" for `turn`, pictured as `name` with the
// compose draft put aside for it and given back after.
void stashedErrorScene(SnapshotRun& run, const std::string& name, const std::string& turn, Json payload);

// The picture `name` of the last scene with its draft opened in the editor by
// hand (laid out and rebuilt, no message); the editor is closed again after.
void draftEditingScene(SnapshotRun& run, const std::string& name);

// An empty, one-line compose row: no text, no draft, the caret at 0. Nothing is
// sent and nothing laid out again.
void emptyTheRow(SnapshotRun& run);

} // namespace scenes

} // namespace notch
