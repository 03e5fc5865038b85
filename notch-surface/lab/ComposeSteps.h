#pragma once

#include "platform/text/AttributedString.h"

#include <cstddef>
#include <functional>
#include <string>

namespace notch {

class SnapshotRun;

// The steps scenes take on the surface's compose row and reader directly, as
// typing and selecting would leave them. A surface without the view a step
// needs skips that step.
namespace scenes {

// The compose field holds `text` as if typed: its placeholder follows, the
// surface hears of the change and counts the rows the text takes.
void setComposeText(SnapshotRun& run, const std::string& text);
// Selects `range` in the compose field.
void selectInCompose(SnapshotRun& run, platform::TextRange range);
// Selects the first `count` characters of the user's bubble, all of a shorter one.
void selectTranscriptStart(SnapshotRun& run, std::size_t count);
// Selects `range` in the reply's text.
void selectInReply(SnapshotRun& run, platform::TextRange range);
// The compose field's selection at `range`, scrolled so that the range shows.
void showComposeRange(SnapshotRun& run, platform::TextRange range);

// Runs `scene` with an empty compose field and draft, then gives the draft and
// its selection back; the field itself stays empty.
void withComposeStash(SnapshotRun& run, const std::function<void()>& scene);

// The longest text, grown word by word from `text`, that stays within three
// rows: `rowsWith` sets a candidate and answers how many rows it takes. A word
// that opens a fourth row is taken back (set again without it); a three-row
// candidate longer than `stopCharacters` ends the growth with that word in.
inline constexpr int grownRowsMax = 3;
inline constexpr std::size_t grownStopCharacters = 150;
std::string growWithinRows(const std::string& text, const std::function<int(const std::string&)>& rowsWith);

} // namespace scenes

} // namespace notch
